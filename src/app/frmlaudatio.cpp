/*
 * Shows a small fixed-size window with a centred text of thanks and an OK button. zeigen creates
 * it on the first call and brings the same one forward while it is open; g_laudatio turns null
 * once the closed window has deleted itself. The text sits in a QTextEdit that is made passive,
 * and the event filter hands its focus on to the button.
 */
#include "app/frmlaudatio.h"

#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "app/frmstart.h"
#include "app/layouts.h"

namespace vk
{

namespace
{
QPointer<frmLaudatio> g_laudatio;
}

QString frmLaudatio::laudatioText()
{
    return QStringLiteral("Herzlichen Dank\n"
                          "an Derek Noonburg (Xpdf) und das Poppler-Team:\n"
                          "Vorkano darf ihren PDF-Konverter pdftotext\n"
                          "mit ihrer freundlichen Erlaubnis verwenden.\n"
                          "\n"
                          "Und danke an alle Anwenderinnen und Anwender\n"
                          "für Ihre Ideen und Ihre Kritik -\n"
                          "Sie haben Vorkano besser gemacht!");
}

frmLaudatio::frmLaudatio(QWidget *owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLaudatio"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Laudatio"));
    setFixedSize(twips(6030), twips(3195));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Text1L = new QTextEdit(this);
    Text1L->setObjectName(QStringLiteral("Text1L"));
    Text1L->setFrameShape(QFrame::NoFrame);
    // Leaves a margin of 8 pixels and ends 44 above the window's bottom, 6 above the button, which
    // starts at height() - 38.
    Text1L->setGeometry(8, 8, width() - 16, height() - 52);
    Text1L->setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
    Text1L->setStyleSheet(QStringLiteral("QTextEdit { color: #0000c0; background: white; }"));
    Text1L->setPlainText(laudatioText());
    // Alignment belongs to each paragraph, so the format is merged over a selection of the whole
    // document. This has to follow setPlainText, which replaces the paragraphs.
    QTextCursor all(Text1L->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    Text1L->setReadOnly(true);
    Text1L->setTextInteractionFlags(Qt::NoTextInteraction);
    Text1L->installEventFilter(this);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry((width() - 90) / 2, height() - 38, 90, 28);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
    centreOnScreen(this);
    cmdOK->setFocus();
}

frmLaudatio *frmLaudatio::instance()
{
    return g_laudatio;
}

frmLaudatio *frmLaudatio::zeigen(QWidget *owner)
{
    // The owner matters just when no window is open; an open one keeps the owner it was built
    // with.
    if (!g_laudatio)
        g_laudatio = new frmLaudatio(owner);
    g_laudatio->show();
    g_laudatio->raise();
    g_laudatio->activateWindow();
    return g_laudatio;
}

bool frmLaudatio::eventFilter(QObject *watched, QEvent *event)
{
    // The text is for reading only: focus goes on to OK, typed characters are dropped.
    if (watched == Text1L) {
        if (event->type() == QEvent::FocusIn) {
            cmdOK->setFocus();
            // False lets the field still handle its own focus event, while the key press below is
            // used up by true.
            return false;
        }
        if (event->type() == QEvent::KeyPress)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vk
