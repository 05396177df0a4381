// libFuzzer target for the text field and its layout; built and run by scripts/fuzz-field.sh.
// An input is a document to start from and a sequence of keys, clicks, caret moves and width changes. The
// field (offscreen) gets them all; a plain QTextEdit gets the edits at the same caret. After every step:
// the field's text is the plain field's, the caret is inside the document, the caret's line number is
// below the line count, and the layout's hit test at the caret finds a position in the document.
#include "platform/field/fieldlayout.h"
#include "platform/field/richtextbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

[[noreturn]] void fail(const char *what, qint64 a = 0, qint64 b = 0)
{
    std::fprintf(stderr, "fuzz_field: %s (%lld, %lld)\n", what, static_cast<long long>(a),
                 static_cast<long long>(b));
    std::abort();
}

// The input, read byte by byte; zeros once it is used up.
struct Input {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    bool done() const { return at >= size; }
    int byte() { return at < size ? data[at++] : 0; }
    int number(int below) { return below <= 1 ? 0 : (byte() << 8 | byte()) % below; }
};

const char16_t kLetters[] = u"aeinrstWMil .,-\u00e4\u00a0\t";

QString startText(Input &in)
{
    static const QString words = QStringLiteral("Ein Satz mit Worten, der weiterläuft und umbricht. ");
    switch (in.byte() % 6) {
    case 0: { // a few short paragraphs from the input
        QString text;
        const int n = 1 + in.byte() % 6;
        for (int i = 0; i < n; ++i)
            text += words.left(in.byte() % words.size()) + QStringLiteral("\n");
        return text;
    }
    case 1: // one paragraph of a thousand characters
        return words.repeated(20);
    case 2: // many paragraphs: those out of view are estimated
        return (words.repeated(1 + in.byte() % 8) + QStringLiteral("\n")).repeated(20 + in.byte() * 2);
    case 3: // a long run without a break opportunity between words
        return QStringLiteral("Anfang ") + QString(3000 + in.byte() * 20, QLatin1Char('x')) +
               QStringLiteral(" Ende\nzwei");
    case 4: // a paragraph laid out in segments
        return QStringLiteral("Kopf\n") + words.repeated(22000) + QStringLiteral("\nFuss");
    default: // a paragraph cut where its lines start
        return QStringLiteral("Kopf\n") + words.repeated(1300 + in.byte()) + QStringLiteral("\nFuss");
    }
}

QFont startFont(Input &in)
{
    static const std::pair<const char *, double> fonts[] = {{"DejaVu Sans", 10},
                                                            {"Nimbus Roman", 20},
                                                            {"DejaVu Serif", 20},
                                                            {"Nimbus Mono PS", 14},
                                                            {"Nimbus Sans", 7}};
    const auto &[family, points] = fonts[in.byte() % 5];
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    return f;
}

void mirrorCaret(const vk::RichTextBox &box, QTextEdit &plain)
{
    const QTextCursor from = box.textCursor();
    QTextCursor c = plain.textCursor();
    c.setPosition(from.anchor());
    c.setPosition(from.position(), QTextCursor::KeepAnchor);
    plain.setTextCursor(c);
}

void check(vk::RichTextBox &box, QTextEdit &plain, int step)
{
    QTextDocument *doc = box.document();
    if (doc->characterCount() != plain.document()->characterCount())
        fail("length differs from Qt's field", doc->characterCount(), plain.document()->characterCount());
    if (doc->toPlainText() != plain.toPlainText())
        fail("text differs from Qt's field", step);
    const int pos = box.textCursor().position();
    const int last = doc->characterCount() - 1;
    if (pos < 0 || pos > last || box.textCursor().anchor() < 0 || box.textCursor().anchor() > last)
        fail("caret outside the document", pos, last);
    auto *layout = qobject_cast<vk::FieldLayout *>(doc->documentLayout());
    if (!layout)
        fail("the field lost its layout");
    const qint64 line = layout->lineNumber(pos);
    if (line < 0 || line >= layout->lineCount())
        fail("caret's line outside the line count", line, layout->lineCount());
    const int crlfLine = box.GetLineFromChar(box.SelStart());
    if (crlfLine < 0 || crlfLine >= layout->lineCount())
        fail("GetLineFromChar outside the line count", crlfLine, layout->lineCount());
    const QPointF centre = box.caretRect().center() +
                           QPointF(box.horizontalScrollBar()->value(), box.verticalScrollBar()->value());
    const int hit = layout->hitTest(centre, Qt::FuzzyHit);
    if (hit < 0 || hit > last)
        fail("hit test at the caret outside the document", hit, last);
    const int inside = layout->hitTest(layout->caretRect(box.textCursor().position()).center(), Qt::FuzzyHit);
    if (inside < 0 || inside > doc->characterCount() - 1)
        fail("hit test at the caret's place outside the document", inside, doc->characterCount() - 1);
}

qint64 g_fieldMs = 0, g_plainMs = 0; // the last key's time in each field

// A key for both fields: the plain one gets it at the field's caret, then the texts must agree.
void editKey(vk::RichTextBox &box, QTextEdit &plain, Qt::Key key, Qt::KeyboardModifiers mods = {},
             const QString &text = QString())
{
    mirrorCaret(box, plain);
    QElapsedTimer clock;
    clock.start();
    if (text.isEmpty()) {
        QTest::keyClick(&box, key, mods);
        g_fieldMs = clock.restart();
        QTest::keyClick(&plain, key, mods);
    } else {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QKeyEvent pressPlain(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(&box, &press);
        g_fieldMs = clock.restart();
        QApplication::sendEvent(&plain, &pressPlain);
    }
    g_plainMs = clock.elapsed();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt tears its input devices down after static objects at exit.
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in{data, size};
    const QString text = startText(in);
    vk::RichTextBox box;
    QTextEdit plain; // never shown: only its editing is compared
    const QFont font = startFont(in);
    box.document()->setDefaultFont(font);
    plain.document()->setDefaultFont(font);
    box.resize(60 + in.byte() * 4, 300);
    plain.resize(box.size());
    box.show();
    box.setFocus();
    box.setText(text);
    plain.setPlainText(box.document()->toPlainText());
    box.document()->clearUndoRedoStacks(); // as setPlainText leaves them
    check(box, plain, -1);

    for (int step = 0; !in.done() && step < 200; ++step) {
        g_fieldMs = g_plainMs = 0;
        const int op = in.byte();
        const Qt::KeyboardModifiers shift = (op & 0x80) ? Qt::ShiftModifier : Qt::NoModifier;
        switch (op % 16) {
        case 0:
        case 1:
        case 2: {
            const QChar c = kLetters[in.byte() % (std::size(kLetters) - 1)];
            editKey(box, plain, Qt::Key_A, {}, QString(c));
            break;
        }
        case 3:
            editKey(box, plain, Qt::Key_Return);
            break;
        case 4:
            editKey(box, plain, Qt::Key_Backspace);
            break;
        case 5:
            editKey(box, plain, Qt::Key_Delete);
            break;
        case 6: { // caret moves; the plain field follows the field's caret
            static const Qt::Key moves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                                            Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown};
            const int m = in.byte();
            const Qt::KeyboardModifiers ctrl = (m & 0x10) ? Qt::ControlModifier : Qt::NoModifier;
            QTest::keyClick(&box, moves[m % 8], ctrl | shift);
            break;
        }
        case 7:
            editKey(box, plain, Qt::Key_Z, Qt::ControlModifier | shift); // undo, redo with Shift
            break;
        case 8: // the window changes the field's size
            box.resize(40 + in.byte() * 4, op & 0x80 ? 100 + in.byte() * 5 : box.height());
            break;
        case 9: { // a click (with Shift: extends the selection)
            const QPoint p(in.number(box.viewport()->width()), in.number(box.viewport()->height()));
            QTest::mouseClick(box.viewport(), Qt::LeftButton, shift, p);
            break;
        }
        case 10: { // the program puts the caret somewhere
            const int to = in.number(box.document()->characterCount());
            QTextCursor c = box.textCursor();
            c.setPosition(to, shift && to % 4 == 0 ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
            box.setTextCursor(c);
            break;
        }
        case 11:
            box.viewport()->repaint();
            break;
        case 12:
            QCoreApplication::processEvents();
            break;
        case 13: // a word typed at once
            editKey(box, plain, Qt::Key_W, {}, QStringLiteral("Wort "));
            break;
        case 14: // a word selected, seldom everything
            if (in.byte() % 8 == 0)
                editKey(box, plain, Qt::Key_A, Qt::ControlModifier);
            else
                QTest::keyClick(&box, shift ? Qt::Key_Left : Qt::Key_Right,
                                Qt::ControlModifier | Qt::ShiftModifier);
            break;
        default:
            box.verticalScrollBar()->setValue(in.number(box.verticalScrollBar()->maximum() + 1));
            break;
        }
        check(box, plain, step);
        if (qEnvironmentVariableIsSet("FUZZ_FIELD_VERBOSE"))
            std::fprintf(
                stderr,
                "step %d: op %d, %d characters, caret %d, width %d, height %d, key %lld ms (Qt %lld ms)\n",
                step, op % 16, box.document()->characterCount(), box.textCursor().position(), box.width(),
                box.height(), static_cast<long long>(g_fieldMs), static_cast<long long>(g_plainMs));
    }
    return 0;
}
