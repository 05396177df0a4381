#pragma once
// Message boxes of the program. Tests replace the box by a recorder, so no modal window blocks them.

#include <QMessageBox>
#include <QString>
#include <QStringView>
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

// Asks with the buttons Yes and No, No the default; true for Yes.
bool MsgBoxYesNo(QWidget *parent, const QString &text, QMessageBox::Icon icon = QMessageBox::Question,
                 const QString &title = QString());

// Gives the box's text the width of its longest line, as far as the box may grow on its screen, so that
// lines broken by the program are not broken again in their middle and no line is cut off.
void keepLinesWhole(QMessageBox *box);

// `text` with a break allowed between any two characters of a run wider than `room`, where a run is
// what lies between blanks, line ends and "/" (the places a line may wrap anyway), so that a long name
// wraps instead of being cut off. `width` measures a run.
QString breakLongRuns(const QString &text, int room, const std::function<int(QStringView)> &width);

// Test hook: every message box goes to `recorder` instead of the screen (nullptr restores the boxes).
// A question goes there too and is answered Yes, unless an answer is set below.
void setMsgBoxRecorderForTesting(std::function<void(const MsgBoxCall &)> recorder);
// Test hook: every question goes to `answer` instead of the screen (nullptr restores the above).
void setMsgBoxAnswerForTesting(std::function<bool(const MsgBoxCall &)> answer);

} // namespace vk
