// Typing inside one long paragraph that the field still lays out as one (200 KB, 800 KB and 1 MB of
// words, and 800 KB of "x" without a break opportunity) in the Maxi window: letters and Backspaces in the
// middle of the paragraph, each up to its paint; Enter splitting the paragraph and the Backspace joining
// it again; and the longest stretch without event handling while ten keys are typed 50 ms apart, from
// the first key until the field has settled. The same keys in an ordinary paragraph of a text of
// ordinary paragraphs are the measure the long paragraph is held to.
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <cstdio>

#include "benchdocs.h"

using namespace vk;

int main(int argc, char **argv)
{
    DocumentBench bench(argc, argv);
    frmLesen *w = showMaxiWindow();
    RichTextBox *field = w->txtAnzeige;
    EventGaps gaps;

    auto open = [&](const QString &name, const QByteArray &bytes) {
        const QString path = bench.data.filePath(name);
        writeFile(path, bytes);
        field->setText(QString());
        QApplication::processEvents();
        w->filDatei->setFileName(path);
        w->Datei_oeffnen();
        field->viewport()->repaint();
        waitFor([] { return false; }, 300);
        QFile::remove(path);
    };

    // Ten keys (letters, a Backspace, a Return) posted 50 ms apart as a typist would, handled and painted
    // by the event loop: the longest stretch it did not turn, until a quarter second after the last.
    auto typeAtPace = [&] {
        field->setFocus();
        field->setSelStart(int(field->TextLength() / 2));
        field->viewport()->repaint();
        QApplication::processEvents();
        const Qt::Key keys[] = {Qt::Key_A,      Qt::Key_B, Qt::Key_C, Qt::Key_Backspace, Qt::Key_D,
                                Qt::Key_Return, Qt::Key_E, Qt::Key_F, Qt::Key_Backspace, Qt::Key_G};
        int sent = 0;
        QTimer pace;
        pace.setInterval(50);
        QObject::connect(&pace, &QTimer::timeout, field, [&] {
            if (sent == 10)
                return;
            const Qt::Key key = keys[sent++];
            const QString text = key == Qt::Key_Backspace ? QString()
                                 : key == Qt::Key_Return  ? QStringLiteral("\r")
                                                          : QString(QChar(u'a' + (key - Qt::Key_A)));
            QApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
            QApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
        });
        gaps.start();
        pace.start();
        waitFor([&] { return sent == 10; }, 10000);
        pace.stop();
        waitFor([] { return false; }, 250);
        const qint64 gap = gaps.stop();
        stopSpeech(w);
        return gap;
    };

    struct Result {
        double key = 0, enter = 0, join = 0;
        qint64 gap = 0;
    };
    auto measure = [&](const QString &name, const QByteArray &bytes) {
        open(name, bytes);
        Result r;
        r.key = typeInMiddle(field, nullptr);
        stopSpeech(w);
        r.enter = splitAndJoin(w, &r.join);
        r.gap = typeAtPace();
        return r;
    };

    const Result ordinary = measure(QStringLiteral("ordinary.txt"), germanWords(2 * 1000 * 1000));
    const Result w200 = measure(QStringLiteral("w200.txt"), QByteArray("wort ").repeated(200 * 1024 / 5));
    const Result w800 = measure(QStringLiteral("w800.txt"), QByteArray("wort ").repeated(800 * 1024 / 5));
    const Result w1m = measure(QStringLiteral("w1m.txt"), QByteArray("wort ").repeated(1024 * 1024 / 5));
    const Result x800 = measure(QStringLiteral("x800.txt"), QByteArray(800 * 1024, 'x'));
    field->setText(QString());

    std::printf("keystroke_ordinary_paragraph_2mb_text_ms: %.1f ms\n", ordinary.key);
    std::printf("enter_ordinary_paragraph_2mb_text_ms: %.1f ms\n", ordinary.enter);
    std::printf("join_ordinary_paragraph_2mb_text_ms: %.1f ms\n", ordinary.join);
    std::printf("typing_ordinary_paragraph_2mb_text_longest_gap_ms: %lld ms\n", (long long)ordinary.gap);
    const auto print = [](const char *size, const Result &r) {
        std::printf("keystroke_one_paragraph_%s_ms: %.1f ms\n", size, r.key);
        std::printf("enter_one_paragraph_%s_ms: %.1f ms\n", size, r.enter);
        std::printf("join_one_paragraph_%s_ms: %.1f ms\n", size, r.join);
        std::printf("typing_one_paragraph_%s_longest_gap_ms: %lld ms\n", size, (long long)r.gap);
    };
    print("200kb", w200);
    print("800kb", w800);
    print("1mb", w1m);
    print("800kb_unbroken", x800);
    std::printf("keystroke_one_paragraph_800kb_vs_ordinary: %.2f x\n", w800.key / ordinary.key);
    bench.printMessages();
    w->ALLES_STOP();
    delete w;
    return 0;
}
