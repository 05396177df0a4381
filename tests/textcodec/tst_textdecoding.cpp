/*
 * Checks that raw file bytes become text with the right encoding and with line ends reduced to LF.
 * Each table row pairs bytes with the expected string, and the test slot decodes them in one call.
 * The rows cover marked and unmarked encodings, the fallback to Windows-1252, and NUL bytes that
 * must not be mistaken for UTF-16.
 */
#include "platform/textcodec/textdecoding.h"

#include <QStringEncoder>
#include <QTest>

using namespace vk;

class TestTextDecoding : public QObject
{
    Q_OBJECT
private slots:
    void decodeText_data();
    void decodeText();
};

void TestTextDecoding::decodeText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows; unsplit, \x9fe would be one oversized escape.
    QTest::newRow("utf-8") << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                         "e \xe2\x82\xac \xd0\x81")
                           << QStringLiteral("Grüße € Ё");
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF\xc3\xa4") << QStringLiteral("ä");
    QTest::newRow("windows-1252") << QByteArray("Gr\xfc\xdf"
                                                "e \x80 \x84ok\x93")
                                  << QStringLiteral("Grüße € „ok“");
    QTest::newRow("mostly utf-8 with one bad byte")
        << QByteArray("\xc3\xa4 und \xe4") << QStringLiteral("Ã¤ und ä"); // the whole file is one encoding
    // The length is given because the bytes contain NULs, and QByteArray would otherwise stop at
    // the first one.
    QTest::newRow("utf-16le bom") << QByteArray("\xFF\xFE\x41\x00\xe4\x00", 6) << QStringLiteral("Aä");
    // UTF-16 without a byte-order mark: recognised by the NULs in every second byte.
    const auto utf16 = [](QStringConverter::Encoding e, const QString &text) {
        // Converting to QByteArray here finishes the encoding while the temporary encoder still
        // exists. No mark is written, since WriteBom is not set.
        return QByteArray(QStringEncoder(e, QStringConverter::Flag::Stateless).encode(text));
    };
    const QString brief = QStringLiteral("Grüße aus Köln\r\nZeile zwei");
    QTest::newRow("utf-16le without mark")
        << utf16(QStringConverter::Utf16LE, brief) << QStringLiteral("Grüße aus Köln\nZeile zwei");
    QTest::newRow("utf-16be without mark")
        << utf16(QStringConverter::Utf16BE, brief) << QStringLiteral("Grüße aus Köln\nZeile zwei");
    // Five of the 49 characters in each sentence have a non-zero high byte, so recognition must
    // tolerate gaps in the NUL pattern.
    const QString mixed = QStringLiteral("Preis: 5 € „netto“, Ω und ≈ sind keine Ausnahme. ").repeated(30);
    QTest::newRow("utf-16le, some characters beyond Latin-1")
        << utf16(QStringConverter::Utf16LE, mixed) << mixed;
    QTest::newRow("utf-16be, some characters beyond Latin-1")
        << utf16(QStringConverter::Utf16BE, mixed) << mixed;
    QTest::newRow("a NUL in single-byte text")
        << QByteArray("Vor dem Nullbyte\0nach dem Nullbyte.", 35)
        << QStringLiteral("Vor dem Nullbyte") + QChar(0) + QStringLiteral("nach dem Nullbyte.");
    // Eight NULs must stay eight characters; read as UTF-16 they would become four.
    QTest::newRow("NULs in every byte are no utf-16") << QByteArray(8, '\0') << QString(8, QChar(0));
    QTest::newRow("line ends") << QByteArray("a\r\nb\rc\nd") << QStringLiteral("a\nb\nc\nd");
    // After the x, CR, CR LF, LF and CR each become one LF, four in all. The first CR must not
    // swallow the pair behind it.
    QTest::newRow("line ends at the edges, CR before CR LF")
        << QByteArray("\r\nx\r\r\n\n\r") << QStringLiteral("\nx\n\n\n\n");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestTextDecoding::decodeText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(decodeTextFile(bytes), expected);
}

QTEST_GUILESS_MAIN(TestTextDecoding)
#include "tst_textdecoding.moc"
