#pragma once
#include <QWidget>

class QTextBrowser;

namespace vk
{

// The program's help, German HTML pages shipped with the program, in a window of its own.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);
    void showTopic(const QString &page = QStringLiteral("index.html"));
    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};

} // namespace vk
