// Large and oddly shaped texts in the Maxi window (its field font "Times New Roman" resolves to Nimbus
// Roman where fonts-urw-base35 is installed): opening 50 MB of German text and one paragraph
// of 800 KB and 3200 KB without a break opportunity, each up to the first paint; Ctrl+End right after
// the 50 MB text opened; and the longest stretch without event handling from the start of an import
// until a second after it, for the 50 MB text and for one paragraph of 48 MB with blanks; a page down
// inside the long paragraph; keys typed in the middle of the 48 MB paragraph and of an ordinary
// paragraph of the 50 MB text; there too a blank typed after a word and a click on a word, each read
// aloud by the echo, and Enter splitting the paragraph and the Backspace joining it again. (100 MB are
// opened in a fresh process of their own, bench_textopen, so its memory can be measured.)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <random>

#include "reading/satzlesen.h"

#include "benchdocs.h"

using namespace vk;

int main(int argc, char **argv)
{
    DocumentBench bench(argc, argv);
    QTemporaryDir &data = bench.data;
    frmLesen *w = showMaxiWindow();
    RichTextBox *field = w->txtAnzeige;
    // The family the imported text is drawn in: the format it carries (the field's own, e.g. "Times New
    // Roman"), completed by the document's default font and resolved to an installed font.
    auto shownFamily = [field] {
        QTextCursor c(field->document());
        c.movePosition(QTextCursor::NextCharacter); // the format of the first character
        return QFontInfo(c.charFormat().font().resolve(field->document()->defaultFont())).family();
    };

    EventGaps gaps;
    // Each open starts from an empty field.
    auto open = [&](const QString &path, qint64 *gap) {
        field->setText(QString());
        QApplication::processEvents();
        return openTimed(w, gaps, path, gap);
    };
    // The longest stretch without event handling from the first key typed in the middle until a second
    // after the last (the caret blinks) goes to `gap`.
    auto typeKeysInMiddle = [&](qint64 *gap) {
        const double key = typeInMiddle(field, &gaps);
        waitFor([] { return false; }, 1000);
        *gap = gaps.stop();
        return key;
    };

    bool echoHeard = true;
    // A blank typed after two letters in the middle of the text, through the window's handlers (the
    // word echo reads "ab" aloud) up to the paint.
    auto echoBlank = [&] {
        field->setFocus();
        field->setSelStart(int(field->TextLength() / 2));
        QList<double> keys;
        for (int i = 0; i < 7; ++i) {
            typeKey(field, Qt::Key_A, QStringLiteral("a"));
            typeKey(field, Qt::Key_B, QStringLiteral("b"));
            field->viewport()->repaint();
            QApplication::processEvents();
            w->satzlesen->Getippte_Zeile.clear();
            QElapsedTimer t;
            t.start();
            typeKey(field, Qt::Key_Space, QStringLiteral(" "));
            field->viewport()->repaint();
            keys << t.nsecsElapsed() / 1e6;
            echoHeard = echoHeard && w->satzlesen->Getippte_Zeile.endsWith(QStringLiteral("ab"));
            stopSpeech(w);
        }
        return median(keys);
    };
    // A click on a word in the middle of the view (the echo reads it aloud), from the press up to the
    // paint; each click a little further right, so each reads anew.
    auto clickWord = [&] {
        field->setFocus();
        QList<double> clicks;
        const QPoint middle = field->viewport()->rect().center();
        for (int i = 0; i < 7; ++i) {
            const QPointF at(middle.x() - 150 + 45 * i, middle.y());
            w->satzlesen->Getippte_Zeile.clear();
            QElapsedTimer t;
            t.start();
            QMouseEvent press(QEvent::MouseButtonPress, at, field->viewport()->mapToGlobal(at),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field->viewport(), &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, field->viewport()->mapToGlobal(at),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(field->viewport(), &release);
            field->viewport()->repaint();
            clicks << t.nsecsElapsed() / 1e6;
            echoHeard = echoHeard && !w->satzlesen->Getippte_Zeile.isEmpty();
            stopSpeech(w);
        }
        return median(clicks);
    };

    const QString x800 = data.filePath("x800.txt");
    writeFile(x800, QByteArray(800 * 1024, 'x'));
    const QString x3200 = data.filePath("x3200.txt");
    writeFile(x3200, QByteArray(3200 * 1024, 'x'));
    QList<double> one800, one3200, scroll3200;
    for (int i = 0; i < 3; ++i) {
        one800 << open(x800, nullptr);
        one3200 << open(x3200, nullptr);
        // A page down inside the long paragraph, up to the paint.
        QElapsedTimer t;
        t.start();
        field->verticalScrollBar()->setValue(field->verticalScrollBar()->value() +
                                             field->viewport()->height());
        field->viewport()->repaint();
        scroll3200 << t.nsecsElapsed() / 1e6;
    }
    QFile::remove(x800);
    QFile::remove(x3200);

    // One paragraph of 48 MB with blanks: the longest stretch without event handling while it opens.
    const QString oneLine = data.filePath("einzeile.txt");
    writeFile(oneLine, QByteArray("wort ").repeated(10 * 1000 * 1000));
    qint64 gapOne = 0;
    const double openOne = open(oneLine, &gapOne);
    qint64 gapTypingOne = 0;
    const double keyOne = typeKeysInMiddle(&gapTypingOne);
    const double echoOne = echoBlank();
    const double clickOne = clickWord();
    double joinOne = 0;
    const double enterOne = splitAndJoin(w, &joinOne);
    QFile::remove(oneLine);

    const QString fifty = data.filePath("fuenfzig.txt");
    writeFile(fifty, germanWords(50 * 1000 * 1000));
    qint64 gap50 = 0;
    QList<double> endKey;
    double open50 = 0;
    QString fieldFont;
    for (int i = 0; i < 3; ++i) {
        qint64 gap = 0;
        open50 = open(fifty, &gap);
        if (i == 0)
            fieldFont = shownFamily();
        gap50 = std::max(gap50, gap);
        field->setFocus();
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(field, &release);
        field->viewport()->repaint();
        endKey << t.nsecsElapsed() / 1e6;
    }
    const qsizetype chars50 = field->Text().size();
    qint64 gapTyping50 = 0;
    const double key50 = typeKeysInMiddle(&gapTyping50);
    const double echo50 = echoBlank();
    const double click50 = clickWord();
    double join50 = 0;
    const double enter50 = splitAndJoin(w, &join50);
    QFile::remove(fifty);

    std::printf("field_font: %s\n", qPrintable(fieldFont));
    std::printf("import_one_paragraph_800kb_ms: %.1f ms\n", median(one800));
    std::printf("import_one_paragraph_3200kb_ms: %.1f ms\n", median(one3200));
    std::printf("import_one_paragraph_growth: %.2f x\n", median(one3200) / median(one800));
    std::printf("scroll_one_paragraph_3200kb_ms: %.1f ms\n", median(scroll3200));
    std::printf("import_one_paragraph_48mb_to_first_paint_ms: %.1f ms\n", openOne);
    std::printf("import_one_paragraph_48mb_longest_event_gap_ms: %lld ms\n", (long long)gapOne);
    std::printf("keystroke_huge_paragraph_ms: %.1f ms\n", keyOne);
    std::printf("keystroke_ordinary_paragraph_ms: %.1f ms\n", key50);
    std::printf("keystroke_huge_paragraph_longest_event_gap_ms: %lld ms\n", (long long)gapTypingOne);
    std::printf("keystroke_ordinary_paragraph_longest_event_gap_ms: %lld ms\n", (long long)gapTyping50);
    std::printf("echo_blank_huge_paragraph_ms: %.1f ms\n", echoOne);
    std::printf("echo_blank_ordinary_paragraph_ms: %.1f ms\n", echo50);
    std::printf("echo_click_huge_paragraph_ms: %.1f ms\n", clickOne);
    std::printf("echo_click_ordinary_paragraph_ms: %.1f ms\n", click50);
    std::printf("enter_huge_paragraph_ms: %.1f ms\n", enterOne);
    std::printf("enter_ordinary_paragraph_ms: %.1f ms\n", enter50);
    std::printf("join_huge_paragraph_ms: %.1f ms\n", joinOne);
    std::printf("join_ordinary_paragraph_ms: %.1f ms\n", join50);
    if (!echoHeard)
        std::printf("echo_missing: the echo did not read a typed or clicked word\n");
    std::printf("import_text_50mb_to_first_paint_ms: %.1f ms\n", open50);
    std::printf("import_text_50mb_chars: %lld chars\n", (long long)chars50);
    std::printf("large_text_end_key_ms: %.1f ms\n", median(endKey));
    std::printf("import_longest_event_gap_ms: %lld ms\n", (long long)gap50);
    bench.printMessages();
    w->ALLES_STOP();
    delete w;
    return 0;
}
