#include "platform/fileread.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vk
{

namespace
{

constexpr qint64 kPartBytes = qint64(2) << 20;

// Reads [from, to) of `fd` into `dst`; false on an error or when the file ends before.
bool readRange(int fd, char *dst, qint64 from, qint64 to)
{
    while (from < to) {
        const ssize_t n = ::pread(fd, dst + from, size_t(to - from), off_t(from));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        from += n;
    }
    return true;
}

} // namespace

QByteArray readWholeFile(QFile &file, qint64 limit)
{
    const qint64 size = file.size();
    const int fd = file.handle();
    if (fd < 0 || file.isSequential() || size < 2 * kPartBytes || size > limit)
        return file.read(limit + 1);

    QByteArray data(size, Qt::Uninitialized);
    const int parts = int(std::clamp<qint64>(size / kPartBytes, 2, 8));
    std::atomic<bool> whole{true};
    std::vector<std::thread> threads;
    for (int p = 0; p < parts; ++p) {
        threads.emplace_back([&, p] {
            if (!readRange(fd, data.data(), size * p / parts, size * (p + 1) / parts))
                whole = false;
        });
    }
    for (std::thread &t : threads)
        t.join();
    if (!whole) {
        // Shorter than it said, or unreadable: the ordinary way finds out which.
        file.seek(0);
        return file.read(limit + 1);
    }
    // Grown since its size was taken: the rest, up to the limit.
    char more;
    if (::pread(fd, &more, 1, off_t(size)) == 1 && file.seek(size))
        data += file.read(limit + 1 - size);
    return data;
}

} // namespace vk
