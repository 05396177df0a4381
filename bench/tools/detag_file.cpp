// detag_file <file.html>: converts one HTML file as the document import does and prints the text.
#include "documents/convert/detager.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: detag_file <file.html>\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "detag_file: cannot open %s\n", argv[1]);
        return 1;
    }
    vk::DeTagOptions options = vk::documentImportOptions(vk::decodeHtmlBytes(file.readAll()));
    const QByteArray text = vk::DeTag(options).PlainText.toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return 0;
}
