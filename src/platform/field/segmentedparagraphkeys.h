#pragma once
// The keys of a paragraph laid out in segments: caret moves by characters, words, lines and pages, and
// Delete, worked out without Qt's cursor code, which finds no lines in such a paragraph.

#include <QTextBlock>
#include <QTextLayout>

#include <utility>

class QKeyEvent;
class QTextEdit;

namespace vk
{

// Where Qt's cursor goes from document position `pos` inside the paragraph by one character or word,
// forward or back, and the word Qt selects at `pos` (as a double click does): worked out from the text
// around `pos`, where Qt would analyse the whole paragraph's text. `pos` stays inside the paragraph.
int paragraphCursorMove(const QTextBlock &block, int pos, bool forward, QTextLayout::CursorMode mode);
std::pair<int, int> paragraphWordAt(const QTextBlock &block, int pos);

// The keys that move by characters, words, lines and pages, and Delete, inside a segmented paragraph,
// where Qt's cursor code finds no lines. False for any other key or paragraph. `lineX` keeps where Up
// and Down aim (negative: not set).
bool segmentedParagraphKey(QTextEdit *field, QKeyEvent *event, double *lineX);

} // namespace vk
