/*
 * Searches the main window's text field from a small window of its own. Each press of the button
 * or Enter takes the caret from the field, asks naechsterFund for the next hit and selects it, so
 * the field's selection is the only memory of where the search stands.
 */
#include "app/frmsuchen.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/frmlesen.h"
#include "app/layouts.h"
#include "platform/field/richtextbox.h"

namespace vk
{

int naechsterFund(const QString &text, const QString &what, int selStart)
{
    if (what.isEmpty())
        return -1;
    // A negative start counts as 0. In "abcabc", searching "abc" from 0 starts at 1 and finds 3;
    // from 3 it starts at 4 and gives -1.
    const qsizetype from = qMax(0, selStart) + 1;
    if (from > text.size())
        return -1;
    return int(text.indexOf(what, from, Qt::CaseSensitive));
}

frmSuchen::frmSuchen(frmLesen *window)
    : QWidget(window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_window(window)
{
    setObjectName(QStringLiteral("frmSuchen"));
    // Closing deletes the window, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Text suchen: "));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0)); // light yellow
    setPalette(pal);

    txtSuchtext = new QLineEdit(this);
    txtSuchtext->setObjectName(QStringLiteral("txtSuchtext"));
    cmdFindNext = new QPushButton(QStringLiteral("&Suche starten "), this);
    cmdFindNext->setObjectName(QStringLiteral("cmdFindNext"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 3, 4, 3);
    row->setSpacing(4);
    row->addWidget(txtSuchtext, 1);
    row->addWidget(cmdFindNext);
    setFixedSize(twips(5310), 32);

    connect(cmdFindNext, &QPushButton::clicked, this, &frmSuchen::cmdFindNext_Click);
    connect(txtSuchtext, &QLineEdit::returnPressed, this, &frmSuchen::cmdFindNext_Click);

    // Load: the selection of the main window is what the user most likely looks for.
    txtSuchtext->setText(m_window->txtAnzeige->SelText());

    // Centred on the main window.
    const QRect owner = window->frameGeometry();
    // Relies on the fixed size set above: with the owner's centre at (600, 400), a 354 by 32
    // window goes to (423, 384).
    move(owner.center() - QPoint(width() / 2, height() / 2));
}

void frmSuchen::cmdFindNext_Click()
{
    const QString what = txtSuchtext->text();
    if (what.isEmpty()) {
        close();
        return;
    }
    cmdFindNext->setText(QStringLiteral("&Suche weiter"));
    RichTextBox *field = m_window->txtAnzeige;
    m_window->STOP_Agenten();
    const int s = field->SelStart();
    const int p = naechsterFund(field->Text(), what, s);
    // No message when nothing is found: the caret goes back to the start.
    if (p >= 0) {
        field->setSelStart(p);
        field->setSelLength(int(what.size()));
    } else {
        // The next press therefore searches from the top again.
        field->setSelStart(0);
        field->setSelLength(0);
    }
    // The search window stays open, but typing now goes to the field.
    field->setFocus();
    m_window->activateWindow();
}

} // namespace vk
