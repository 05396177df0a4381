#pragma once
// The clipboard-viewer chain. Windows that want to hear of every clipboard change join the chain; the
// newest member hears first and passes each notice on to the member after it, which it learnt when it
// joined. A member that leaves tells the chain who came after it, so that the member before it can
// close the gap. Here the chain lives inside the program and is fed by QClipboard::dataChanged, which on
// X11 fires for copies made in any program.

#include <QHash>
#include <QObject>
#include <functional>

class QClipboard;

namespace vk
{

using ViewerHandle = quintptr; // 0: no window

// Chain messages: the clipboard changed; a member (wParam) leaves, its successor is lParam.
inline constexpr unsigned WM_DRAWCLIPBOARD = 0x0308;
inline constexpr unsigned WM_CHANGECBCHAIN = 0x030D;

// What one member does with a chain message, given the member after it.
struct ChainStep {
    ViewerHandle next; // the member after it from now on
    bool passOn;       // send the message on to `next`, unchanged
    friend bool operator==(const ChainStep &, const ChainStep &) = default;
};
ChainStep chainRule(unsigned message, ViewerHandle next, quintptr wParam, quintptr lParam);

class ClipboardChain : public QObject
{
    Q_OBJECT
public:
    using WindowProc = std::function<qintptr(unsigned message, quintptr wParam, quintptr lParam)>;

    // A chain fed by `source`'s dataChanged; with none, only clipboardChanged() feeds it (tests).
    explicit ClipboardChain(QClipboard *source = nullptr, QObject *parent = nullptr);
    // The program's chain, fed by the application clipboard.
    static ClipboardChain &instance();

    // A window that can receive chain messages; the handle stays valid until destroyWindow.
    ViewerHandle createWindow(WindowProc proc);
    void destroyWindow(ViewerHandle window);

    // Makes `window` the first member and returns the former first (0 when the chain was empty). The new
    // member is told of the current clipboard at once.
    ViewerHandle SetClipboardViewer(ViewerHandle window);
    // Takes `remove` out of the chain; `next` is the member that followed it.
    bool ChangeClipboardChain(ViewerHandle remove, ViewerHandle next);
    ViewerHandle GetClipboardViewer() const { return m_first; }
    // Delivers a message to a window's procedure; 0 for a window that does not exist.
    qintptr SendMessage(ViewerHandle window, unsigned message, quintptr wParam, quintptr lParam);

    // The clipboard changed: the first member hears of it.
    void clipboardChanged();

private:
    QHash<ViewerHandle, WindowProc> m_windows;
    ViewerHandle m_first = 0;
    ViewerHandle m_lastHandle = 0;
};

// One window's membership, handling the chain messages the standard way: it joins, passes every notice
// on, closes the gap when its successor leaves, and leaves again. The window hears of each clipboard
// change through `onDraw`, inside the chain message.
class ClipboardViewer
{
public:
    ClipboardViewer(ClipboardChain &chain, std::function<void()> onDraw);
    ~ClipboardViewer(); // leaves the chain
    ClipboardViewer(const ClipboardViewer &) = delete;
    ClipboardViewer &operator=(const ClipboardViewer &) = delete;

    void Clipboard_Ueberwachung_starten();
    void Clipboard_Ueberwachung_beenden();
    qintptr Clipboard_WindowProc(unsigned message, quintptr wParam, quintptr lParam);

    bool joined() const { return m_window != 0; }
    ViewerHandle handle() const { return m_window; }
    ViewerHandle Naechster_Viewer = 0; // the member after this one; 0 when there is none

private:
    ClipboardChain &m_chain;
    std::function<void()> m_onDraw;
    ViewerHandle m_window = 0;
};

} // namespace vk
