#pragma once
// What the document tests share: writing a file for a test to open.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <cstdio>

namespace vk
{

// Writes `data` to `path`; a file that cannot be opened fails the test.
inline void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Creates a file whose name is given as bytes (they need not be valid UTF-8); false when that fails.
inline bool writeNative(const QByteArray &path, const QByteArray &data)
{
    FILE *f = std::fopen(path.constData(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data.constData(), 1, size_t(data.size()), f) == size_t(data.size());
    return std::fclose(f) == 0 && ok;
}

} // namespace vk
