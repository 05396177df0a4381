#pragma once
// What the field needs from Qt's text classes beyond their public API, in one place. Qt gives no promise
// about these between any two releases: they were checked with Qt 6.4 (the build refuses other versions
// unless told otherwise), and tests/platform/tst_qtinternals.cpp holds one test per assumption made here.
//
// - A paragraph's key that stays while the paragraph lives.
// - Formats given to a layout without the document hearing of a change.
// - A paragraph's text hidden from its own layout, and given back, with Qt's analysis of it kept aside.
// - Whether the document is inside an edit block; a deletion as a typed Delete makes it (merged for undo).
// - Text and paragraph ends put into the document directly, and a look at the buffer its text lives in.
// - The editor's hidden text control: its caret requests and focus changes reported to the field.

#include <QList>
#include <QRectF>
#include <QStringView>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>

class QEvent;
class QTextCharFormat;
class QTextDocument;
class QTextDocumentPrivate;
class QTextEdit;

namespace vk::qtinternals
{

// The number under which Qt keeps the paragraph: the same while the paragraph lives, whatever comes and
// goes before it, and not taken by another paragraph meanwhile.
inline int paragraphKey(const QTextBlock &block)
{
    return block.fragmentIndex();
}

// Gives `layout` formats without reporting the paragraph to the document as changed (QTextLayout's own
// call does, and the next edit would then be taken for a change of the whole paragraph).
void setFormatsUnreported(QTextLayout *layout, const QList<QTextLayout::FormatRange> &formats);

bool inEditBlock(const QTextDocument *doc);

// Removes `length` characters at `pos` as Qt's Delete key does: one undo step of its own that undo merges
// with the deletions next to it.
void removeAsDeleteKey(QTextDocument *doc, int pos, int length);

// A paragraph's text hidden from its own layout: the layout then works on no text (and Qt's cursor code
// finds no lines and analyses nothing), while Qt's analysis of the real text is kept aside.
class HiddenText
{
public:
    HiddenText() = default;
    explicit HiddenText(const QTextBlock &block);
    HiddenText(HiddenText &&other) noexcept;
    HiddenText &operator=(HiddenText &&other) noexcept;
    HiddenText(const HiddenText &) = delete;
    HiddenText &operator=(const HiddenText &) = delete;
    ~HiddenText();

    // The paragraph's text back in its layout; `changed`: the text changed meanwhile, the analysis kept
    // aside is dropped.
    void show(bool changed);
    // The paragraph is gone (with its layout): only the analysis kept aside is freed.
    void forget();

private:
    QTextBlock m_block;
    void *m_engine = nullptr;
    void *m_analysis = nullptr;
};

// Inserts text into a document without a cursor, with the formats fixed at the start, inside one edit
// block: text arrives in pieces of any size from other buffers, and nothing is copied twice.
class DirectInsertion
{
public:
    DirectInsertion(QTextDocument *doc, const QTextCharFormat &charFormat);
    ~DirectInsertion(); // ends the edit block
    DirectInsertion(const DirectInsertion &) = delete;
    DirectInsertion &operator=(const DirectInsertion &) = delete;

    void insertText(int pos, QStringView text);
    void insertParagraphEnd(int pos);

private:
    QTextDocumentPrivate *m_d;
    int m_charFormat;
    int m_blockFormat;
};

// Where the document's whole text lives now: its buffer grows as text is inserted.
struct TextBuffer {
    const char *start = nullptr;
    qsizetype size = 0;     // characters in use
    qsizetype capacity = 0; // characters it holds before it moves
};
TextBuffer textBuffer(const QTextDocument *doc);

// The editor's text control, a hidden child of QTextEdit that moves the view to the caret, repaints it and
// makes it blink. Its request to show the caret's area goes to `showArea` instead of the editor's own
// scrolling, its repaint requests and focus changes are reported too. Returns the control (its caret
// blinks by timer events sent to it), null when it is not there.
struct TextControlHooks {
    std::function<void(const QRectF &)> showArea;
    std::function<void()> areaChanged;
    std::function<void()> focusChanged;
};
QObject *hookTextControl(QTextEdit *field, TextControlHooks hooks);
// Whether `event`, sent to the text control, is the caret's blink.
bool isCaretBlink(const QObject *control, const QEvent *event);

} // namespace vk::qtinternals
