#include "platform/field/segmentedtexthidden.h"

#include <QKeyEvent>
#include <QTextDocument>

#include <algorithm>

#include "platform/field/qtinternals.h"
#include "platform/field/segmentedparagraph.h"

namespace vk
{

namespace
{
// Marks a paragraph whose text is hidden; the document deletes it with the paragraph (and its layout).
struct HiddenMark : QTextBlockUserData {
    explicit HiddenMark(bool *alive) : alive(alive) {}
    ~HiddenMark() override { *alive = false; }
    bool *alive;
};
} // namespace

namespace
{
// The hiders alive, innermost last (all in the window's thread).
std::vector<SegmentedTextHidden *> &activeHiders()
{
    static std::vector<SegmentedTextHidden *> list;
    return list;
}
} // namespace

struct SegmentedTextHidden::Hidden {
    QTextBlock block;
    qtinternals::HiddenText text;
    std::unique_ptr<bool> alive;
};

SegmentedTextHidden::SegmentedTextHidden(QTextDocument *doc, std::initializer_list<int> positions)
    : m_doc(doc), m_revision(doc->revision())
{
    // Within an edit block the revision does not tell whether the text changed.
    if (qtinternals::inEditBlock(doc))
        return;
    for (const int pos : positions)
        hide(doc->findBlock(pos));
    activeHiders().push_back(this);
}

void SegmentedTextHidden::hide(QTextBlock block)
{
    // A paragraph already marked is hidden already; one with lines of Qt's own keeps its text.
    if (!block.isValid() || !SegmentedParagraph::applies(block) || block.userData() ||
        block.layout()->lineCount() > 0)
        return;
    Hidden h;
    h.block = block;
    h.text = qtinternals::HiddenText(block);
    h.alive = std::make_unique<bool>(true);
    block.setUserData(new HiddenMark(h.alive.get()));
    m_hidden.push_back(std::move(h));
}

void SegmentedTextHidden::follow(const QTextBlock &block)
{
    auto &active = activeHiders();
    // The part Return left too short for segments is laid out as any paragraph, at once: from its text.
    if (block.userData() && !SegmentedParagraph::applies(block)) {
        for (SegmentedTextHidden *hider : active) {
            for (auto h = hider->m_hidden.begin(); h != hider->m_hidden.end(); ++h) {
                if (h->block == block && *h->alive) {
                    hider->show(*h, true);
                    hider->m_hidden.erase(h);
                    return;
                }
            }
        }
    }
    for (auto it = active.rbegin(); it != active.rend(); ++it) {
        if ((*it)->m_doc == block.document()) {
            (*it)->hide(block);
            return;
        }
    }
}

void SegmentedTextHidden::show(Hidden &h, bool changed)
{
    h.block.setUserData(nullptr);
    h.text.show(changed);
}

SegmentedTextHidden::~SegmentedTextHidden()
{
    auto &active = activeHiders();
    active.erase(std::remove(active.begin(), active.end(), this), active.end());
    const bool changed = m_doc->revision() != m_revision;
    for (Hidden &h : m_hidden) {
        if (!*h.alive) { // removed with its paragraph
            h.text.forget();
            continue;
        }
        show(h, changed);
    }
}

bool SegmentedTextHidden::suits(const QKeyEvent *event)
{
    for (const QKeySequence::StandardKey k :
         {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut, QKeySequence::Paste,
          QKeySequence::SelectAll, QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument,
          QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument}) {
        if (event->matches(k))
            return true;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int key = event->key();
    // A modifier pressed alone: Qt only asks where the caret is.
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        break;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter)
        return mods == Qt::NoModifier;
    // Text, as Qt takes it: not with Ctrl alone (AltGr, which is Ctrl+Alt, types).
    const QString text = event->text();
    if (text.isEmpty() || mods == Qt::ControlModifier)
        return false;
    const QChar c = text.at(0);
    return c.isPrint() || c == u'\t' || (c.isHighSurrogate() && text.size() > 1);
}

} // namespace vk
