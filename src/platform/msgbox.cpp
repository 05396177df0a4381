#include "platform/msgbox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>

namespace vk
{

namespace
{
std::function<void(const MsgBoxCall &)> g_recorder;
}

void keepLinesWhole(QMessageBox *box)
{
    // Qt wraps a message at half the screen's width at most, which breaks the program's messages,
    // written line by line, in the middle of their lines. The text gets the width of its longest
    // line, as far as the screen allows.
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    const QFontMetrics metrics(label->font());
    int longest = 0;
    for (const QString &line : box->text().split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n"))))
        longest = qMax(longest, metrics.horizontalAdvance(line));
    const QScreen *screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() * 3 / 4 : 600;
    label->setMinimumWidth(qMin(longest + metrics.averageCharWidth(), room));
}

void MsgBox(QWidget *parent, const QString &text, QMessageBox::Icon icon, const QString &title)
{
    const QString caption = title.isEmpty() ? QStringLiteral("Vorkano") : title;
    if (g_recorder) {
        g_recorder({text, icon, caption});
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    keepLinesWhole(&box);
    box.exec();
}

void setMsgBoxRecorderForTesting(std::function<void(const MsgBoxCall &)> recorder)
{
    g_recorder = std::move(recorder);
}

} // namespace vk
