#include "platform/msgbox.h"

namespace vk
{

namespace
{
std::function<void(const MsgBoxCall &)> g_recorder;
}

void MsgBox(QWidget *parent, const QString &text, QMessageBox::Icon icon, const QString &title)
{
    const QString caption = title.isEmpty() ? QStringLiteral("Vorkano") : title;
    if (g_recorder) {
        g_recorder({text, icon, caption});
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

void setMsgBoxRecorderForTesting(std::function<void(const MsgBoxCall &)> recorder)
{
    g_recorder = std::move(recorder);
}

} // namespace vk
