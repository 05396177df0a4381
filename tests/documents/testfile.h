#pragma once
// What the document tests share: writing a file for a test to open.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace vk
{

// Writes `data` to `path`; a file that cannot be opened fails the test.
inline void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace vk
