/*
 * Builds and runs a frameless window that paints a gradient and scrolls a line of credits until it
 * is dismissed. zeigen keeps one instance in g_info; the constructor starts two timers, one that
 * moves the credits and one that closes the window. The gradient's colour and direction come from
 * two hidden controls, whose signals lead to a repaint. Keys, clicks and the second timer end in
 * close(), and closeEvent stops the timers and enables the main window again.
 */
#include "app/frminfo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>

#include <cmath>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "app/gradient.h"
#include "app/layouts.h"

namespace vk
{

namespace
{
// A QPointer turns null when the window deletes itself after closing, so zeigen knows to build a
// new one.
QPointer<frmInfo> g_info;

// Moves w to a left edge given in twips, 15 to the pixel, and keeps its vertical position.
// Rounding down keeps the steps even across zero: -50 twips becomes -4 pixels, and 14 and -14 fall
// on 0 and -1 instead of sharing pixel 0.
void placeTwips(QWidget *w, int left)
{
    w->move(int(std::floor(left / 15.0)), w->y());
}
} // namespace

QString frmInfo::creditsText()
{
    return QStringLiteral("Vorkano VX %1  -  Das ultimative Vorleseprogramm  -  %2  -  Sprachausgabe mit "
                          "espeak-ng  -  Oberfläche mit Qt  -  PDF-Umwandlung mit pdftotext aus Poppler  -  "
                          "Vielen Dank an alle, die Vorkano mit Ideen und Kritik besser gemacht haben!")
        .arg(QStringLiteral(VORKANO_VERSION), frmLesen::creditLine());
}

frmInfo::frmInfo(QWidget *owner) : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmInfo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips(8670), twips(2070));
    setFocusPolicy(Qt::StrongFocus);

    Label2 = new QLabel(QStringLiteral("Vorkano VX"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(0, 0, twips(8700), twips(1815));
    // 72 points fill the window in Times New Roman; a wider stand-in font is made to fit.
    QFont titleFont(QStringLiteral("Times New Roman"), 72, QFont::Bold);
    // Goes down in steps of 2 points, 72, 70, 68 and so on, until the text leaves 12 pixels of the
    // label free. It ends at 24 points even if the text is still too wide.
    while (titleFont.pointSize() > 24 &&
           QFontMetrics(titleFont).horizontalAdvance(Label2->text()) > Label2->width() - 12)
        titleFont.setPointSize(titleFont.pointSize() - 2);
    Label2->setFont(titleFont);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setStyleSheet(
        QStringLiteral("QLabel { color: #ffff80; background: transparent; border: 1px solid black; }"));

    Label3 = new QLabel(QStringLiteral("Version ") + QStringLiteral(VORKANO_VERSION), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont versionFont(QStringLiteral("MS Sans Serif"));
    versionFont.setPointSizeF(9.75);
    versionFont.setBold(true);
    Label3->setFont(versionFont);
    Label3->setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
    Label3->adjustSize();
    Label3->move(twips(6000), twips(1440));

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, twips(1815), twips(8700), twips(270));
    Picture1->setAutoFillBackground(true);
    QPalette strip = Picture1->palette();
    strip.setColor(QPalette::Window, palette().color(QPalette::Base)); // the system window colour
    Picture1->setPalette(strip);

    Label1 = new QLabel(creditsText(), Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont creditsFont(QStringLiteral("MS Sans Serif"));
    creditsFont.setPointSizeF(8.25);
    creditsFont.setBold(true);
    Label1->setFont(creditsFont);
    Label1->setStyleSheet(QStringLiteral("QLabel { color: #c00000; background: transparent; }"));
    Label1->adjustSize();
    Label1->move(0, qMax(0, (Picture1->height() - Label1->height()) / 2));

    // The gradient's colour list and direction, kept out of sight.
    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->hide();
    lstColors = new QListWidget(Picture2);
    lstColors->setObjectName(QStringLiteral("lstColors"));
    chkBottomUp = new QCheckBox(QStringLiteral("Aufwärts"), Picture2);
    chkBottomUp->setObjectName(QStringLiteral("chkBottomUp"));
    chkBottomUp->setChecked(true);
    for (int i = 0; i < 7; ++i) {
        auto *item = new QListWidgetItem(QString::fromUtf8(gradientColours()[i].name), lstColors);
        item->setData(Qt::UserRole, gradientColours()[i].value);
    }
    // Connected before setCurrentRow below, so choosing row 4 already runs lstColors_Click and
    // puts that entry's value into m_colour.
    connect(lstColors, &QListWidget::currentRowChanged, this, &frmInfo::lstColors_Click);
    connect(chkBottomUp, &QCheckBox::toggled, this, [this] { update(); });
    lstColors->setCurrentRow(4); // "Blau"

    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label2),
                       static_cast<QWidget *>(Label3), Picture1})
        w->installEventFilter(this);

    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &frmInfo::Timer1_Timer);
    Timer2.setInterval(26000);
    connect(&Timer2, &QTimer::timeout, this, [this] {
        Timer2.stop();
        close();
    });
    Timer1.start();
    Timer2.start();
}

frmInfo *frmInfo::instance()
{
    return g_info;
}

frmInfo *frmInfo::zeigen(QWidget *owner, bool modal)
{
    // An open window keeps its first owner and modality; both arguments count just when a new one
    // is built.
    if (g_info) {
        g_info->show();
        g_info->raise();
        g_info->activateWindow();
        return g_info;
    }
    g_info = new frmInfo(owner);
    // Modality has to be set before show(), as Qt does not apply a change to a visible window.
    if (modal)
        g_info->setWindowModality(Qt::ApplicationModal);
    g_info->show();
    g_info->raise();
    g_info->activateWindow();
    g_info->setFocus();
    return g_info;
}

void frmInfo::lstColors_Click()
{
    if (QListWidgetItem *item = lstColors->currentItem())
        m_colour = item->data(Qt::UserRole).toUInt();
    update();
}

void frmInfo::Timer1_Timer()
{
    // Ten steps of 50 twips a second move the line about 33 pixels. A label 600 pixels wide counts
    // as 9000 twips: at -9000 it stays, at -9050 it jumps to the strip's right edge.
    m_leftTwips -= 50;
    const int widthTwips = Label1->width() * 15;
    // Gone off the left end: come in again from the right.
    if (m_leftTwips < -widthTwips)
        m_leftTwips = Picture1->contentsRect().width() * 15;
    placeTwips(Label1, m_leftTwips);
}

void frmInfo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Gradient(p, rect(), m_colour, chkBottomUp->isChecked());
}

void frmInfo::keyPressEvent(QKeyEvent *)
{
    close();
}

void frmInfo::mousePressEvent(QMouseEvent *)
{
    close();
}

bool frmInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The moving line itself takes no clicks.
        if (watched != Label1)
            close();
        // Returning true uses up the press, so one on Label1 does not travel on to the window and
        // close it through mousePressEvent.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmInfo::closeEvent(QCloseEvent *event)
{
    // Deletion after close() is deferred to the event loop, so the timers are stopped here and
    // cannot fire in between.
    Timer1.stop();
    Timer2.stop();
    // The main window may have been disabled while this window was up.
    if (Aufloesung_Mini || Aufloesung_Midi || Aufloesung_Maxi)
        if (frmLesen *w = activeMainWindow())
            w->setEnabled(true);
    event->accept();
}

} // namespace vk
