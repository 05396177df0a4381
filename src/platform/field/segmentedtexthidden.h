#pragma once
// Hides the text of segmented paragraphs from Qt's cursor code while the field runs a step of Qt's that
// needs positions only.

#include <QTextBlock>

#include <initializer_list>
#include <memory>
#include <vector>

class QKeyEvent;
class QTextDocument;

namespace vk
{

// While it lives, Qt's own layouts of the segmented paragraphs at the given document positions hold no
// text. Qt's cursor code asks a paragraph's own layout for the caret's line after every edit, caret move
// and blink, and analyses the whole paragraph's text for that: half a second for 48 MB, again after each
// change. The field places the caret and the lines of such a paragraph from its segments, so the steps
// that need positions only (typing, Backspace, Delete, undo, caret moves, clicks, the caret's blinking)
// run with the text hidden; what moves by words or lines through Qt's cursor must not.
class SegmentedTextHidden
{
public:
    SegmentedTextHidden(QTextDocument *doc, std::initializer_list<int> positions);
    ~SegmentedTextHidden();
    SegmentedTextHidden(const SegmentedTextHidden &) = delete;
    SegmentedTextHidden &operator=(const SegmentedTextHidden &) = delete;

    // Whether Qt handles the key by positions only (text, Backspace, Return, undo, cut and paste, the
    // start and end of the text, a modifier alone).
    static bool suits(const QKeyEvent *event);
    // A paragraph made or joined by the change that is being reported (Return splitting a segmented
    // paragraph, Backspace joining two): while text is hidden in its document, its text is hidden too,
    // before Qt's cursor code asks it for the caret's line.
    static void follow(const QTextBlock &block);

private:
    struct Hidden;
    void hide(QTextBlock block);
    void show(Hidden &h, bool changed);
    QTextDocument *m_doc;
    int m_revision;
    std::vector<Hidden> m_hidden;
};

} // namespace vk
