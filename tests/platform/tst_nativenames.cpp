// File names as bytes: names that are not valid UTF-8 are kept, listed, found and opened.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/nativenames.h"
#include "../documents/testfile.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace vk;

namespace
{

// Opens by the raw bytes with fopen, so the check does not depend on how Qt encodes names. A file
// that cannot be opened gives an empty array, just like an empty file.
QByteArray readNative(const QByteArray &path)
{
    QByteArray out;
    if (FILE *f = std::fopen(path.constData(), "rb")) {
        char buf[256];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            out.append(buf, qsizetype(n));
        std::fclose(f);
    }
    return out;
}

// A byte that is not part of valid UTF-8 is kept as 0xDC00 plus the byte, so 0xE4 becomes U+DCE4.
// A low surrogate standing alone never occurs in decoded valid text, which makes the way back
// unambiguous.
const QChar kRawE4(char16_t(0xDCE4));

// A temporary folder that is removed by its bytes: Qt's own removal skips names that are not UTF-8.
struct NativeDir : QTemporaryDir {
    // Runs before the destructor of QTemporaryDir, so path() still works and the base class finds
    // the folder already emptied and gone.
    ~NativeDir() { std::filesystem::remove_all(QFile::encodeName(path()).toStdString()); }
};

} // namespace

class TestNativeNames : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void listsEveryName();
    void resolvesNameAsItReads_data();
    void resolvesNameAsItReads();
    void reachablePath();
};

void TestNativeNames::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    const QString r = QString(QChar::ReplacementCharacter);
    QTest::newRow("ascii") << QByteArray("brief.txt") << "brief.txt"
                           << "brief.txt";
    QTest::newRow("utf-8") << QByteArray("K\xc3\xa4se \xe2\x82\xac \xf0\x9f\x98\x80.txt")
                           << QString("Käse € \U0001F600.txt") << QString("Käse € \U0001F600.txt");
    QTest::newRow("latin-1 byte") << QByteArray("K\xe4se.txt") << QString("K") + kRawE4 + "se.txt"
                                  << "K" + r + "se.txt";
    // 0x80 can only continue a sequence; with no lead byte before it, it is kept as U+DC80.
    QTest::newRow("stray continuation byte") << QByteArray("a\x80z") << QString("a") + QChar(0xDC80) + "z"
                                             << "a" + r + "z";
    // E2 82 would need a third byte. Both bytes are kept singly, so the shown name has two
    // replacement characters, not one.
    QTest::newRow("sequence cut at the end") << QByteArray("a\xe2\x82") << QString("a") + QChar(0xDCE2) + QChar(0xDC82)
                                             << "a" + r + r;
    // A careless decoder reads C0 AF as "/", which would put a separator into a file name. Both
    // bytes stay raw instead.
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << QString("a") + QChar(0xDCC0) + QChar(0xDCAF)
                                    << "a" + r + r;
    // These three bytes are U+DCE4 written in UTF-8 style. Decoded, they would give the same name
    // as the single raw byte E4, and the way back could not tell the two apart.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb3\xa4") << QString() + QChar(0xDCED) + QChar(0xDCB3) + QChar(0xDCA4)
                                       << r + r + r;
    // After a raw byte, decoding goes on normally: only FF is kept raw, the rest is read as UTF-8.
    QTest::newRow("valid after raw") << QByteArray("\xff\xc3\xa4\xf0\x9f\x98\x80") << QString() + QChar(0xDCFF) + "ä\U0001F600"
                                     << r + "ä\U0001F600";
}

void TestNativeNames::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(nameFromNative(bytes), name);
    QCOMPARE(nativeFromName(name), bytes);
    QCOMPARE(displayName(name), shown);
    // A lone surrogate has no UTF-8 form, so toUtf8 gives back the original bytes only when the
    // name holds no raw byte.
    QCOMPARE(hasRawBytes(name), bytes != name.toUtf8());
}

void TestNativeNames::listsEveryName()
{
    NativeDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    QVERIFY(writeNative(folder + "K\xe4se.txt", "alt"));
    QVERIFY(writeNative(folder + "ok.TXT", "neu"));
    QVERIFY(writeNative(folder + ".versteckt.txt", "x"));
    QVERIFY(writeNative(folder + "bild.png", "x"));
    QVERIFY(QDir(dir.path()).mkdir("ordner.txt"));
    QVERIFY(::symlink("K\xe4se.txt", (folder + "verweis.txt").constData()) == 0);
    QVERIFY(::symlink("fehlt", (folder + "kaputt.txt").constData()) == 0);
    // A pipe must be sorted out by its file type; opening it to look would block until someone
    // writes to it.
    QVERIFY(::mkfifo((folder + "rohr.txt").constData(), 0600) == 0);
    QVERIFY(::symlink("/dev/null", (folder + "null.txt").constData()) == 0);
    // A link to its own folder: it ends in ".txt" but leads to a folder, so it belongs in the
    // folder list only.
    QVERIFY(::symlink(".", (folder + "hier.txt").constData()) == 0);
    // Like QDir::Files: no folder, no pipe, no broken link; a link to a device is listed (and refused
    // when opened).
    QCOMPARE(listFiles(dir.path(), {"*.txt"}), (QStringList{".versteckt.txt", QString("K") + kRawE4 + "se.txt",
                                                            "null.txt", "ok.TXT", "verweis.txt"}));
    // A name is listed if one of the patterns fits. The small "k" finds the capital "K", so case
    // is ignored, and the raw byte is covered by the star.
    QCOMPARE(listFiles(dir.path(), {"*.png", "k*"}), (QStringList{"bild.png", QString("K") + kRawE4 + "se.txt"}));
    // A folder whose own name is not UTF-8, and the folders as QDir::Dirs lists them: links to folders
    // too, hidden ones not.
    QVERIFY(::mkdir((folder + "alt\xfc").constData(), 0700) == 0);
    QVERIFY(::mkdir((folder + ".versteckt").constData(), 0700) == 0);
    QVERIFY(writeNative(folder + "alt\xfc/Brief.txt", "x"));
    // The name form of the whole path is used from here on, so the raw byte now sits in a folder
    // that has to be opened, not just in a listed name.
    const QString odd = nameFromNative(folder + "alt\xfc");
    QCOMPARE(listFiles(odd, {"*.*"}), QStringList{"Brief.txt"});
    QVERIFY(isFolder(odd));
    QVERIFY(!isFolder(odd + "/Brief.txt"));
    // The byte FC appears as U+DCFC, following the same rule as for files.
    QCOMPARE(listFolders(dir.path()), (QStringList{QString("alt") + QChar(0xDCFC), "hier.txt", "ordner.txt"}));
}

void TestNativeNames::resolvesNameAsItReads_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("found"); // "" when the name stays as asked
    // In Windows-1252 the byte E4 is "ä", so a name typed normally finds the file with the single
    // byte.
    QTest::newRow("read as Windows-1252") << "Käse.txt" << QString("K") + kRawE4 + "se.txt";
    QTest::newRow("shown with U+FFFD") << QString("K") + QChar::ReplacementCharacter + "se.txt"
                                       << QString("K") + kRawE4 + "se.txt";
    QTest::newRow("a valid name is taken as it is") << "Brief.txt" << "";
    // Both M files, with FC and with F6, are shown with U+FFFD at this place. No choice between
    // them is made and the path comes back unchanged.
    QTest::newRow("two files read alike") << QString("M") + QChar::ReplacementCharacter + "he.txt" << "";
    QTest::newRow("nothing reads so") << "Kase.txt" << "";
}

void TestNativeNames::resolvesNameAsItReads()
{
    QFETCH(QString, asked);
    QFETCH(QString, found);
    NativeDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    QVERIFY(writeNative(folder + "K\xe4se.txt", "x"));
    QVERIFY(writeNative(folder + "Brief.txt", "x"));
    QVERIFY(writeNative(folder + "M\xfche.txt", "x"));
    QVERIFY(writeNative(folder + "M\xf6he.txt", "x"));
    const QString path = dir.filePath(asked);
    // An empty expectation stands for the asked path itself, so failing to find a match gives the
    // input back, not an empty string.
    QCOMPARE(resolveNativeName(path), found.isEmpty() ? path : dir.filePath(found));
}

void TestNativeNames::reachablePath()
{
    NativeDir dir;
    const QByteArray native = QFile::encodeName(dir.path()) + "/K\xe4se.pdf";
    QVERIFY(writeNative(native, "Inhalt"));
    const QString name = nameFromNative(native);
    QString link;
    {
        // The object lives only in this block, and the path is copied out so that it can be
        // checked after the object is gone.
        const ReachablePath reachable(name);
        link = reachable.path();
        // The link keeps the file's ending, for programs that go by it.
        QVERIFY(link.endsWith(".pdf"));
        QVERIFY(!hasRawBytes(link));
        QFile f(link);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("Inhalt"));
    }
    QVERIFY(!QFileInfo::exists(link)); // gone with the object
    // Only the link may vanish; the file it leads to must still have its content.
    QCOMPARE(readNative(native), QByteArray("Inhalt"));
    const QString plain = dir.filePath("Brief.txt");
    // A name without raw bytes needs no link and is passed through as it is.
    QCOMPARE(ReachablePath(plain).path(), plain);
}

QTEST_GUILESS_MAIN(TestNativeNames)
#include "tst_nativenames.moc"
