#pragma once

// HTML to plain text for the text field: titles, tags and comments go, entities are decoded and every
// line break with the whitespace behind it becomes one CR LF. The output is built in fixed-length
// chunks whose seams are mended afterwards.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

namespace vk
{

struct DeTagOptions {
    QString Source;            // replaced in place by the text without its title elements
    qint32 ChunkSize = 0;      // 1 .. 500000, else the result is empty
    qint16 Reserved = 0;       // carried along, never read
    QString MarkerText;        // written before and after malformed markup
    bool IgnoreErrors = false; // carried along: failures always reach the caller
    bool StripMarkup = false;  // false: only scan the tags, empty result
    bool TagHook = false;      // true: every well-formed tag goes to CheckTag
};

struct DeTagResult {
    QString PlainText;
};

class DeTager
{
public:
    DeTager();
    virtual ~DeTager();
    DeTager(const DeTager &) = delete;
    DeTager &operator=(const DeTager &) = delete;

    // The process-wide converter that the free function DeTag uses.
    static DeTager &module();

    DeTagResult DeTag(DeTagOptions &options);

    bool isBusy() const { return Busy; }
    const QList<QString> &chunks() const { return Chunks; }
    qint32 chunkCount() const { return ChunkCount; }
    qint32 chunkLength() const { return ChunkLength; }

    // Self-contained text routines.
    static QString RemoveTitle(const QString &text, bool strip);
    static QString RemoveSpaces(const QString &text, const QString &quote);
    static QString DecodeEntities(const QString &text);
    static QString DecodeNumericEntities(const QString &text);
    static QString ReplaceAll(const QString &text, const QString &search, const QString &replacement);
    static QString RemoveLineBreaks(const QString &text);
    static QString EncodeEntities(const QString &text);

    // Tag inspection.
    static QString GetAttribute(const QString &tag, const QString &name);
    static QString GetEmbedSrc(const QString &tag);
    static QString GetFrameSrc(const QString &tag);
    static QString GetLinkHref(const QString &tag);
    static QString GetAnchorName(const QString &tag);
    static QString GetMetaInfo(const QString &tag);
    static QString GetMetaContent(const QString &tag);

    void ScanTags(const QString &text);

protected:
    // Called for every well-formed tag when the tag hook is on; its result is not used.
    virtual QString CheckTag(const QString &tag);

private:
    void StripTags(const QString &text, bool tagHook);
    void StoreChunks(QString &work, bool flush);
    void NormalizeChunk(qint32 index);
    void ensurePlace(qint32 index);

    bool Busy = false;
    QString WhiteSpace;
    QList<QString> Chunks;
    qint32 ChunkCount = 0;
    qint32 ChunkLength = 0;
    DeTagResult ResultText;
    QString Marker;
};

// Converts with the process-wide converter.
DeTagResult DeTag(DeTagOptions &options);

// Appends text with the fourteen named entities and small numeric references decoded.
void appendDecodedEntities(QString &out, QStringView text);

// The character that a numeric reference below 256 stands for (Windows-1252).
QChar windows1252Char(int code);

// Decodes an HTML file's bytes: UTF-8, with every byte that is not part of a valid UTF-8 sequence
// taken as Windows-1252. A leading byte-order mark is dropped.
QString decodeHtmlBytes(const QByteArray &bytes);

// The settings the document import converts `source` with: chunks of 850 characters, "###" around
// malformed markup, the markup stripped, no tag hook.
DeTagOptions documentImportOptions(QString source);

} // namespace vk
