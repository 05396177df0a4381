// Reading a document's text from a file on a worker: only a regular file within the size limit is read,
// judged by the file that was opened, and nothing in the file's place makes the reader wait.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "documents/dokumentlesen.h"

using namespace vk;

class TestDokumentlesen : public QObject
{
    Q_OBJECT
private slots:
    void onlyARegularFileIsRead_data();
    void onlyARegularFileIsRead();
};

void TestDokumentlesen::onlyARegularFileIsRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message"); // part of the refusal, "" when the file is read
    const auto text = int(DocType::Text), rtf = int(DocType::Rtf), html = int(DocType::Html);
    QTest::newRow("text file") << "regular" << text << "";
    QTest::newRow("html file") << "regular" << html << "";
    // A pipe opened the ordinary way waits until something writes to it.
    QTest::newRow("pipe as text") << "pipe" << text << "keine gewöhnliche Datei";
    QTest::newRow("pipe as rtf") << "pipe" << rtf << "keine gewöhnliche Datei";
    QTest::newRow("pipe as html") << "pipe" << html << "keine gewöhnliche Datei";
    QTest::newRow("folder") << "folder" << text << "keine gewöhnliche Datei";
    QTest::newRow("device") << "device" << text << "keine gewöhnliche Datei";
    QTest::newRow("missing") << "missing" << text << "nicht vorhanden";
    QTest::newRow("too large") << "huge" << text << "zu groß (600 MB)";
}

void TestDokumentlesen::onlyARegularFileIsRead()
{
    QFETCH(QString, kind);
    QFETCH(int, type);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Brief.txt"));
    const QByteArray native = QFile::encodeName(path);
    const QByteArray content = "<p>Gr\xC3\xBC\xC3\x9F"
                               "e</p>\n";
    if (kind == "regular" || kind == "huge") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        if (kind == "huge")
            QVERIFY(f.resize(600LL * 1024 * 1024)); // sparse: takes no room
    } else if (kind == "pipe") {
        QCOMPARE(mkfifo(native.constData(), 0600), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Brief.txt")));
    } else if (kind == "device") {
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    }

    std::promise<DocumentText> done;
    std::future<DocumentText> result = done.get_future();
    std::thread reader([&] { done.set_value(readDocumentText(path, DocType(type))); });
    // A reader stuck in the open is let go by a writer, so the test ends either way.
    const bool waited = result.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
    if (waited) {
        const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    reader.join();
    QVERIFY2(!waited, "the reader waited for a writer");
    const DocumentText read = result.get();
    if (message.isEmpty()) {
        QVERIFY2(read.ok, qPrintable(read.error));
        QVERIFY(read.opened);
        if (DocType(type) == DocType::Text)
            QCOMPARE(read.bytes, content);
        else
            QCOMPARE(read.text.trimmed(), QStringLiteral("Grüße"));
    } else {
        QVERIFY(!read.ok);
        QVERIFY(!read.opened);
        QVERIFY2(read.error.contains(message), qPrintable(read.error));
        QVERIFY(read.bytes.isEmpty());
    }
}

QTEST_MAIN(TestDokumentlesen)
#include "tst_dokumentlesen.moc"
