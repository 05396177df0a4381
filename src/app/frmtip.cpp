/*
 * Shows one random line of a text file as a tip, with a stored setting that decides whether it
 * appears at program start. Callers go through zeigen, which creates the window, runs Form_Load
 * and either deletes it again or shows it, waiting for the owner if that is not visible yet.
 * Form_Load reads the file through LoadTips, which draws the first tip; the button draws further
 * ones. The setting is written when the box changes and again on OK, so the window is kept from
 * closing in ways that bypass OK.
 */
#include "app/frmtip.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

#include "app/frmstart.h"
#include "app/layouts.h"
#include "app/random.h"
#include "platform/settingsstore.h"

namespace vk
{

bool Tipps_angefordert = false;

namespace
{
const QString kTipsName = QStringLiteral("TIPOFDAY.TXT");
const QString kShowTips = QStringLiteral("Show Tips at Startup");
// While this is empty, tipsFile() uses the program folder.
QString g_tipsFileOverride;

// A light bulb, the picture beside the tip.
QPixmap bulbPicture()
{
    QPixmap pm(40, 52);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glass(QPointF(16, 14), 20);
    glass.setColorAt(0, QColor(255, 255, 220));
    glass.setColorAt(1, QColor(250, 210, 40));
    p.setPen(QPen(QColor(150, 110, 0), 1.5));
    p.setBrush(glass);
    p.drawEllipse(QRectF(4, 2, 32, 32));
    p.setBrush(QColor(160, 160, 160));
    p.setPen(QPen(QColor(90, 90, 90), 1));
    // Drawn after the glass so that it covers the lower edge of the bulb, which ends at y = 34.
    // The loop below adds the thread lines at y = 36, 39 and 42.
    p.drawRect(QRectF(13, 33, 14, 12));
    for (int y = 36; y < 45; y += 3)
        p.drawLine(QPointF(13, y), QPointF(27, y));
    p.setBrush(QColor(60, 60, 60));
    p.drawRoundedRect(QRectF(16, 45, 8, 5), 2, 2);
    p.setPen(QPen(QColor(200, 120, 0), 1.2));
    p.drawLine(QPointF(16, 30), QPointF(18, 18));
    p.drawLine(QPointF(24, 30), QPointF(22, 18));
    return pm;
}
} // namespace

QString frmTip::tipsFile()
{
    if (!g_tipsFileOverride.isEmpty())
        return g_tipsFileOverride;
    return QCoreApplication::applicationDirPath() + u'/' + kTipsName;
}

void frmTip::setTipsFileForTesting(const QString &path)
{
    g_tipsFileOverride = path;
}

frmTip::frmTip(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmTip"));
    // The window deletes itself when it is closed or accepted, so a pointer returned by zeigen()
    // is valid only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tipps und Tricks"));
    setFixedSize(twips(5415), twips(3285));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0xFF));
    setPalette(pal);

    // The white panel with the picture, the heading and the tip.
    auto *panel = new QWidget(this);
    panel->setGeometry(8, 8, width() - 16, height() - 76);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("background: white;"));
    auto *picture = new QLabel(panel);
    picture->setPixmap(bulbPicture());
    picture->setGeometry(8, 8, 40, 52);
    auto *heading = new QLabel(QStringLiteral("Wußten Sie schon.."), panel);
    QFont headingFont(QStringLiteral("Times New Roman"), 14, QFont::Bold);
    heading->setFont(headingFont);
    heading->setGeometry(58, 8, panel->width() - 66, 28);
    lblTipText = new QLabel(panel);
    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    QFont tipFont(QStringLiteral("MS Sans Serif"));
    tipFont.setPointSizeF(9.75);
    lblTipText->setFont(tipFont);
    lblTipText->setWordWrap(true);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTipText->setGeometry(58, 42, panel->width() - 66, panel->height() - 50);

    chkLoadTipsAtStartup = new QCheckBox(QStringLiteral("&Tipps beim Starten anzeigen"), this);
    chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    // Ticked before the toggled signal is connected, so creating the window does not write the
    // setting.
    chkLoadTipsAtStartup->setChecked(true);
    chkLoadTipsAtStartup->setGeometry(10, height() - 64, width() - 20, 20);
    cmdNextTip = new QPushButton(QStringLiteral("&Nächster Tipp"), this);
    cmdNextTip->setObjectName(QStringLiteral("cmdNextTip"));
    cmdNextTip->setGeometry(width() - 196, height() - 38, 106, 28);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(width() - 84, height() - 38, 76, 28);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);

    connect(cmdOK, &QPushButton::clicked, this, &frmTip::cmdOK_Click);
    connect(cmdNextTip, &QPushButton::clicked, this, &frmTip::ShowRandomTip);
    // Every change of the box is stored at once.
    connect(chkLoadTipsAtStartup, &QCheckBox::toggled, this, [](bool ticked) {
        SaveSetting(kOptions, kShowTips, ticked ? QStringLiteral("1") : QStringLiteral("0"));
    });
    centreOnScreen(this);
}

bool frmTip::Form_Load()
{
    // A missing setting counts as 1, so tips appear until they are switched off.
    if (GetSettingInt(kOptions, kShowTips, 1) == 0 && !Tipps_angefordert)
        return false;
    chkLoadTipsAtStartup->setChecked(true);
    // Seeds the generator before LoadTips(), which already draws the first tip.
    Randomize();
    // A file that cannot be read does not stop the window: the message takes the place of the tip,
    // in smaller type because it is longer, and the result is still true.
    if (!LoadTips(tipsFile())) {
        QFont f = lblTipText->font();
        f.setPointSize(8);
        lblTipText->setFont(f);
        lblTipText->setText(QStringLiteral("Die Datei ") + kTipsName +
                            QStringLiteral(" wurde nicht gefunden? ") + QStringLiteral("\r\n\r\n") +
                            QStringLiteral("Wenn Sie die Textdatei mit dem Namen ") + kTipsName +
                            QStringLiteral(" versehentlich gelöscht (in den Papierkorb verschoben) haben, "
                                           "stellen Sie diese bitte wieder her. "));
    }
    return true;
}

bool frmTip::LoadTips(const QString &sFile)
{
    if (sFile.isEmpty() || !QFileInfo(sFile).isFile())
        return false;
    QFile f(sFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    // Every line counts as a tip, blank ones included. Lines are added to those already in m_tips,
    // so a second call extends the list.
    while (!in.atEnd())
        m_tips.append(in.readLine());
    f.close();
    ShowRandomTip();
    return true;
}

void frmTip::ShowRandomTip()
{
    // Converting to an integer cuts off the fraction, which gives a 1-based number. With 10 tips,
    // a draw of 0.5 gives 6 and one of 0.99 gives 10 (from 10.9).
    m_currentTip = qint32(double(m_tips.size()) * Rnd() + 1);
    DisplayCurrentTip();
}

void frmTip::DisplayCurrentTip()
{
    // With no tips, ShowRandomTip() still computes 1; this check then leaves the label as it is
    // and keeps at() within the list.
    if (m_tips.isEmpty() || m_currentTip < 1 || m_currentTip > m_tips.size())
        return;
    lblTipText->setText(m_tips.at(m_currentTip - 1));
}

void frmTip::cmdOK_Click()
{
    // Needed although the box stores its changes itself: when tips are switched off but were asked
    // for, the box is ticked without a toggled signal, and OK is what writes the 1.
    if (chkLoadTipsAtStartup->isChecked())
        SaveSetting(kOptions, kShowTips, QStringLiteral("1"));
    QDialog::accept();
}

void frmTip::keyPressEvent(QKeyEvent *event)
{
    // QDialog would treat Esc as a rejection and skip the storing in cmdOK_Click().
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdOK_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmTip::closeEvent(QCloseEvent *event)
{
    // Only OK closes the window, so its setting is stored: the window manager's close (Alt+F4, its
    // title-bar menu) is ignored. The program itself still closes it when the main window goes.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

namespace
{
// Shows a window once its owner has been shown, then goes.
class ShowWhenShown : public QObject
{
public:
    // The owner is the parent, so the waiter goes with it if it is never shown.
    ShowWhenShown(QWidget *owner, QWidget *window) : QObject(owner), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            // After the events of the owner's showing, so the tip comes up last, over it.
            if (m_window)
                QTimer::singleShot(0, m_window, [w = m_window] {
                    // The tip is also the timer's context object, so this does not run if the tip
                    // is deleted first.
                    w->show();
                    w->raise();
                    w->activateWindow();
                });
            // Deleted later because the object is still inside its own filter call; its removal
            // also ends the filtering.
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Becomes null if the tip is deleted while waiting.
    QPointer<QWidget> m_window;
};
} // namespace

frmTip *frmTip::zeigen(QWidget *owner)
{
    auto *tip = new frmTip(owner);
    if (!tip->Form_Load()) {
        // Deleted by hand, since a window that was never shown gets no close to trigger
        // WA_DeleteOnClose.
        delete tip;
        return nullptr;
    }
    // At start the main window is still loading: the tip waits until it is on the screen, or the window
    // manager would stack the main window over it.
    if (owner && !owner->isVisible()) {
        auto *waiter = new ShowWhenShown(owner, tip);
        owner->installEventFilter(waiter);
    } else {
        tip->show();
    }
    return tip;
}

} // namespace vk
