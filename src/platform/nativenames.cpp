/*
 * Converts file names between raw bytes and QString, and lists and resolves them through POSIX
 * calls on the bytes. Names enter through nameFromNative, which turns each byte outside valid
 * UTF-8 into a lone low surrogate, and nativeFromName turns them back for the system calls.
 * Matching against patterns or typed names uses the readable form from displayName instead. For
 * code that cannot take such names, ReachablePath offers a symbolic link.
 */
#include "platform/nativenames.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "platform/textcodec/textdecoding.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vk
{

namespace
{

// A raw byte b is kept as 0xDC00 + b. ASCII bytes are valid UTF-8 by themselves, so b is at least
// 0x80.
constexpr char16_t kFirstRaw = 0xDC80, kLastRaw = 0xDCFF;

// Length of the valid UTF-8 sequence at bytes[i], or 0.
int utf8SequenceAt(QByteArrayView bytes, qsizetype i)
{
    const uchar b = uchar(bytes[i]);
    int len = 0;
    char32_t cp = 0, least = 0;
    if ((b & 0xE0) == 0xC0) {
        len = 2, cp = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3, cp = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4, cp = b & 0x07, least = 0x10000;
    }
    if (len == 0 || i + len > bytes.size())
        return 0;
    for (int k = 1; k < len; ++k) {
        const uchar c = uchar(bytes[i + k]);
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms and encoded surrogates must fail here too: ED B3 A4 would otherwise give
    // U+DCE4, which already stands for the single raw byte E4.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

bool isRawAt(QStringView name, qsizetype i)
{
    const char16_t c = name[i].unicode();
    // After a high surrogate the same code unit is half of an ordinary character, as in U+1F4E4
    // (D83D DCE4), and not a raw byte.
    return c >= kFirstRaw && c <= kLastRaw && !(i > 0 && name[i - 1].isHighSurrogate());
}

// Folder and file name of a path, split at its last "/".
std::pair<QString, QString> splitPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {QStringLiteral("."), path};
    return {slash == 0 ? QStringLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

// The raw names in a folder, "." and ".." left out.
QList<QByteArray> entries(const QByteArray &folder)
{
    QList<QByteArray> out;
    // A folder that cannot be opened gives an empty list, the same as an empty folder.
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return out;
    while (const dirent *e = ::readdir(dir)) {
        const QByteArrayView name(e->d_name);
        if (name != "." && name != "..")
            out << name.toByteArray();
    }
    ::closedir(dir);
    return out;
}

QByteArray joined(QByteArray folder, const QByteArray &name)
{
    if (!folder.endsWith('/'))
        folder += '/';
    return folder + name;
}

void sortByName(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names that differ only in case are ordered by exact comparison, so the result does not
        // depend on the order readdir gives.
        return c != 0 ? c < 0 : a < b;
    });
}

bool isFolder(const QByteArray &native)
{
    struct stat st = {};
    // stat follows links, so a link to a folder counts and a dangling one does not.
    return ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

QString nameFromNative(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end an error at once, instead of being held back
    // for more input.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString valid = utf8.decode(bytes);
    if (!utf8.hasError())
        return valid;
    QString out;
    out.reserve(bytes.size());
    qsizetype run = 0; // start of the current run of valid UTF-8
    for (qsizetype i = 0; i < bytes.size();) {
        const int len = uchar(bytes[i]) < 0x80 ? 1 : utf8SequenceAt(bytes, i);
        if (len > 0) {
            i += len;
            continue;
        }
        out += QString::fromUtf8(bytes.sliced(run, i - run));
        // In "K\xE4se" the byte E4 announces three bytes but "s" does not continue it, so E4 alone
        // becomes U+DCE4 and the scan resumes at "s".
        out += QChar(char16_t(0xDC00 + uchar(bytes[i])));
        run = ++i;
    }
    out += QString::fromUtf8(bytes.sliced(run));
    return out;
}

QByteArray nativeFromName(QStringView name)
{
    QByteArray out;
    qsizetype run = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!isRawAt(name, i))
            continue;
        out += name.sliced(run, i - run).toUtf8();
        out += char(name[i].unicode() - 0xDC00);
        run = i + 1;
    }
    out += name.sliced(run).toUtf8();
    return out;
}

bool hasRawBytes(QStringView name)
{
    for (qsizetype i = 0; i < name.size(); ++i)
        if (isRawAt(name, i))
            return true;
    return false;
}

QString displayName(QStringView name)
{
    QString out = name.toString();
    for (qsizetype i = 0; i < out.size(); ++i)
        if (isRawAt(name, i))
            out[i] = QChar::ReplacementCharacter;
    return out;
}

QStringList listFiles(const QString &folder, const QStringList &patterns)
{
    QList<QRegularExpression> wildcards;
    for (const QString &p : patterns)
        wildcards << QRegularExpression(QRegularExpression::wildcardToRegularExpression(p.trimmed()),
                                        QRegularExpression::CaseInsensitiveOption);
    const QByteArray native = nativeFromName(folder);
    QStringList out;
    for (const QByteArray &entry : entries(native)) {
        const QString name = nameFromNative(entry);
        const QString shown = displayName(name);
        // Patterns see a raw byte as one U+FFFD, which "?" or "*" can match. An empty pattern list
        // matches nothing.
        if (!std::any_of(wildcards.cbegin(), wildcards.cend(),
                         [&shown](const QRegularExpression &w) { return w.match(shown).hasMatch(); }))
            continue;
        // As QDir::Files: regular files, and links to anything there but a folder.
        const QByteArray full = joined(native, entry);
        struct stat st = {};
        if (::lstat(full.constData(), &st) != 0)
            continue;
        // For a link, the second stat overwrites st with the target's data before the folder test;
        // a dangling link fails there and is left out.
        if (S_ISLNK(st.st_mode) ? ::stat(full.constData(), &st) == 0 && !S_ISDIR(st.st_mode) : S_ISREG(st.st_mode))
            out << name;
    }
    sortByName(out);
    return out;
}

QStringList listFolders(const QString &folder)
{
    const QByteArray native = nativeFromName(folder);
    QStringList out;
    for (const QByteArray &entry : entries(native))
        if (!entry.startsWith('.') && isFolder(joined(native, entry)))
            out << nameFromNative(entry);
    sortByName(out);
    return out;
}

bool isFolder(const QString &path)
{
    return !path.isEmpty() && isFolder(nativeFromName(path));
}

QString resolveNativeName(const QString &path)
{
    const QByteArray native = nativeFromName(path);
    if (path.isEmpty() || ::access(native.constData(), F_OK) == 0)
        return path;
    const auto [folder, name] = splitPath(path);
    const QByteArray nativeFolder = nativeFromName(folder);
    QList<QByteArray> hits;
    for (const QByteArray &entry : entries(nativeFolder)) {
        const QString kept = nameFromNative(entry);
        // Valid UTF-8 names never compete here.
        if (hasRawBytes(kept) && (displayName(kept) == name || decodeCodePage(entry, 1252) == name))
            hits << entry;
    }
    // Several names can read alike, since E4 and F6 both show as U+FFFD; rather than pick one, the
    // path goes back unchanged.
    if (hits.size() != 1)
        return path;
    // A path without "/" comes back with "./" in front, because splitPath gives "." as its folder.
    return nameFromNative(joined(nativeFolder, hits.constFirst()));
}

ReachablePath::ReachablePath(const QString &path) : m_path(path)
{
    if (!hasRawBytes(path))
        return;
    m_folder = std::make_unique<QTemporaryDir>();
    // If the folder or the link cannot be made, m_path stays the original path.
    if (!m_folder->isValid())
        return;
    QString linkName = splitPath(path).second;
    for (qsizetype i = 0; i < linkName.size(); ++i)
        if (isRawAt(linkName, i))
            linkName[i] = u'_';
    const QString link = m_folder->filePath(linkName);
    // A relative link target would be looked up from the temporary folder, so the path is made
    // absolute first.
    const QString target = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path;
    if (::symlink(nativeFromName(target).constData(), QFile::encodeName(link).constData()) == 0)
        m_path = link;
}

// Defined here, where QTemporaryDir is a complete type; its destruction removes the link but not
// the file it points to.
ReachablePath::~ReachablePath() = default;

} // namespace vk
