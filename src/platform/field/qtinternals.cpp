/*
 * Reaches into Qt's private document and text engine objects so that the field can do what the
 * public classes don't offer. The free functions each make one direct call or read. HiddenText
 * takes the engine's analysis out on construction and holds it until show() puts it back or
 * forget() frees it, so one of the two has to be called. DirectInsertion keeps an edit block open
 * for its lifetime, and hookTextControl routes the hidden control's signals through a relay object
 * to the caller's callbacks.
 */
#include "platform/field/qtinternals.h"

#include <QEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtGlobal>
#include <private/qtextdocument_p.h>
#include <private/qtextengine_p.h>

#include <utility>

// The versions whose internals these were read against and tested with. Another version builds only when
// asked (-DVORKANO_UNCHECKED_QT=ON), and then tst_qtinternals must pass before the field is trusted.
#ifndef VORKANO_UNCHECKED_QT
static_assert(QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0),
              "the field's use of Qt's text internals was checked with Qt 6.4.x only: run tst_qtinternals "
              "on this version and build with -DVORKANO_UNCHECKED_QT=ON");
#endif

namespace vk::qtinternals
{

void setFormatsUnreported(QTextLayout *layout, const QList<QTextLayout::FormatRange> &formats)
{
    layout->engine()->setFormats(formats);
}

bool inEditBlock(const QTextDocument *doc)
{
    return QTextDocumentPrivate::get(doc)->isInEditBlock();
}

void removeAsDeleteKey(QTextDocument *doc, int pos, int length)
{
    QTextDocumentPrivate::get(doc)->remove(pos, length, QTextUndoCommand::KeepCursor);
}

HiddenText::HiddenText(const QTextBlock &block) : m_block(block)
{
    // The block needs a live layout here; the engine pointer is kept for show(), which must not
    // run once that layout is gone.
    QTextEngine *engine = block.layout()->engine();
    m_engine = engine;
    m_analysis = engine->layoutData;
    engine->layoutData = nullptr;
    engine->block = QTextBlock(); // the engine then reads its own (empty) text
}

// The source is left with null pointers, so a later show() on it returns at once and forget()
// deletes nothing.
HiddenText::HiddenText(HiddenText &&other) noexcept
    : m_block(other.m_block), m_engine(std::exchange(other.m_engine, nullptr)),
      m_analysis(std::exchange(other.m_analysis, nullptr))
{
}

HiddenText &HiddenText::operator=(HiddenText &&other) noexcept
{
    if (this != &other) {
        m_block = other.m_block;
        m_engine = std::exchange(other.m_engine, nullptr);
        m_analysis = std::exchange(other.m_analysis, nullptr);
    }
    return *this;
}

// The owner says when to give the text back or forget it: the paragraph may be gone by then.
HiddenText::~HiddenText() = default;

void HiddenText::show(bool changed)
{
    auto *engine = static_cast<QTextEngine *>(std::exchange(m_engine, nullptr));
    if (!engine)
        return;
    // Has to come before the kept analysis goes back in, since invalidating frees whatever
    // analysis the engine holds at that moment.
    engine->invalidate(); // what Qt made of no text
    engine->block = m_block;
    engine->layoutData = static_cast<QTextEngine::LayoutData *>(std::exchange(m_analysis, nullptr));
    if (changed)
        engine->invalidate(); // an analysis of the text before the change
}

void HiddenText::forget()
{
    // Dropped without being followed, because the engine went with the paragraph's layout.
    m_engine = nullptr;
    delete static_cast<QTextEngine::LayoutData *>(std::exchange(m_analysis, nullptr));
}

DirectInsertion::DirectInsertion(QTextDocument *doc, const QTextCharFormat &charFormat)
    : m_d(QTextDocumentPrivate::get(doc))
{
    QTextFormatCollection *formats = m_d->formatCollection();
    m_charFormat = formats->indexForFormat(charFormat);
    // A new cursor stands at position 0, so every paragraph end inserted later takes the first
    // paragraph's block format.
    m_blockFormat = formats->indexForFormat(QTextCursor(doc).blockFormat());
    m_d->beginEditBlock();
}

DirectInsertion::~DirectInsertion()
{
    m_d->endEditBlock();
}

void DirectInsertion::insertText(int pos, QStringView text)
{
    // Wraps the caller's characters without copying them, so they must stay alive until the call
    // returns. Paragraph ends go in through insertParagraphEnd instead.
    m_d->insert(pos, QString::fromRawData(text.data(), text.size()), m_charFormat);
}

void DirectInsertion::insertParagraphEnd(int pos)
{
    m_d->insertBlock(pos, m_blockFormat, m_charFormat);
}

TextBuffer textBuffer(const QTextDocument *doc)
{
    // A copy only to look: it is gone again before the document appends.
    const QString buffer = QTextDocumentPrivate::get(doc)->buffer();
    // The start is a byte address while size and capacity count two-byte characters: 1000
    // characters fill 2000 bytes from it.
    return {reinterpret_cast<const char *>(buffer.constData()), buffer.size(), buffer.capacity()};
}

namespace
{
class ControlRelay : public QObject
{
    Q_OBJECT
public:
    // As a child of the control, the relay and its callbacks live exactly as long as the signals
    // they serve.
    ControlRelay(QObject *control, TextControlHooks hooks) : QObject(control), m_hooks(std::move(hooks)) {}
public slots:
    void showArea(const QRectF &area) { m_hooks.showArea(area); }
    void areaChanged() { m_hooks.areaChanged(); }
    void focusChanged() { m_hooks.focusChanged(); }

private:
    TextControlHooks m_hooks;
};
} // namespace

QObject *hookTextControl(QTextEdit *field, TextControlHooks hooks)
{
    for (QObject *child : field->children()) {
        if (!child->inherits("QWidgetTextControl"))
            continue;
        auto *relay = new ControlRelay(child, std::move(hooks));
        // Cuts off every receiver, the editor's own scrolling included; it returns false when
        // nothing was connected, which also ends in the warning.
        bool ok = QObject::disconnect(child, SIGNAL(visibilityRequest(QRectF)), nullptr, nullptr);
        // With `ok` on the right, each connection is still attempted after an earlier one failed.
        ok = QObject::connect(child, SIGNAL(visibilityRequest(QRectF)), relay, SLOT(showArea(QRectF))) && ok;
        ok = QObject::connect(child, SIGNAL(updateRequest(QRectF)), relay, SLOT(areaChanged())) && ok;
        ok = QObject::connect(child, SIGNAL(microFocusChanged()), relay, SLOT(focusChanged())) && ok;
        if (!ok)
            qWarning(
                "vk::qtinternals: QWidgetTextControl no longer has the signals visibilityRequest(QRectF), "
                "updateRequest(QRectF) and microFocusChanged()");
        return child;
    }
    qWarning("vk::qtinternals: QTextEdit has no QWidgetTextControl child");
    return nullptr;
}

bool isCaretBlink(const QObject *control, const QEvent *event)
{
    // Any timer event counts; the caller checks that it was sent to the control, as
    // RichTextBox::eventFilter does.
    return control && event->type() == QEvent::Timer;
}

} // namespace vk::qtinternals

#include "qtinternals.moc"
