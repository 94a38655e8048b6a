// Feeds every file of the given folders, and simple damages of each, to the readers: the seed corpus as a
// regression test.
#include "ParadoxInput.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const QDir dir(QString::fromLocal8Bit(argv[i]));
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            const auto feed = [&inputs](const QByteArray &input) {
                readParadoxInput(reinterpret_cast<const std::uint8_t *>(input.constData()),
                                 std::size_t(input.size()));
                ++inputs;
            };
            feed(bytes);
            // Simple damage of every seed as well: cuts, and bytes of the headers set to extremes.
            for (int part = 1; part < 16; ++part)
                feed(bytes.left(bytes.size() * part / 16));
            for (qsizetype at = 4; at < std::min<qsizetype>(bytes.size(), 4 + 0x100); ++at) {
                for (const char value : {'\x00', '\xff', '\x7f'}) {
                    QByteArray damaged = bytes;
                    damaged[at] = value;
                    feed(damaged);
                }
            }
        }
    }
    std::printf("%d inputs read\n", inputs);
    return inputs > 0 ? 0 : 1;
}
