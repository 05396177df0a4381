/*
 * Builds a separate help window around a text browser that reads HTML pages from the program's Qt
 * resources. The constructor arranges toolbar, browser and close button and connects their
 * signals, but loads no page: the browser stays empty until showTopic() is called. The contents
 * button goes through the same method, with its default page.
 */
#include "app/helpwindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/icons.h"

// Stays outside namespace vk, because Q_INIT_RESOURCE cannot be used inside a namespace.
static void initResources()
{
    // The resources live in a static library: register them before first use.
    Q_INIT_RESOURCE(vorkano);
}

namespace vk
{

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    initResources();
    setWindowTitle(QStringLiteral("Vorkano - Hilfe"));
    setWindowIcon(programIcon());
    resize(720, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    m_browser->setSearchPaths({QStringLiteral(":/help")});
    QAction *back = bar->addAction(QIcon::fromTheme(QStringLiteral("go-previous")), QStringLiteral("Zurück"));
    QAction *home = bar->addAction(QIcon::fromTheme(QStringLiteral("go-home")), QStringLiteral("Inhalt"));
    connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    // The lambda drops the bool that triggered() sends, so showTopic() falls back to its default
    // page.
    connect(home, &QAction::triggered, this, [this] { showTopic(); });
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    // No page has been left yet; from here on backwardAvailable switches the button.
    back->setEnabled(false);
    layout->addWidget(bar);
    layout->addWidget(m_browser);

    // Closed with Esc or with a button of its own.
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 6, 8, 8);
    buttons->addStretch();
    auto *close = new QPushButton(QStringLiteral("&Schließen"), this);
    close->setObjectName(QStringLiteral("cmdSchliessen"));
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::showTopic(const QString &page)
{
    m_browser->setSource(QUrl(QStringLiteral("qrc:/help/") + page));
}

} // namespace vk
