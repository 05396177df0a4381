#pragma once
// Message boxes of the program. Tests replace the box by a recorder, so no modal window blocks them.

#include <QMessageBox>
#include <QString>
#include <functional>

namespace vk
{

struct MsgBoxCall {
    QString text;
    QMessageBox::Icon icon;
    QString title;
};

// Shows a message box with an OK button; the title is the program's title unless one is given.
void MsgBox(QWidget *parent, const QString &text, QMessageBox::Icon icon = QMessageBox::NoIcon,
            const QString &title = QString());

// Gives the box's text the width of its longest line (within the screen), so that lines broken by the
// program are not broken again in their middle.
void keepLinesWhole(QMessageBox *box);

// Test hook: every message box goes to `recorder` instead of the screen (nullptr restores the boxes).
void setMsgBoxRecorderForTesting(std::function<void(const MsgBoxCall &)> recorder);

} // namespace vk
