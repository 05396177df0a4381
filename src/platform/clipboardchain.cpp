/*
 * Runs a chain of clipboard viewers inside the program, with windows modelled as procedures stored
 * under numeric handles. The chain knows only its first member; each viewer remembers its own
 * successor, runs its callback on a clipboard notice and then forwards it. Messages are direct
 * nested calls, so a notice has passed through the members before the call that sent it returns.
 */
#include "platform/clipboardchain.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vk
{

ChainStep chainRule(unsigned message, ViewerHandle next, quintptr wParam, quintptr lParam)
{
    switch (message) {
    case WM_CHANGECBCHAIN:
        // If 1, 2 and 3 joined in that order, 3 is first. When 2 leaves, 3 gets wParam 2 and
        // lParam 1, takes 1 as its successor and stops the message, since the gap is closed.
        if (wParam == next)
            return {ViewerHandle(lParam), false};
        return {next, next != 0};
    case WM_DRAWCLIPBOARD:
        return {next, next != 0};
    default:
        return {next, false};
    }
}

ClipboardChain::ClipboardChain(QClipboard *source, QObject *parent) : QObject(parent)
{
    if (source)
        connect(source, &QClipboard::dataChanged, this, &ClipboardChain::clipboardChanged);
}

ClipboardChain &ClipboardChain::instance()
{
    // Parented to the application, so it goes before the clipboard does.
    static ClipboardChain *chain = new ClipboardChain(QGuiApplication::clipboard(), qApp);
    return *chain;
}

ViewerHandle ClipboardChain::createWindow(WindowProc proc)
{
    // Counting starts at 1, which keeps 0 free to mean no window.
    const ViewerHandle h = ++m_lastHandle;
    m_windows.insert(h, std::move(proc));
    return h;
}

void ClipboardChain::destroyWindow(ViewerHandle window)
{
    m_windows.remove(window);
}

ViewerHandle ClipboardChain::SetClipboardViewer(ViewerHandle window)
{
    if (!m_windows.contains(window))
        return 0;
    const ViewerHandle former = m_first;
    m_first = window;
    SendMessage(window, WM_DRAWCLIPBOARD, 0, 0);
    return former;
}

bool ClipboardChain::ChangeClipboardChain(ViewerHandle remove, ViewerHandle next)
{
    if (!m_windows.contains(remove))
        return false;
    // Nobody points at the first member: the chain itself moves on.
    if (remove == m_first)
        m_first = next;
    else if (m_first)
        SendMessage(m_first, WM_CHANGECBCHAIN, remove, next);
    return true;
}

qintptr ClipboardChain::SendMessage(ViewerHandle window, unsigned message, quintptr wParam, quintptr lParam)
{
    const auto it = m_windows.constFind(window);
    if (it == m_windows.constEnd())
        return 0;
    const WindowProc proc = it.value(); // a copy: the procedure may destroy its window
    return proc(message, wParam, lParam);
}

void ClipboardChain::clipboardChanged()
{
    if (m_first)
        SendMessage(m_first, WM_DRAWCLIPBOARD, 0, 0);
}

ClipboardViewer::ClipboardViewer(ClipboardChain &chain, std::function<void()> onDraw)
    : m_chain(chain), m_onDraw(std::move(onDraw))
{
}

ClipboardViewer::~ClipboardViewer()
{
    // The stored procedure captures this object, so it must be gone from the chain before the
    // object is. The chain has to outlive its viewers.
    Clipboard_Ueberwachung_beenden();
}

void ClipboardViewer::Clipboard_Ueberwachung_starten()
{
    if (m_window)
        return; // a second join would make the chain run in a circle
    m_window = m_chain.createWindow([this](unsigned message, quintptr wParam, quintptr lParam) {
        return Clipboard_WindowProc(message, wParam, lParam);
    });
    // The chain sends a draw notice from inside this call, while the successor is still 0: the
    // callback runs at once, but members that joined earlier do not hear the same content again.
    Naechster_Viewer = m_chain.SetClipboardViewer(m_window);
}

void ClipboardViewer::Clipboard_Ueberwachung_beenden()
{
    if (!m_window)
        return;
    // Leaving comes before destroying, because the chain refuses to remove a window it no longer
    // knows. Clearing the handle afterwards makes a second call do nothing and lets the viewer
    // join again.
    m_chain.ChangeClipboardChain(m_window, Naechster_Viewer);
    m_chain.destroyWindow(m_window);
    m_window = 0;
    Naechster_Viewer = 0;
}

qintptr ClipboardViewer::Clipboard_WindowProc(unsigned message, quintptr wParam, quintptr lParam)
{
    const ChainStep step = chainRule(message, Naechster_Viewer, wParam, lParam);
    Naechster_Viewer = step.next;
    if (message == WM_DRAWCLIPBOARD && m_onDraw)
        m_onDraw();
    if (step.passOn)
        m_chain.SendMessage(Naechster_Viewer, message, wParam, lParam);
    return 0;
}

} // namespace vk
