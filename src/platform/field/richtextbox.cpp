#include "platform/field/richtextbox.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QtMath>

#include <optional>

#include "platform/field/documentfill.h"
#include "platform/field/fieldlayout.h"
#include "platform/field/qtinternals.h"
#include "platform/field/segmentedparagraph.h"
#include "platform/field/segmentedparagraphkeys.h"
#include "platform/field/segmentedtexthidden.h"
#include "platform/rtf/documentfile.h"

namespace vk
{

RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setMouseTracking(true);
    // Lays out only what is shown, so a text of any size opens and scrolls at once.
    document()->setDocumentLayout(new FieldLayout(document()));
    connectDocument();
    // First, so whoever hears of a selection change finds it noted.
    connect(this, &QTextEdit::selectionChanged, this,
            [this] { m_hasSelection = textCursor().hasSelection(); });
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichTextBox::SelChange);
    connect(this, &QTextEdit::selectionChanged, this, &RichTextBox::SelChange);
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!m_caret.isNull())
            viewport()->update();
    });
    // Qt places the caret from the lines of its paragraph's own layout, which a segmented paragraph does
    // not have: the field keeps the caret in view and repaints it itself.
    // Its undo and redo put the caret back without a selection but report no selection change when the
    // caret's place stays (a change of formats only); the caret's report follows its focus changes.
    m_control = qtinternals::hookTextControl(this, {[this](const QRectF &area) { showCaretArea(area); },
                                                    [this] { caretAreaChanged(); },
                                                    [this] { reportSelectionState(); }});
    // Its caret blinks by timer events.
    if (m_control)
        m_control->installEventFilter(this);
}

void RichTextBox::reportSelectionState()
{
    const bool now = textCursor().hasSelection();
    if (now == m_hasSelection)
        return;
    m_hasSelection = now;
    emit selectionChanged();
}

QRect RichTextBox::caretRect() const
{
    const auto *layout = qobject_cast<const FieldLayout *>(document()->documentLayout());
    const QTextCursor c = textCursor();
    if (!layout || !FieldLayout::isSegmented(c.block()))
        return cursorRect();
    const QRectF r = layout->caretRect(c.position());
    return r.translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value()).toRect();
}

void RichTextBox::showCaretArea(const QRectF &area)
{
    QRect rect = area.toRect();
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    const int width = viewport()->width();
    const int height = viewport()->height();
    auto *layout = qobject_cast<FieldLayout *>(document()->documentLayout());
    if (layout) {
        // The caret's place counts the paragraphs not laid out yet by their estimated heights, and so
        // would a scroll to it: the text between the view's top and the caret is laid out first (the
        // view follows its top paragraph, as when scrolled), and a caret outside the view has the text
        // around it laid out before the view goes there, so that it lands on the caret's line.
        const int pos = textCursor().position();
        QRectF caret = layout->caretRect(pos);
        if (caret.top() >= v->value() && caret.bottom() <= v->value() + height) {
            layout->prepareView(v->value(), v->value() + height);
            caret = layout->caretRect(pos);
        }
        const bool up = caret.top() < v->value();
        if (up || caret.bottom() > v->value() + height) {
            caret = layout->layOutAround(pos, height, height);
            v->setValue(up ? qFloor(caret.top()) : qCeil(caret.bottom()) - height);
        }
        if (FieldLayout::isSegmented(textCursor().block()))
            rect = caret.adjusted(-5, 0, 5, 0).toRect();
    }
    const bool rtl = isRightToLeft();
    const int hOffset = rtl ? h->maximum() - h->value() : h->value();
    if (rect.x() < hOffset)
        h->setValue(rtl ? h->maximum() - rect.x() : rect.x());
    else if (rect.x() + rect.width() > hOffset + width)
        h->setValue(rtl ? h->maximum() - (rect.x() + rect.width() - width) : rect.x() + rect.width() - width);
    if (!layout) {
        if (rect.y() < v->value())
            v->setValue(rect.y());
        else if (rect.y() + rect.height() > v->value() + height)
            v->setValue(rect.y() + rect.height() - height);
    }
}

void RichTextBox::caretAreaChanged()
{
    const auto *layout = qobject_cast<const FieldLayout *>(document()->documentLayout());
    if (!layout)
        return;
    const QTextCursor c = textCursor();
    const QRectF r = FieldLayout::isSegmented(c.block()) ? layout->caretRect(c.position()) : QRectF();
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    if (!m_segmentCaret.isNull())
        viewport()->update(m_segmentCaret.translated(-offset).adjusted(-2, 0, 2, 0));
    m_segmentCaret = r.isNull() ? QRect() : r.toAlignedRect();
    if (!m_segmentCaret.isNull())
        viewport()->update(m_segmentCaret.translated(-offset).adjusted(-2, 0, 2, 0));
}

void RichTextBox::keyPressEvent(QKeyEvent *event)
{
    if (segmentedParagraphKey(this, event, &m_lineX)) {
        event->accept();
        return;
    }
    m_lineX = -1;
    const QTextCursor c = textCursor();
    std::optional<SegmentedTextHidden> hidden;
    if (SegmentedTextHidden::suits(event))
        hidden.emplace(document(), std::initializer_list<int>{c.position(), c.anchor(), 0,
                                                              document()->characterCount() - 1});
    QTextEdit::keyPressEvent(event);
}

bool RichTextBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control && qtinternals::isCaretBlink(m_control, event)) {
        // The caret blinks: Qt asks where it is.
        const QTextCursor c = textCursor();
        const SegmentedTextHidden hidden(document(), {c.position(), c.anchor()});
        return watched->event(event);
    }
    return QTextEdit::eventFilter(watched, event);
}

void RichTextBox::connectDocument()
{
    // The cached text is dropped before anyone hears of the change.
    connect(document(), &QTextDocument::contentsChange, this, [this] { m_textValid = false; });
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        m_textValid = false;
        emit Change();
    });
}

QString RichTextBox::toCrLf(const QString &docText)
{
    // Soft line breaks stay one character (vertical tab), so positions match the document. One pass into
    // a string of the final size: texts here run to hundreds of MB.
    const auto *src = reinterpret_cast<const char16_t *>(docText.constData());
    const qsizetype n = docText.size();
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < n; ++i)
        breaks += (src[i] == u'\n' || src[i] == 0x2029) ? 1 : 0;
    QString out(n + breaks, Qt::Uninitialized);
    toFieldText(src, n, reinterpret_cast<char16_t *>(out.data()));
    return out;
}

QString RichTextBox::fromCrLf(const QString &crlfText)
{
    // A text without CR (as the document reader gives it) is handed on as it is, not copied.
    if (!crlfText.contains(u'\r'))
        return crlfText;
    const QChar *src = crlfText.constData();
    const qsizetype n = crlfText.size();
    QString out(n, Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        if (src[i] == u'\r') {
            *d++ = u'\n';
            if (i + 1 < n && src[i + 1] == u'\n')
                ++i;
        } else {
            *d++ = src[i];
        }
    }
    out.truncate(d - out.constData());
    return out;
}

QString RichTextBox::Text() const
{
    // Built from the blocks (toPlainText would turn soft breaks into paragraph ends) and kept until
    // the document changes, so the many readers of one state share one conversion.
    if (m_textValid)
        return m_text;
    const QTextDocument *doc = document();
    // Inside a block every character maps to one, so the result has the blocks' lengths plus a CR LF
    // between blocks: fill it in place.
    qsizetype total = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        total += b.length() - 1 + (b == doc->begin() ? 0 : 2);
    QString out(total, Qt::Uninitialized);
    QChar *d = out.data();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b != doc->begin()) {
            *d++ = QLatin1Char('\r');
            *d++ = QLatin1Char('\n');
        }
        const QString t = b.text();
        for (const QChar c : t) {
            const char16_t u = c.unicode();
            *d++ = u == 0x2028 ? QChar(0x0B) : u == 0x00A0 ? QChar(u' ') : c;
        }
    }
    Q_ASSERT(d == out.data() + total);
    m_text = out;
    m_textValid = true;
    return m_text;
}

qsizetype RichTextBox::TextLength() const
{
    // Every block's characters plus its separator, less the last separator, and one more character
    // for each CR LF between blocks.
    const QTextDocument *doc = document();
    return qsizetype(doc->characterCount()) + doc->blockCount() - 2;
}

QString RichTextBox::TextPart(qsizetype from, qsizetype to) const
{
    from = qMax<qsizetype>(from, 0);
    to = qMin(to, TextLength());
    if (to <= from)
        return QString();
    if (m_textValid)
        return m_text.mid(from, to - from);
    // Character by character: the block's text may be a paragraph of tens of MB, and a cursor would ask
    // a segmented paragraph's own layout for its lines.
    const QTextDocument *doc = document();
    QTextBlock b = doc->findBlock(toDocPos(int(from)));
    qsizetype p = qsizetype(b.position()) + b.blockNumber(); // where the block starts in Text()
    QString out;
    out.reserve(to - from);
    const auto keep = [&](qsizetype at, QChar c) {
        if (at >= from && at < to)
            out += c;
    };
    for (; b.isValid() && p < to; b = b.next()) {
        const int length = b.length() - 1;
        for (qsizetype k = qMax<qsizetype>(from - p, 0); k < length && p + k < to; ++k) {
            const char16_t u = doc->characterAt(b.position() + int(k)).unicode();
            out += u == 0x2028 ? QChar(0x0B) : u == 0x00A0 ? QChar(u' ') : QChar(u); // as in Text()
        }
        keep(p + length, QLatin1Char('\r'));
        keep(p + length + 1, QLatin1Char('\n'));
        p += length + 2;
    }
    return out;
}

void RichTextBox::setText(const QString &text)
{
    // The caret stays at the start while the text goes in: at the end it would have the whole of a long
    // last paragraph laid out for its place.
    QTextCursor here(document());
    here.setKeepPositionOnInsert(true);
    setTextCursor(here);
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    const QTextCharFormat fmt = currentCharFormat();
    c.beginEditBlock();
    c.removeSelectedText();
    c.insertText(fromCrLf(text), fmt);
    c.endEditBlock();
    QTextCursor start(document());
    setTextCursor(start);
}

RichTextBox::TextSetup RichTextBox::textSetup() const
{
    return {document()->defaultFont(), currentCharFormat(), document()->documentMargin()};
}

RichTextBox::PreparedText RichTextBox::prepareText(const QString &text, const TextSetup &setup,
                                                   QThread *owner)
{
    return prepare(setup, owner, [&](QTextDocument *doc) { return fillDocument(doc, text, setup.format); });
}

RichTextBox::PreparedText RichTextBox::prepareTextFile(QByteArray bytes, const TextSetup &setup,
                                                       QThread *owner)
{
    return prepare(setup, owner, [&](QTextDocument *doc) {
        return fillDocumentFromFile(doc, std::move(bytes), setup.format);
    });
}

RichTextBox::PreparedText RichTextBox::prepare(const TextSetup &setup, QThread *owner,
                                               const std::function<QString(QTextDocument *)> &fill)
{
    // A document without a layout (or with a field layout not measured yet) touches no font: it can be
    // filled in any thread.
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(setup.font);
    doc->setDocumentMargin(setup.margin);
    // The document's paragraphs are the text's line breaks, so its Text() comes with it.
    QString text = fill(doc.get());
    // The format typed at the start, as after setPlainText.
    QTextCursor c(doc.get());
    c.setBlockCharFormat(setup.format);
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    doc->setDocumentLayout(new FieldLayout(doc.get(), false));
    doc->moveToThread(owner);
    return {std::move(doc), std::move(text)};
}

void RichTextBox::showPreparedText(PreparedText prepared)
{
    QTextDocument *old = document();
    // A document shown earlier is ours to delete; the editor deletes its own first document itself.
    const bool oldIsOurs = old->parent() == this;
    disconnect(old, nullptr, this, nullptr);
    // The field owns the document from now on and deletes it with the next one.
    QTextDocument *doc = prepared.document.release();
    doc->setParent(this);
    // Laid out for the field's width from the start.
    doc->setPageSize(old->pageSize());
    doc->setDefaultTextOption(old->defaultTextOption());
    auto *layout = qobject_cast<FieldLayout *>(doc->documentLayout());
    if (layout)
        layout->measure();
    else
        doc->setDocumentLayout(new FieldLayout(doc));
    setDocument(doc);
    connectDocument();
    setCursorWidth(m_caret.isNull() ? 1 : 0);
    if (oldIsOurs)
        old->deleteLater();
    m_text = prepared.text;
    m_textValid = true;
    emit Change();
}

int RichTextBox::toCrLfPos(int docPos) const
{
    const QTextBlock block = document()->findBlock(docPos);
    if (!block.isValid()) {
        const QTextBlock last = document()->lastBlock();
        return last.position() + last.length() - 1 + last.blockNumber();
    }
    return docPos + block.blockNumber();
}

int RichTextBox::toDocPos(int crlfPos) const
{
    if (crlfPos <= 0)
        return 0;
    const QTextDocument *doc = document();
    // The block b starts at CR LF position position(b) + b: binary search for the last start <= pos.
    int lo = 0, hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        const QTextBlock b = doc->findBlockByNumber(mid);
        if (b.position() + mid <= crlfPos)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    const int inBlock = crlfPos - (block.position() + lo);
    const int textLen = block.length() - 1; // without the paragraph separator
    return block.position() + qMin(inBlock, textLen);
}

int RichTextBox::SelStart() const
{
    return toCrLfPos(textCursor().selectionStart());
}

void RichTextBox::setSelStart(int pos)
{
    QTextCursor c = textCursor();
    const int max = document()->characterCount() - 1;
    const int to = qBound(0, toDocPos(pos), max);
    // Positions only, as the reading modes move the caret: a paragraph of millions of characters keeps
    // its text from Qt's cursor code.
    const SegmentedTextHidden hidden(document(), {c.position(), c.anchor(), to});
    c.setPosition(to);
    setTextCursor(c);
}

int RichTextBox::SelLength() const
{
    const QTextCursor c = textCursor();
    return toCrLfPos(c.selectionEnd()) - toCrLfPos(c.selectionStart());
}

void RichTextBox::setSelLength(int length)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    const int max = document()->characterCount() - 1;
    const int end = qBound(0, toDocPos(toCrLfPos(start) + qMax(0, length)), max);
    const SegmentedTextHidden hidden(document(), {c.position(), c.anchor(), end});
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString RichTextBox::SelText() const
{
    // selectedText keeps paragraph (U+2029) and soft (U+2028) breaks apart.
    return toCrLf(textCursor().selectedText());
}

void RichTextBox::setSelText(const QString &text)
{
    QTextCursor c = textCursor();
    const SegmentedTextHidden hidden(document(), {c.position(), c.anchor()});
    c.insertText(fromCrLf(text));
    setTextCursor(c);
}

int RichTextBox::GetLineFromChar(int pos) const
{
    const auto *layout = qobject_cast<const FieldLayout *>(document()->documentLayout());
    return layout ? int(layout->lineNumber(toDocPos(pos))) : 0;
}

#define VK_FMT_ACCESS(Getter, Setter, Type, read, write)                                                     \
    Type RichTextBox::Getter() const                                                                         \
    {                                                                                                        \
        return read;                                                                                         \
    }                                                                                                        \
    void RichTextBox::Setter(Type v)                                                                         \
    {                                                                                                        \
        QTextCharFormat f;                                                                                   \
        write;                                                                                               \
        mergeCurrentCharFormat(f);                                                                           \
    }

QString RichTextBox::SelFontName() const
{
    const QStringList fam = currentCharFormat().fontFamilies().toStringList();
    return fam.isEmpty() ? currentFont().family() : fam.first();
}
void RichTextBox::setSelFontName(const QString &name)
{
    QTextCharFormat f;
    f.setFontFamilies({name});
    mergeCurrentCharFormat(f);
}
double RichTextBox::SelFontSize() const
{
    const double p = currentCharFormat().fontPointSize();
    return p > 0 ? p : currentFont().pointSizeF();
}
VK_FMT_ACCESS(SelBold, setSelBold, bool, currentCharFormat().fontWeight() >= QFont::Bold,
              f.setFontWeight(v ? QFont::Bold : QFont::Normal))
VK_FMT_ACCESS(SelItalic, setSelItalic, bool, currentCharFormat().fontItalic(), f.setFontItalic(v))
VK_FMT_ACCESS(SelUnderline, setSelUnderline, bool, currentCharFormat().fontUnderline(), f.setFontUnderline(v))
VK_FMT_ACCESS(SelStrikeThru, setSelStrikeThru, bool, currentCharFormat().fontStrikeOut(),
              f.setFontStrikeOut(v))
#undef VK_FMT_ACCESS

void RichTextBox::setSelFontSize(double points)
{
    if (points <= 0)
        return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeCurrentCharFormat(f);
}

QColor RichTextBox::SelColor() const
{
    const QTextCharFormat f = currentCharFormat();
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color()
                                                       : palette().color(QPalette::Text);
}

void RichTextBox::setSelColor(const QColor &colour)
{
    QTextCharFormat f;
    f.setForeground(colour);
    mergeCurrentCharFormat(f);
}

QColor RichTextBox::BackColor() const
{
    return palette().color(QPalette::Base);
}

void RichTextBox::setBackColor(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    setPalette(p);
    // The viewport paints the background. Once a style sheet of the surrounding frame has polished it, it
    // holds a palette of its own and no longer inherits the field's.
    QPalette v = viewport()->palette();
    v.setColor(QPalette::Base, colour);
    viewport()->setPalette(v);
}

bool RichTextBox::LoadFile(const QString &path, FileType type, QString *error)
{
    QTextDocument loaded;
    loaded.setDefaultFont(document()->defaultFont());
    if (!loadDocumentFile(&loaded, path, type == rtfRTF ? DocFileMode::Rtf : DocFileMode::Text, error))
        return false;
    // Replace the content through a cursor so that undo and the Change event behave as for typing.
    QTextCursor c(document());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    if (type == rtfRTF)
        c.insertFragment(QTextDocumentFragment(&loaded));
    else
        c.insertText(loaded.toPlainText(), currentCharFormat());
    c.endEditBlock();
    setTextCursor(QTextCursor(document()));
    return true;
}

bool RichTextBox::SaveFile(const QString &path, FileType type, QString *error) const
{
    RtfWriteOptions opt;
    opt.background = BackColor();
    return saveDocumentFile(document(), path, type == rtfRTF ? DocFileMode::Rtf : DocFileMode::Text, error,
                            opt);
}

void RichTextBox::setCaretPicture(const QPixmap &picture)
{
    m_caret = picture;
    {
        // Qt repaints the caret where it finds it.
        const QTextCursor c = textCursor();
        const SegmentedTextHidden hidden(document(), {c.position(), c.anchor()});
        setCursorWidth(m_caret.isNull() ? 1 : 0);
    }
    viewport()->update();
}

void RichTextBox::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    if (m_caret.isNull() || !hasFocus() || textCursor().hasSelection())
        return;
    const QRect r = caretRect();
    QPainter p(viewport());
    p.drawPixmap(r.left(), r.top() + (r.height() - m_caret.height()) / 2, m_caret);
}

void RichTextBox::mousePressEvent(QMouseEvent *event)
{
    {
        // A plain click places the caret by position (Shift extends a selection by words after a
        // double click).
        std::optional<SegmentedTextHidden> hidden;
        if (event->modifiers() == Qt::NoModifier) {
            const QTextCursor c = textCursor();
            hidden.emplace(document(),
                           std::initializer_list<int>{c.position(), c.anchor(), positionAt(event)});
        }
        QTextEdit::mousePressEvent(event);
    }
    m_pressed = true;
    emit MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void RichTextBox::mouseReleaseEvent(QMouseEvent *event)
{
    {
        const QTextCursor c = textCursor();
        const SegmentedTextHidden hidden(document(), {c.position(), c.anchor()});
        QTextEdit::mouseReleaseEvent(event);
    }
    m_wordDrag = false;
    if (m_pressed && event->button() == Qt::LeftButton)
        emit Click();
    m_pressed = false;
}

void RichTextBox::mouseMoveEvent(QMouseEvent *event)
{
    {
        std::optional<SegmentedTextHidden> hidden;
        if ((event->buttons() & Qt::LeftButton) && !m_wordDrag) {
            const QTextCursor c = textCursor();
            hidden.emplace(document(),
                           std::initializer_list<int>{c.position(), c.anchor(), positionAt(event)});
        }
        QTextEdit::mouseMoveEvent(event);
    }
    emit MouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
}

void RichTextBox::scrollContentsBy(int dx, int dy)
{
    QTextEdit::scrollContentsBy(dx, dy);
    auto *layout = qobject_cast<FieldLayout *>(document()->documentLayout());
    if (!layout || dy == 0 || m_anchoring)
        return;
    // Paragraphs coming into view are laid out before they are drawn. When the one at the top was
    // taller or shorter than estimated, everything below it moved: the view follows, so the text on
    // the screen stays where it was.
    m_anchoring = true;
    QScrollBar *bar = verticalScrollBar();
    const int value = bar->value();
    const double grown = layout->prepareView(value, value + viewport()->height());
    if (qRound(grown) != 0) {
        // Through the scroll bar's signal, so the scroll area keeps count of the offset; the pixels it
        // moves are painted anew.
        bar->setValue(value + qRound(grown));
        viewport()->update();
    }
    m_anchoring = false;
}

void RichTextBox::insertFromMimeData(const QMimeData *source)
{
    // Only plain text is ever pasted into the field.
    if (source && source->hasText()) {
        QTextCursor c = textCursor();
        const SegmentedTextHidden hidden(document(), {c.position(), c.anchor()});
        c.insertText(source->text());
    }
}

void RichTextBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int at = positionAt(event);
    const QTextBlock block = document()->findBlock(at);
    if (event->button() == Qt::LeftButton && block.isValid() && FieldLayout::isSegmented(block)) {
        // Qt finds the word from its own lines of the paragraph, which a segmented one has not: the word
        // Qt would select is found in the text around the click.
        const auto [from, to] = paragraphWordAt(block, at);
        QTextCursor c = textCursor();
        const SegmentedTextHidden hidden(document(), {c.position(), c.anchor(), at});
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        setTextCursor(c);
        event->accept();
        return;
    }
    m_wordDrag = true;
    QTextEdit::mouseDoubleClickEvent(event);
}

int RichTextBox::positionAt(const QMouseEvent *event) const
{
    // From the layout: a cursor placed there would ask Qt's layout of the paragraph for its line.
    const QPointF at =
        event->position() + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return document()->documentLayout()->hitTest(at, Qt::FuzzyHit);
}

} // namespace vk
