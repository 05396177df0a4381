/*
 * Builds the start window, keeps the chosen layout in the shared Aufloesung_ flags and opens the
 * main window from them. The constructor makes the widgets and starts Timer2; Form_Load must
 * follow before that timer runs out, since it measures the screen and sets the first flag. Each
 * option handler sets the flags and restarts the timer. The timer or a click on the title then
 * leads to Hauptfenster_zeigen, which hides this window and creates frmLesen. The hidden colour
 * list and check box feed paintEvent, which draws the background.
 */
#include "app/frmstart.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "app/gradient.h"
#include "app/layouts.h"
#include "platform/icons.h"
#include "platform/installation.h"

namespace vk
{

namespace
{
// Zero or less means no override: the real screen is measured.
int g_screenWidthOverride = 0;

QPixmap closePicture(bool pressed)
{
    QPixmap pm(20, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset puts the one-pixel border on whole pixels, so it stays sharp under
    // antialiasing.
    const QRectF r(0.5, 0.5, 19, 17);
    p.setPen(QPen(QColor(90, 0, 0), 1));
    QLinearGradient g(0, 0, 0, 18);
    g.setColorAt(0, pressed ? QColor(150, 20, 20) : QColor(240, 90, 70));
    g.setColorAt(1, pressed ? QColor(200, 60, 50) : QColor(170, 20, 20));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    // When pressed, the cross moves one pixel right and down and the gradient is darker at the
    // top, so the button looks pushed in.
    const int o = pressed ? 1 : 0;
    p.drawLine(QPointF(6 + o, 5 + o), QPointF(14 + o, 13 + o));
    p.drawLine(QPointF(14 + o, 5 + o), QPointF(6 + o, 13 + o));
    return pm;
}
} // namespace

void centreOnScreen(QWidget *w)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Settles the size before it is read below. On a free area of 1920 by 1040 at (0, 0), a 400 by
    // 300 window goes to (760, 370); left and top are added because the free area need not start
    // at 0.
    w->adjustSize();
    const QRect avail = screen->availableGeometry();
    const QSize size = w->frameGeometry().size().expandedTo(w->size());
    w->move(avail.left() + (avail.width() - size.width()) / 2,
            avail.top() + (avail.height() - size.height()) / 2);
}

int ScreenWidthPixels()
{
    if (g_screenWidthOverride > 0)
        return g_screenWidthOverride;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the width counts as 1024, which makes Form_Load pick Maxi.
    return screen ? screen->geometry().width() : 1024;
}

void frmStart::setScreenWidthForTesting(int width)
{
    g_screenWidthOverride = width;
}

frmStart::frmStart(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Vorkano"));
    setWindowIcon(programIcon());
    setFixedSize(twips(5295), twips(2910));
    setAttribute(Qt::WA_DeleteOnClose, false);

    const QString title = QStringLiteral(" Vorkano VX  ultimativ ...");
    QFont titleFont(QStringLiteral("Times New Roman"), 36, QFont::Bold);
    // The font standing in for Times New Roman may run wider: the size comes down until each of the
    // title's two lines fits inside the border.
    const int titleWidth = width() - 16 - 2 * 6;
    while (titleFont.pointSize() > 12 &&
           std::max(QFontMetrics(titleFont).horizontalAdvance(QStringLiteral(" Vorkano VX ")),
                    QFontMetrics(titleFont).horizontalAdvance(QStringLiteral("ultimativ ..."))) > titleWidth)
        titleFont.setPointSize(titleFont.pointSize() - 1);
    auto makeTitle = [&](const QColor &colour, int dy) {
        auto *l = new QLabel(title, this);
        l->setFont(titleFont);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setGeometry(8, 8 + dy, width() - 16, 124);
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    makeTitle(Qt::black, 2);  // shadow, 30 twips lower
    makeTitle(Qt::white, -1); // highlight, 10 twips higher
    // Created after the other two, so it lies over them and takes the clicks. makeTitle() lets
    // mouse events pass through, hence the reversal on the next line.
    Label1 = makeTitle(QColor(255, 255, 0), 0);
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    Label1->setFrameShape(QFrame::Box);
    Label1->setStyleSheet(QStringLiteral("color: #ffff00; background: transparent; border: 1px solid #000;"));
    Label1->setToolTip(QStringLiteral("Starten Sie hier das Programm!"));
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->installEventFilter(this);

    lblVersion = new QLabel(this);
    QFont versionFont(QStringLiteral("Arial"));
    versionFont.setPointSizeF(8.25);
    versionFont.setBold(true);
    lblVersion->setFont(versionFont);
    lblVersion->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lblVersion->setGeometry(12, 138, 160, 16);

    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    QFont optFont(QStringLiteral("Tahoma"));
    optFont.setPointSizeF(9.75);
    optFont.setBold(true);
    // Eight pixels stay free at each side and six between the buttons: at a width of 352, bw is
    // 324 / 3 = 108 and the buttons start at x = 8, 122 and 236.
    const int bw = (width() - 16 - 12) / 3;
    auto makeOption = [&](const QString &caption, int index) {
        auto *b = new QPushButton(caption, this);
        b->setCheckable(true);
        b->setFont(optFont);
        b->setToolTip(QStringLiteral("Wählen Sie die Größe von Vorkano!"));
        b->setGeometry(8 + index * (bw + 6), height() - 36, bw, 28);
        // The chosen layout must stand out at a glance, not just look a shade darker.
        b->setStyleSheet(QStringLiteral(
            "QPushButton { background: #e4e4e4; color: black; border: 1px solid #808080; border-radius: 3px; "
            "}"
            "QPushButton:hover { background: #f4f4f4; }"
            "QPushButton:checked { background: #000080; color: #ffff00; border: 2px solid #ffff00; }"
            "QPushButton:disabled { color: #909090; }"
            "QPushButton:checked:disabled { background: #404070; color: #d0d080; border-color: #d0d080; }"));
        group->addButton(b);
        return b;
    };
    opt640 = makeOption(QStringLiteral(" Mini  "), 0);
    opt800 = makeOption(QStringLiteral(" Midi  "), 1);
    opt1024 = makeOption(QStringLiteral(" Maxi "), 2);
    connect(opt640, &QPushButton::clicked, this, &frmStart::opt640_Click);
    connect(opt800, &QPushButton::clicked, this, &frmStart::opt800_Click);
    connect(opt1024, &QPushButton::clicked, this, &frmStart::opt1024_Click);

    m_closeNormal = closePicture(false);
    m_closePressed = closePicture(true);
    imgXPic = new QLabel(this);
    imgXPic->setPixmap(m_closeNormal);
    imgXPic->setGeometry(width() - twips(300) - 4, 4, twips(300), twips(270));
    imgXPic->setToolTip(QStringLiteral("Beenden"));
    imgXPic->installEventFilter(this);

    // The colour list and its check box lie on a panel that is never shown.
    auto *Picture1 = new QWidget(this);
    Picture1->hide();
    lstColors = new QListWidget(Picture1);
    chkBottomUp = new QCheckBox(QStringLiteral("Aufwärts"), Picture1);
    chkBottomUp->setChecked(true);
    // The list emits this signal even while its panel is hidden, which is how Form_Load passes on
    // the first colour.
    connect(lstColors, &QListWidget::currentRowChanged, this, &frmStart::lstColors_Click);
    connect(chkBottomUp, &QCheckBox::clicked, this, [this] { update(); });

    // Six seconds after the last choice the main window comes; the timer runs from creation on.
    Timer2.setInterval(6000);
    connect(&Timer2, &QTimer::timeout, this, [this] {
        Hauptfenster_zeigen();
        Timer2.stop();
    });
    Timer2.start();
    centreOnScreen(this);
}

void frmStart::Form_Load()
{
    Installation_pruefen();
    // Must be read before an option handler runs, because the handlers compare against it. While
    // it is still 0, opt1024_Click() would fall through to Mini and disable both larger buttons.
    m_screenWidth = ScreenWidthPixels();
    // Setting an option's value runs its handler, as a click would.
    QPushButton *pick = m_screenWidth < 800 ? opt640 : m_screenWidth < 1024 ? opt800 : opt1024;
    // setChecked() does not emit clicked, so the matching handler is called directly below. A
    // width of 799 gives Mini, 800 and 1023 give Midi, 1024 gives Maxi.
    pick->setChecked(true);
    if (pick == opt640)
        opt640_Click();
    else if (pick == opt800)
        opt800_Click();
    else
        opt1024_Click();

    // Emptying the list first keeps a repeated load from doubling the rows.
    lstColors->clear();
    for (int i = 0; i < 7; ++i) {
        auto *item = new QListWidgetItem(QString::fromUtf8(gradientColours()[i].name), lstColors);
        item->setData(Qt::UserRole, gradientColours()[i].value);
    }
    // Selecting the row runs lstColors_Click(), which stores the first table colour in m_colour.
    lstColors->setCurrentRow(0);
    lblVersion->setText(QStringLiteral("Version 3.16"));
}

void frmStart::restartTimer()
{
    Timer2.stop();
    Timer2.start();
}

void frmStart::opt640_Click()
{
    Aufloesung_Mini = true;
    Aufloesung_Midi = false;
    Aufloesung_Maxi = false;
    restartTimer();
}

void frmStart::opt800_Click()
{
    Aufloesung_Mini = false;
    Aufloesung_Midi = true;
    Aufloesung_Maxi = false;
    if (m_screenWidth < 800) {
        opt640_Click();
        opt800->setEnabled(false);
        opt1024->setEnabled(false);
    }
    restartTimer();
}

// Falls back step by step when the screen is too narrow. At 700 pixels this sets Maxi,
// opt800_Click() replaces it with Midi and opt640_Click() with Mini, and both larger buttons end
// up disabled.
void frmStart::opt1024_Click()
{
    Aufloesung_Mini = false;
    Aufloesung_Midi = false;
    Aufloesung_Maxi = true;
    if (m_screenWidth < 1024) {
        opt800_Click();
        opt1024->setEnabled(false);
    }
    restartTimer();
}

void frmStart::lstColors_Click()
{
    // There is no current item when clear() drops the selection; the last colour is then kept.
    const QListWidgetItem *item = lstColors->currentItem();
    if (item)
        m_colour = item->data(Qt::UserRole).toUInt();
    update();
}

void frmStart::closeEvent(QCloseEvent *event)
{
    // Closed by the window manager before the main window came: the program ends, as with the close
    // picture.
    event->accept();
    if (!activeMainWindow())
        QCoreApplication::exit(0);
}

void frmStart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // m_colour is 0 until Form_Load selects a row, and Gradient() refuses a value outside its
    // table, so the plain window colour is used.
    if (!Gradient(p, rect(), m_colour, chkBottomUp->isChecked()))
        p.fillRect(rect(), palette().window());
}

bool frmStart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        Hauptfenster_zeigen();
        return true;
    }
    if (watched == imgXPic) {
        if (event->type() == QEvent::MouseButtonPress) {
            imgXPic->setPixmap(m_closePressed);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // The label that took the press also gets the release, even when the mouse has left
            // it. The picture is therefore reset in both cases, and dragging off it cancels the
            // exit.
            imgXPic->setPixmap(m_closeNormal);
            // Ends the program at once: nothing is loaded that would need saving.
            if (imgXPic->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                QCoreApplication::exit(0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmStart::Hauptfenster_zeigen()
{
    hide();
    if (Aufloesung_Mini || Aufloesung_Midi || Aufloesung_Maxi) {
        // The timer and the title click both lead here, so an already registered main window must
        // not get a second one beside it.
        if (!activeMainWindow()) {
            auto *w = new frmLesen(flaggedLayout());
            w->setStartWindow(this);
            w->show();
            w->Vorkanoaufloesung = true;
            emit mainWindowShown();
        }
    }
    Timer2.stop();
}

} // namespace vk
