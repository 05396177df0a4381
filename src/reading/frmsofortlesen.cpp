#include "reading/frmsofortlesen.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStyle>

#include "app/frmfarben.h"
#include "app/frmlesen.h"
#include "app/globals.h"
#include "app/layouts.h"
#include "platform/ontop.h"
#include "platform/field/richtextbox.h"
#include "platform/skiperrors.h"
#include "reading/optionen.h"
#include "reading/text/ansagetexte.h"
#include "reading/text/clipboardtext.h"

namespace vk
{

namespace
{
QPointer<frmSofortlesen> g_loaded;

// Where the window sits and how wide it is; only its caption and menu bar show.
constexpr int kLeftTwips = 12600, kTopTwips = 10785, kWidthTwips = 2280;
} // namespace

// Not a child of the main window: it must stay on screen while the main window is minimised, and
// window managers minimise a window's children with it.
frmSofortlesen::frmSofortlesen(frmLesen *window, ClipboardChain &chain)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_window(window), m_viewer(chain, [this] { clipboardDrawn(); })
{
    setObjectName(QStringLiteral("frmSofortlesen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Sofort Lesen "));
    if (window)
        setWindowIcon(window->windowIcon());
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0xFF));
    setPalette(p);
    setAutoFillBackground(true);
    buildMenus();
    auto *client = new QWidget(this);
    client->setFixedHeight(twips(45));
    setCentralWidget(client);
    // Wide enough for the whole menu bar in this platform's font.
    setFixedSize(qMax(twips(kWidthTwips), menuBar()->sizeHint().width()),
                 menuBar()->sizeHint().height() + client->height());
    QRect place(QPoint(twips(kLeftTwips), twips(kTopTwips)), size());
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        // Kept on smaller screens too. move() places the frame, so the title bar the window manager
        // adds above the menu must fit as well.
        const QRect screen = s->availableGeometry();
        const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
        place.moveRight(qMin(place.right(), screen.right()));
        place.moveBottom(qMin(place.bottom(), screen.bottom() - titleBar));
    }
    move(place.topLeft());

    Timer1.setInterval(1000);
    Timer1.setSingleShot(true);
    Timer1.setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 50 ms early
    connect(&Timer1, &QTimer::timeout, this, &frmSofortlesen::Timer1_Timer);

    g_loaded = this;
    Form_Load();
}

frmSofortlesen::~frmSofortlesen()
{
    m_viewer.Clipboard_Ueberwachung_beenden();
}

frmSofortlesen *frmSofortlesen::loaded()
{
    return g_loaded;
}

void frmSofortlesen::zeigen(frmLesen *window)
{
    if (g_loaded && g_loaded->isMinimized()) {
        g_loaded->showNormal();
        return;
    }
    if (!g_loaded)
        new frmSofortlesen(window);
    g_loaded->show();
}

void frmSofortlesen::entladen()
{
    if (g_loaded)
        g_loaded->close();
}

void frmSofortlesen::buildMenus()
{
    QMenuBar *bar = menuBar();
    auto item = [this](QAction *a, const char *name, void (frmSofortlesen::*handler)()) {
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    mnuLesen = item(bar->addAction(QStringLiteral("&Lesen")), "mnuLesen", &frmSofortlesen::mnuLesen_Click);
    mnuStop = item(bar->addAction(QStringLiteral("&Stop   ")), "mnuStop", &frmSofortlesen::mnuStop_Click);
    mnuFenstergroesse = bar->addMenu(QStringLiteral("&Optionen"));
    mnuFenstergroesse->setObjectName(QStringLiteral("mnuFenstergroesse"));
    mnuFenster = mnuFenstergroesse->addMenu(QStringLiteral("&Fenstergröße"));
    mnuFenster->setObjectName(QStringLiteral("mnuFenster"));
    mnuMinimieren = item(mnuFenster->addAction(QStringLiteral("&Minimieren")), "mnuMinimieren",
                         &frmSofortlesen::mnuMinimieren_Click);
    mnuMaximieren = item(mnuFenster->addAction(QStringLiteral("Ma&ximieren")), "mnuMaximieren",
                         &frmSofortlesen::mnuMaximieren_Click);
    mnuSenden = mnuFenstergroesse->addMenu(QStringLiteral("&Text senden "));
    mnuSenden->setObjectName(QStringLiteral("mnuSenden"));
    mnuText_zu_Vorkano = item(mnuSenden->addAction(QStringLiteral("Text &zu Vorkano")), "mnuText_zu_Vorkano",
                              &frmSofortlesen::mnuText_zu_Vorkano_Click);
    mnuHinzufuegen_zu_Vorkano =
        item(mnuSenden->addAction(QStringLiteral("&Hinzufügen (zu Vorkano)")), "mnuHinzufuegen_zu_Vorkano",
             &frmSofortlesen::mnuHinzufuegen_zu_Vorkano_Click);
    mnuFenstergroesse->addSeparator();
    // A click toggles the check mark, which is set at every load and not kept.
    mnuLies_sofort = mnuFenstergroesse->addAction(QStringLiteral("&Lies immer sofort!"));
    mnuLies_sofort->setObjectName(QStringLiteral("mnuLies_sofort"));
    mnuLies_sofort->setCheckable(true);
    mnuLies_sofort->setChecked(true);
    mnuFenstergroesse->addSeparator();
    mnuBeenden = item(mnuFenstergroesse->addAction(QStringLiteral("&Ende")), "mnuBeenden",
                      &frmSofortlesen::mnuBeenden_Click);
}

void frmSofortlesen::Form_Load()
{
    FormOnTop(this, true, true);
    m_viewer.Clipboard_Ueberwachung_starten();
    // Joining reports the clipboard at once; what it held on opening is not read.
    Timer1.stop();
    mnuStop_Click();
    frmFarben::Unload();
    mnuMinimieren_Click();
    QClipboard *cb = QApplication::clipboard();
    cb->clear();
    // A second later the window reads its own notice, which tells the user that it works.
    const bool deutsch = frmOptionen().lblSprache() == QLatin1String("DEUTSCH");
    cb->setText(deutsch ? kSofortlesenAnsage.toString()
                        : uhrzeitText(QTime::currentTime(), QLocale::system()));
}

void frmSofortlesen::clipboardDrawn()
{
    // Text, also as rich text, counts as a change and arms the timer; a picture or an empty clipboard
    // (on X11 also the notice that the copying program ended) does not.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    if (!Timer1.isActive())
        Timer1.start();
}

void frmSofortlesen::Timer1_Timer()
{
    Timer1.stop();
    if (mnuLies_sofort->isChecked())
        Zwischenablage_lesen();
}

void frmSofortlesen::Zwischenablage_lesen()
{
    Markierter_Text = QApplication::clipboard()->text();
    // Nothing to say: speech in progress goes on.
    if (Markierter_Text.trimmed().isEmpty())
        return;
    mnuStop_Click();
    if (m_window) {
        if (frmOptionen().optMann())
            skipOnError([this] { m_window->Mann2(); });
        else
            m_window->Frau2();
    }
    Markierter_Text.clear();
}

void frmSofortlesen::Test_ob_Text_vorhanden()
{
    const bool text = !QApplication::clipboard()->text().isEmpty();
    for (QAction *a : {mnuText_zu_Vorkano, mnuHinzufuegen_zu_Vorkano, mnuLies_sofort})
        a->setEnabled(text);
}

void frmSofortlesen::mnuLesen_Click()
{
    Test_ob_Text_vorhanden();
    Zwischenablage_lesen();
}

void frmSofortlesen::mnuStop_Click()
{
    if (m_window)
        m_window->ALLES_STOP();
}

void frmSofortlesen::mnuMinimieren_Click()
{
    if (m_window)
        m_window->showMinimized();
}

void frmSofortlesen::mnuMaximieren_Click()
{
    // Back to its normal size, never maximised; the focus stays here.
    if (m_window)
        m_window->showNormal();
    raise();
    activateWindow();
}

void frmSofortlesen::mnuText_zu_Vorkano_Click()
{
    if (m_window)
        m_window->txtAnzeige->setText(QApplication::clipboard()->text());
}

void frmSofortlesen::mnuHinzufuegen_zu_Vorkano_Click()
{
    // The number is used up also when the append fails.
    const int nr = takeZitatNr(Zitat_Nr);
    Text_anhaengen(zitatBlock(QApplication::clipboard()->text()), Zitatkopf(nr));
}

void frmSofortlesen::mnuLies_sofort_Click()
{
    mnuLies_sofort->toggle();
}

void frmSofortlesen::mnuBeenden_Click()
{
    close();
}

void frmSofortlesen::closeEvent(QCloseEvent *event)
{
    mnuMaximieren_Click();
    m_viewer.Clipboard_Ueberwachung_beenden();
    event->accept();
}

void Text_anhaengen(const QString &text, const QString &header)
{
    if (frmLesen *w = activeMainWindow())
        w->txtAnzeige->setText(w->txtAnzeige->Text() + header + text);
}

void frmLesen::mnuSofortLesen_Click()
{
    mnuStop_Click(1);
    frmSofortlesen::zeigen(this);
}

} // namespace vk
