#include <QtTest>

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <random>

#include "fieldwarnings.h"
#include "platform/field/documentfill.h"
#include "platform/fileread.h"
#include "platform/textcodec/textdecoding.h"

using namespace vk;

// A large text is cut into pieces that are decoded on several threads and put into the document in
// order. Whatever falls on a cut (a character of two UTF-16 units or several UTF-8 bytes, CR LF, a mark
// that starts a piece) must come out as the whole text decoded in one go would.
class TestDocumentFill : public QObject
{
    Q_OBJECT
private slots:
    void init() { failOnFieldWarnings(); }
    void textIsFilledAsOneInsert_data();
    void textIsFilledAsOneInsert();
    void fileBytesAreDecodedAsAWhole_data();
    void fileBytesAreDecodedAsAWhole();
    void randomFilesInTinyPiecesAreDecodedAsAWhole_data();
    void randomFilesInTinyPiecesAreDecodedAsAWhole();
    void fileIsReadWhole_data();
    void fileIsReadWhole();
};

namespace
{

QTextCharFormat fieldFormat()
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Times New Roman")});
    f.setFontPointSize(14);
    f.setForeground(Qt::darkBlue);
    return f;
}

// The document's form, the slow way: every paragraph end one LF.
QString lfForm(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    for (const char16_t c : {char16_t(0x2029), char16_t(0xFDD0), char16_t(0xFDD1)})
        s.replace(QChar(c), u'\n');
    return s;
}

// The field's text, the slow way.
QString crLfForm(QString lf)
{
    lf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    lf.replace(QChar(0x2028), QChar(0x0B));
    lf.replace(QChar(0x00A0), u' ');
    return lf;
}

// Fills a new document as the field does and checks it against `expected` (any line ends).
void checkFilled(const std::function<QString(QTextDocument *)> &fill, const QString &expected)
{
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    const QFont font(QStringLiteral("DejaVu Sans"), 17);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(9);
    const QString text = fill(&doc);
    // What the field set before (a file read again in another code page starts over) stays.
    QCOMPARE(doc.defaultFont(), font);
    QCOMPARE(doc.documentMargin(), 9.0);
    const QString lf = lfForm(expected);
    QCOMPARE(doc.blockCount(), int(lf.count(u'\n')) + 1);
    QString raw = lf;
    raw.replace(u'\n', QChar(0x2029));
    QVERIFY2(doc.toRawText() == raw, "the document holds another text");
    QVERIFY2(text == crLfForm(lf), "the field's text differs from the document's");
    // Every character in the field's format, with the paragraphs Qt's own insert makes.
    const QTextCharFormat format = fieldFormat();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // (The first paragraph's own format is the document's, which the field sets itself.)
        if (b != doc.begin())
            QCOMPARE(b.charFormat().foreground(), format.foreground());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QCOMPARE(it.fragment().charFormat().fontPointSize(), 14.0);
            QCOMPARE(it.fragment().charFormat().foreground(), format.foreground());
        }
    }
    QTextDocument reference;
    QTextCursor(&reference).insertText(lf, format);
    QCOMPARE(doc.blockCount(), reference.blockCount());
    QCOMPARE(doc.characterCount(), reference.characterCount());
}

// Lines of varied length and line ends, with umlauts, a character beyond the BMP and marks Qt treats
// as paragraph ends, about `size` characters in all.
QString mixedLines(qsizetype size)
{
    const QString words[] = {
        QStringLiteral("Größe"), QStringLiteral("Straße"),         QStringLiteral("über"),
        QStringLiteral("Käse"),  QString::fromUcs4(U"\U0001D11E"), QStringLiteral("und"),
        QStringLiteral("€uro"),  QStringLiteral("x\u00A0y"),       QStringLiteral("a\u2028b")};
    const QString ends[] = {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r"),
                            QStringLiteral("\u2029"), QStringLiteral("\r\n\r\n")};
    QString s;
    quint32 seed = 7;
    const auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    while (s.size() < size) {
        const int lineWords = int(next(200));
        for (int w = 0; w < lineWords; ++w)
            s += words[next(9)] + u' ';
        s += ends[next(5)];
    }
    return s;
}

// One line with no line end for far longer than a piece: the cuts fall inside it.
QString longLine(qsizetype size)
{
    QString s;
    const QString unit = QStringLiteral("ä€") + QString::fromUcs4(U"\U0001F600") + u'b';
    while (s.size() < size)
        s += unit;
    return s;
}

} // namespace

void TestDocumentFill::textIsFilledAsOneInsert_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one line") << QStringLiteral("Ein Satz.");
    QTest::newRow("ends with a line end") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("only line ends") << QStringLiteral("\r\n\n\r\r\n");
    QTest::newRow("frame marks") << QStringLiteral("a\uFDD0b\uFDD1c");
    QTest::newRow("many lines") << mixedLines(3 << 20);
    QTest::newRow("one long line") << longLine(1 << 20);
    QTest::newRow("long line between lines") << mixedLines(100000) + longLine(700000) + mixedLines(300000);
    // A mark after the line end that closes the first piece starts the second.
    QString mark = QString(70000, u'x') + QStringLiteral("\n\uFEFFnach der Marke\n") + mixedLines(400000);
    QTest::newRow("mark starts a piece") << mark;
    // Halves of characters beyond the BMP without their other half: a cut may fall anywhere among them.
    QTest::newRow("lone low surrogates")
        << QStringLiteral("Anfang\r\n") + QString(300000, QChar(0xDC00)) + QStringLiteral("\r\nEnde");
    QTest::newRow("lone high surrogates") << QString(300000, QChar(0xD800)) + u'x';
}

void TestDocumentFill::textIsFilledAsOneInsert()
{
    QFETCH(QString, text);
    checkFilled([&text](QTextDocument *doc) { return fillDocument(doc, text, fieldFormat()); }, text);
}

void TestDocumentFill::fileBytesAreDecodedAsAWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray utf8 = mixedLines(2 << 20).toUtf8();
    QTest::newRow("UTF-8") << utf8;
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + utf8;
    QTest::newRow("UTF-8, one long line") << longLine(1 << 20).toUtf8();
    QTest::newRow("UTF-8, mark starts a piece")
        << (QString(70000, u'x') + QStringLiteral("\n\uFEFFnach der Marke\n") + mixedLines(400000)).toUtf8();
    // A byte that is not UTF-8 far into the file: the whole file is read in the Windows code page.
    QByteArray old;
    while (old.size() < (1 << 20))
        old += "Eine Zeile nur aus ASCII.\r\n";
    old[qsizetype(900000)] = char(0xE4);
    QTest::newRow("Windows-1252 from the middle on") << old;
    QTest::newRow("Windows-1252 at the start") << QByteArray("Gr\xF6\xDF"
                                                             "e\r\n") +
                                                      old;
    const QString text = mixedLines(600000);
    QByteArray le("\xFF\xFE");
    le.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QTest::newRow("UTF-16 with mark") << le;
    QTest::newRow("UTF-16 without mark") << le.mid(2);
    QTest::newRow("empty") << QByteArray();
    // Old files with long runs of bytes that continue a UTF-8 character: no place to start one anywhere.
    QTest::newRow("Windows-1252 quotes after CR LF")
        << QByteArray("\r\n") + QByteArray(140000, '\x91') + QByteArray("\r\nEnde");
    QTest::newRow("Windows-1252 euro signs") << QByteArray("Preise: ") + QByteArray(600000, '\x80');
    QByteArray high;
    for (int i = 0; i < 500000; ++i)
        high += char(0x80 + (i * 37) % 64);
    QTest::newRow("Windows-1252 bytes 0x80-0xBF") << high + QByteArray("\r\n") + high;
    QByteArray lowSurrogates("\xFF\xFE");
    for (int i = 0; i < 200000; ++i)
        lowSurrogates += i % 1000 == 999 ? QByteArray("\r\0\n\0", 4) : QByteArray("\x00\xDC", 2);
    QTest::newRow("UTF-16 lone low surrogates") << lowSurrogates;
}

void TestDocumentFill::fileBytesAreDecodedAsAWhole()
{
    QFETCH(QByteArray, bytes);
    const QByteArray before(bytes.constData(), bytes.size());
    checkFilled([&bytes](QTextDocument *doc) { return fillDocumentFromFile(doc, bytes, fieldFormat()); },
                decodeTextFile(bytes));
    // The bytes are given back while the document fills only when nobody else holds them.
    QVERIFY(bytes == before);
}

void TestDocumentFill::randomFilesInTinyPiecesAreDecodedAsAWhole_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("UTF-8") << 0;
    QTest::newRow("Windows-1252") << 1;
    QTest::newRow("UTF-16") << 2;
}

// Pieces of a few units put a cut on every kind of place: inside a character, between CR and LF, among
// bytes no UTF-8 character starts with, after a mark. Whatever the bytes, the field's text is the whole
// file decoded in one go.
void TestDocumentFill::randomFilesInTinyPiecesAreDecodedAsAWhole()
{
    QFETCH(int, kind);
    // UTF-8 parts (valid on their own); bytes of old files; UTF-16 units, alone or in pairs.
    const QList<QByteArray> utf8 = {"\r",
                                    "\n",
                                    "\r\n",
                                    "a",
                                    " ",
                                    "\xC3\xA4",
                                    "\xE2\x82\xAC",
                                    "\xF0\x9F\x98\x80",
                                    "\xEF\xBB\xBF",
                                    "\xE2\x80\xA8",
                                    "\xE2\x80\xA9",
                                    "\xC2\xA0",
                                    "\xEF\xB7\x90"};
    const QList<QByteArray> old = {"\r", "\n", "\r\n", "a", "\x91", "\x80", "\xBF", "\xA0", "\xE4", "\xC3"};
    const QList<QString> units = {QStringLiteral("\r"),
                                  QStringLiteral("\n"),
                                  QStringLiteral("\r\n"),
                                  QStringLiteral("a"),
                                  QString(QChar(0xDC00)),
                                  QString(QChar(0xD83D)),
                                  QString::fromUcs4(U"\U0001F600"),
                                  QStringLiteral("\u2029"),
                                  QStringLiteral("\u2028\u00A0"),
                                  QStringLiteral("\uFEFF")};
    std::mt19937 rng(2026 + kind);
    const auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int round = 0; round < 300; ++round) {
        const int parts = pick(60);
        QByteArray bytes;
        if (kind == 2) {
            QString text;
            for (int p = 0; p < parts; ++p)
                text += units[pick(int(units.size()))];
            bytes = QByteArray("\xFF\xFE") +
                    QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        } else {
            const QList<QByteArray> &from = kind == 0 ? utf8 : old;
            for (int p = 0; p < parts; ++p)
                bytes += from[pick(int(from.size()))];
        }
        PieceSizes sizes;
        sizes.first = 1 + pick(6);
        sizes.piece = 1 + pick(6);
        sizes.lineSearch = pick(5);
        const QString expected = decodeTextFile(bytes);
        QTextDocument doc;
        doc.setUndoRedoEnabled(false);
        const QString text = fillDocumentFromFile(&doc, bytes, fieldFormat(), sizes);
        const QString lf = lfForm(expected);
        QString raw = lf;
        raw.replace(u'\n', QChar(0x2029));
        const QByteArray shown = bytes.toHex(' ');
        QVERIFY2(text == crLfForm(lf), shown.constData());
        QVERIFY2(doc.toRawText() == raw, shown.constData());
        QVERIFY2(doc.blockCount() == int(lf.count(u'\n')) + 1, shown.constData());
    }
}

void TestDocumentFill::fileIsReadWhole_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("limit");
    QTest::newRow("empty") << qint64(0) << qint64(1000);
    QTest::newRow("small") << qint64(1000) << qint64(100000);
    QTest::newRow("read in parts") << qint64(9 << 20) + 7 << qint64(100 << 20);
    QTest::newRow("at the limit") << qint64(9 << 20) << qint64(9 << 20);
    QTest::newRow("beyond the limit") << qint64(9 << 20) + 1 << qint64(9 << 20);
}

// Read in parts by several threads, a file comes back as QFile::read(limit + 1) gives it.
void TestDocumentFill::fileIsReadWhole()
{
    QFETCH(qint64, size);
    QFETCH(qint64, limit);
    QTemporaryDir dir;
    QFile out(dir.filePath(QStringLiteral("text.txt")));
    QByteArray content(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        content[i] = char('a' + (i * 7 + i / 4096) % 26);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
    out.close();
    QFile in(out.fileName());
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray read = readWholeFile(in, limit);
    QCOMPARE(in.error(), QFileDevice::NoError);
    QCOMPARE(read.size(), qMin(size, limit + 1));
    QVERIFY(read == content.first(read.size()));
}

QTEST_MAIN(TestDocumentFill)
#include "tst_documentfill.moc"
