// The widget-free rules of documents: types, names, PDF clean-up, HTML preparation, file checks and the
// recent-documents list.
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "documents/rules/documentrules.h"
#include "documents/rules/recentdocuments.h"

using namespace vk;

namespace
{
// The clean-up written as the plain replace passes it is defined by (slow on a large text: every pass
// moves the rest of the string): the one-pass version must give the same text for every input.
QString cleanUpByPasses(const QString &converterText)
{
    const QString crlf = QStringLiteral("\r\n");
    QString t = converterText;
    t.replace(crlf, QStringLiteral("\n"));
    t.replace(u'\n', crlf);
    t.remove(QStringLiteral("-\r\n"));
    t.replace(crlf, QStringLiteral(" "));
    qsizetype b = 0, e = t.size();
    while (b < e && t.at(b) == u' ')
        ++b;
    while (e > b && t.at(e - 1) == u' ')
        --e;
    t = t.mid(b, e - b);
    t.replace(QStringLiteral("  "), crlf);
    for (int run : {6, 5, 4, 3})
        t.replace(crlf.repeated(run), crlf.repeated(2));
    t.replace(QChar(12), crlf);
    return t;
}
} // namespace

Q_DECLARE_METATYPE(vk::DocType)

class TestDocumentRules : public QObject
{
    Q_OBJECT
private slots:
    void wordConverterReason_data();
    void wordConverterReason();
    void listType_data();
    void listType();
    void dialogType_data();
    void dialogType();
    void saveName_data();
    void saveName();
    void proposedName_data();
    void proposedName();
    void joinPath();
    void pdfCleanUp_data();
    void pdfCleanUp();
    void pdfCleanUpAsReplacePasses();
    void scriptsAndStyles_data();
    void scriptsAndStyles();
    void unreadable();
    void recentLoad_data();
    void recentLoad();
    void recentAdd_data();
    void recentAdd();
    void recentGap();
};

void TestDocumentRules::listType_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<DocType>("type");
    QTest::newRow("txt") << "/a/Brief.TXT" << DocType::Text;
    QTest::newRow("rtf") << "/a/b.Rtf" << DocType::Rtf;
    QTest::newRow("htm") << "/a/b.HTM" << DocType::Html;
    QTest::newRow("html") << "/a/b.html" << DocType::Html;
    QTest::newRow("doc") << "/a/b.DOC" << DocType::Word;
    QTest::newRow("pdf") << "/a/b.Pdf" << DocType::Pdf;
    QTest::newRow("other") << "/a/b.odt" << DocType::None;
    QTest::newRow("no dot") << "/a/notatxt" << DocType::Text; // the ending alone decides
}

void TestDocumentRules::listType()
{
    QFETCH(QString, path);
    QFETCH(DocType, type);
    QCOMPARE(listImportType(path), type);
}

void TestDocumentRules::dialogType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<DocType>("type");
    QTest::newRow("rtf") << "/a/b.rtf" << DocType::Rtf;
    QTest::newRow("RTF is text") << "/a/b.RTF" << DocType::Text;
    QTest::newRow("htm") << "/a/b.htm" << DocType::Html;
    QTest::newRow("html") << "/a/b.html" << DocType::Html;
    QTest::newRow("HTML is text") << "/a/b.HTML" << DocType::Text;
    QTest::newRow("doc") << "/a/b.doc" << DocType::Word;
    QTest::newRow("pdf") << "/a/b.pdf" << DocType::Pdf;
    QTest::newRow("txt") << "/a/b.txt" << DocType::Text;
    QTest::newRow("other") << "/a/b.odt" << DocType::Text;
}

void TestDocumentRules::dialogType()
{
    QFETCH(QString, name);
    QFETCH(DocType, type);
    QCOMPARE(dialogImportType(name), type);
}

void TestDocumentRules::saveName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("saved");
    QTest::newRow("text") << "/d/bericht.txt" << 1 << "/d/bericht.txt";
    QTest::newRow("rtf") << "/d/bericht.rtf" << 2 << "/d/bericht.rtf";
    QTest::newRow("rtf name, text filter") << "/d/notiz.rtf" << 1 << "/d/notiz.txt";
    QTest::newRow("txt name, rtf filter") << "/d/notiz.txt" << 2 << "/d/notiz.rtf";
    QTest::newRow("case kept") << "/D/Notiz.RTF" << 1 << "/D/Notiz.RTF";
    QTest::newRow("every occurrence in the name") << "/d/a.txt.txt" << 2 << "/d/a.rtf.rtf";
    QTest::newRow("folders unchanged") << "/d/alt.txt/a.txt" << 2 << "/d/alt.txt/a.rtf";
    QTest::newRow("filter 3 saves nothing") << "/d/a.txt" << 3 << "";
}

void TestDocumentRules::saveName()
{
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(QString, saved);
    QCOMPARE(saveFileName(name, filter), saved);
}

void TestDocumentRules::proposedName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("opened PDF, text") << "/home/a/bericht.pdf" << 1 << "/home/a/bericht.txt";
    QTest::newRow("opened Word file, RTF") << "/home/a/brief.doc" << 2 << "/home/a/brief.rtf";
    QTest::newRow("HTML page") << "/home/a/seite.html" << 1 << "/home/a/seite.txt";
    QTest::newRow("text file, RTF") << "/home/a/notiz.txt" << 2 << "/home/a/notiz.rtf";
    QTest::newRow("text file stays") << "/home/a/Notiz.txt" << 1 << "/home/a/Notiz.txt";
    QTest::newRow("no ending") << "/home/a/LIESMICH" << 1 << "/home/a/LIESMICH.txt";
    QTest::newRow("dot in a folder only") << "/home/a.b/LIESMICH" << 2 << "/home/a.b/LIESMICH.rtf";
    QTest::newRow("hidden file") << "/home/a/.notizen" << 1 << "/home/a/.notizen.txt";
    QTest::newRow("two endings") << "/home/a/archiv.tar.gz" << 1 << "/home/a/archiv.tar.txt";
    QTest::newRow("bare name") << "bericht.pdf" << 1 << "bericht.txt";
    QTest::newRow("nothing chosen yet") << "" << 1 << "";
}

void TestDocumentRules::proposedName()
{
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(QString, proposed);
    QCOMPARE(proposedSaveName(name, filter), proposed);
}

void TestDocumentRules::joinPath()
{
    QCOMPARE(joinListPath("/", "Brief.TXT"), QString("/Brief.TXT"));
    QCOMPARE(joinListPath("/home/Anna", "Brief.TXT"), QString("/home/Anna/Brief.TXT"));
}

void TestDocumentRules::pdfCleanUp_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("hyphen at line end joins") << "Ver-\nkehr" << "Verkehr";
    QTest::newRow("line ends become blanks") << "eins\nzwei\ndrei" << "eins zwei drei";
    QTest::newRow("empty line is one break") << "Absatz eins.\n\nAbsatz zwei." << "Absatz eins.\r\nAbsatz zwei.";
    QTest::newRow("five empty lines, one empty line") << "a\n\n\n\n\n\nb" << "a\r\n\r\nb";
    QTest::newRow("form feed between pages") << "Seite eins\fSeite zwei" << "Seite eins\r\nSeite zwei";
    QTest::newRow("CR LF input") << "Ver-\r\nkehr\r\n\r\nneu" << "Verkehr\r\nneu";
    QTest::newRow("trimmed") << "  text  \n" << "text";
    QTest::newRow("hyphen inside a line stays") << "E-Mail" << "E-Mail";
    QTest::newRow("empty") << "" << "";
}

void TestDocumentRules::pdfCleanUp()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(cleanPdfText(in), out);
}

void TestDocumentRules::pdfCleanUpAsReplacePasses()
{
    // Random texts made of the characters the passes look at.
    const QChar alphabet[] = {u'a', u' ', u' ', u'-', u'\n', u'\n', u'\r', QChar(12)};
    quint32 seed = 12345;
    for (int round = 0; round < 20000; ++round) {
        QString in;
        const int length = round % 40;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            in += alphabet[(seed >> 16) % std::size(alphabet)];
        }
        QCOMPARE(cleanPdfText(in), cleanUpByPasses(in));
    }
    // Long runs of blanks and of line ends.
    for (int n = 0; n < 60; ++n) {
        const QString blanks = u'x' + QString(n, u' ') + u'y';
        QCOMPARE(cleanPdfText(blanks), cleanUpByPasses(blanks));
        const QString breaks = u'x' + QStringLiteral("\n").repeated(n) + u'y';
        QCOMPARE(cleanPdfText(breaks), cleanUpByPasses(breaks));
    }
}

void TestDocumentRules::scriptsAndStyles_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("script") << "a<script>var x = 1 < 2;</script>b" << "ab";
    QTest::newRow("style, any case") << "a<STYLE type=\"text/css\">p{}</Style >b" << "ab";
    QTest::newRow("end tag of the other kind inside") << "a<script>'</style>'</script>b" << "ab";
    QTest::newRow("unclosed runs to the end") << "a<script>x" << "a";
    QTest::newRow("similar names stay") << "<scripts>a</scripts><styles/>" << "<scripts>a</scripts><styles/>";
    QTest::newRow("self-closing script") << "a<script src=x.js/>b</script>c" << "ac";
    QTest::newRow("no markup") << "plain" << "plain";
    QTest::newRow("two elements") << "<p>a</p><style>x</style><p>b</p><script>y</script>" << "<p>a</p><p>b</p>";
    // Removing an element must not leave a new one behind, spelled by the text on both sides of it.
    QTest::newRow("start tag joined around an element")
        << "<p>Text</p><scr<script></script>ipt>var geheim = 1;</script><p>Ende</p>" << "<p>Text</p><p>Ende</p>";
    QTest::newRow("joined twice") << "a<scr<sty<style></style>le>x</style>ipt>y</script>b" << "ab";
    QTest::newRow("name complete, end joined") << "a<style<script></script> media=x>p{}</style>b" << "ab";
    QTest::newRow("joined at the end of the text") << "a<script<style></style>" << "a";
    QTest::newRow("joined in other case") << "a<SCR<style></style>ipt>x</script>b" << "ab";
    QTest::newRow("seam that spells no element") << "a<scr<script></script>iptum>b" << "a<scriptum>b";
    QTest::newRow("stray < before the seam") << "a < b<script>x</script>c" << "a < bc";
}

void TestDocumentRules::scriptsAndStyles()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(dropScriptsAndStyles(in), out);
    QCOMPARE(dropScriptsAndStyles(out), out); // nothing left to remove
}

void TestDocumentRules::unreadable()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Brief.txt");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2048, 'x'));
    f.close();
    QCOMPARE(unreadableReason(file), QString());
    QVERIFY(unreadableReason(dir.filePath("brief.txt")).contains("nicht vorhanden")); // case counts
    QVERIFY(unreadableReason(dir.path()).contains("keine gewöhnliche Datei"));
    QVERIFY(unreadableReason("/dev/zero").contains("keine gewöhnliche Datei"));
    const QString fifo = dir.filePath("pipe.txt");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(unreadableReason(fifo).contains("keine gewöhnliche Datei"));
    const QString tooLarge = unreadableReason(file, 1024);
    QVERIFY2(tooLarge.contains("zu groß"), qPrintable(tooLarge));
    QVERIFY(unreadableReason(file, 512LL * 1024 * 1024).isEmpty());
    QVERIFY(unreadableReason(file + "x", kMaxDocumentBytes).contains("nicht vorhanden"));
    QVERIFY(QString(unreadableReason(file, 1024)).contains("1 MB"));
}

// Stored values as a string of 12 letters: "-" for "leer", any other letter a path.
static std::function<QString(int)> store(const QString &places)
{
    return [places](int k) {
        const QChar c = places.at(k - 1);
        return c == u'-' ? RecentDocuments::kLeer : QStringLiteral("/d/") + c;
    };
}

static QString shown(const RecentDocuments &r)
{
    QString out;
    for (int k = 1; k <= RecentDocuments::kPlaces; ++k)
        out += r.exists(k) ? r.path(k).back() : QChar(u'-');
    return out;
}

void TestDocumentRules::recentLoad_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("platzNr");
    QTest::newRow("empty") << "------------" << 0;
    QTest::newRow("three") << "abc---------" << 3;
    QTest::newRow("full") << "abcdefghijkl" << 12;
    QTest::newRow("gap counts below it") << "ab-defg-----" << 2;
    QTest::newRow("first empty") << "-bc---------" << 0;
}

void TestDocumentRules::recentLoad()
{
    QFETCH(QString, stored);
    QFETCH(int, platzNr);
    RecentDocuments r;
    r.load(store(stored));
    QCOMPARE(shown(r), stored);
    QCOMPARE(r.Platz_Nr, platzNr);
}

void TestDocumentRules::recentAdd_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("changed");
    QTest::newRow("first") << "------------" << "x" << "x-----------" << true;
    QTest::newRow("appended") << "abc---------" << "x" << "abcx--------" << true;
    QTest::newRow("listed stays in place") << "abc---------" << "a" << "abc---------" << false;
    QTest::newRow("ten, place 10 again") << "abcdefghij--" << "j" << "abcdefghij--" << false;
    QTest::newRow("eleven, new is 12") << "abcdefghijk-" << "x" << "abcdefghijkx" << true;
    QTest::newRow("full drops place 1") << "abcdefghijkl" << "x" << "bcdefghijklx" << true;
    QTest::newRow("full, listed") << "abcdefghijkl" << "f" << "abcdefghijkl" << false;
}

void TestDocumentRules::recentAdd()
{
    QFETCH(QString, stored);
    QFETCH(QString, added);
    QFETCH(QString, after);
    QFETCH(bool, changed);
    RecentDocuments r;
    r.load(store(stored));
    QCOMPARE(r.add("/d/" + added), changed);
    QCOMPARE(shown(r), after);
}

void TestDocumentRules::recentGap()
{
    // The next additions fill the gap and then write over the places above it.
    RecentDocuments r;
    r.load(store("ab-de-------"));
    QVERIFY(r.add("/d/x"));
    QCOMPARE(shown(r), QString("abxde-------"));
    QVERIFY(r.add("/d/d")); // "d" lies above the counted places: not seen as listed
    QCOMPARE(shown(r), QString("abxde-------"));
    QCOMPARE(r.Platz_Nr, 4);
    QVERIFY(r.add("/d/y"));
    QCOMPARE(shown(r), QString("abxdy-------"));
    // Case counts: another spelling is another file.
    RecentDocuments c;
    c.load(store("------------"));
    QVERIFY(c.add("/Texte/Brief.TXT"));
    QVERIFY(!c.add("/Texte/Brief.TXT"));
    QVERIFY(c.add("/texte/brief.txt"));
    QCOMPARE(c.path(1), QString("/Texte/Brief.TXT"));
    c.clear();
    QVERIFY(c.isEmpty());
    QCOMPARE(c.Platz_Nr, 0);
}

void TestDocumentRules::wordConverterReason_data()
{
    QTest::addColumn<QString>("errors");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not Word") << "/tmp/a.doc is not a Word Document.\n" << "Die Datei ist kein Word-Dokument.";
    QTest::newRow("RTF") << "/tmp/a.doc is not a Word Document. It is probably a Rich Text Format file"
                         << "Die Datei ist kein Word-Dokument, sondern wohl eine RTF-Datei.";
    QTest::newRow("docx") << "a.doc is not a Word Document. It seems to be a ZIP file, so is probably an "
                             "OpenDocument file, or a \"docx\" file from MS Word 2007 or newer"
                          << "Die Datei ist kein Word-Dokument im alten Format (.doc), sondern ein neueres (.docx).";
    QTest::newRow("OLE without Word") << "This OLE file does not contain a Word document"
                                      << "Die Datei ist kein Word-Dokument.";
    QTest::newRow("encrypted") << "Encrypted documents are not supported" << "Das Word-Dokument ist verschlüsselt.";
    QTest::newRow("cannot open") << "I can't open '/x.doc' for reading" << "Die Datei kann nicht geöffnet werden.";
    QTest::newRow("old version") << "This version of Word is not supported"
                                 << "Diese Art von Word-Dokument wird nicht unterstützt.";
    QTest::newRow("damaged") << "The Big Block Depot is damaged\n"
                             << "Die Datei ist beschädigt.";
    // The converter's own failures are not blamed on the file.
    QTest::newRow("locale missing")
        << "I can't find the name of your HOME directory\n"
           "Can't set the UTF-8 locale! Check LANG, LC_CTYPE, LC_ALL.\n"
        << "Das Programm \"antiword\" findet keine UTF-8-Spracheinstellung (Locale) auf diesem System.";
    QTest::newRow("mapping file missing") << "I can't open your mapping file (UTF-8.txt)\n"
                                             "It is not in '/root/.antiword' nor in '/usr/share/antiword'."
                                          << "Dem Programm \"antiword\" fehlt seine Zeichentabelle "
                                             "\"UTF-8.txt\"; es ist unvollständig installiert.";
    QTest::newRow("no reason") << "I can't find the name of your HOME directory\n"
                               << "Das Programm \"antiword\" hat ohne Angabe eines Grundes abgebrochen.";
    QTest::newRow("other complaint") << "\nSomething odd happened\nmore\n"
                                     << "Das Programm \"antiword\" meldet: \"Something odd happened\"";
}

// The converter complains in English; the message names the reason in German, without the English.
void TestDocumentRules::wordConverterReason()
{
    QFETCH(QString, errors);
    QFETCH(QString, reason);
    QCOMPARE(vk::wordConverterReason(errors), reason);
    // Killed after the time limit or crashed: the converter, whatever it wrote.
    QCOMPARE(vk::wordConverterReason(errors, false),
             QStringLiteral("Das Programm \"antiword\" ist abgestürzt oder hat zu lange gebraucht."));
}

QTEST_GUILESS_MAIN(TestDocumentRules)
#include "tst_documentrules.moc"
