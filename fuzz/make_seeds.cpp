// Writes the seed corpus: small tables of every field kind the import reads, written by our own writer.
#include "ParadoxTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>

namespace {

void seed(const QDir &out, const QString &name, const QList<ParadoxField> &fields,
          const QList<QVariantList> &rows)
{
    QTemporaryDir scratch;
    const QString table = scratch.filePath(QStringLiteral("seed.DB"));
    TableWriter writer(table, fields);
    for (const QVariantList &row : rows)
        writer.append(row);
    writer.finish();
    QFile db(table);
    QFile mb(scratch.filePath(QStringLiteral("seed.MB")));
    db.open(QIODevice::ReadOnly);
    QByteArray bytes(4, '\0');
    const QByteArray tableBytes = db.readAll();
    qToLittleEndian<quint32>(quint32(tableBytes.size()), bytes.data());
    bytes += tableBytes;
    if (mb.open(QIODevice::ReadOnly))
        bytes += mb.readAll();
    QFile file(out.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    QByteArray small(300, '\x42');
    QByteArray large(5000, '\x4d');
    seed(out, QStringLiteral("integers_and_text"),
         {{QStringLiteral("Id_usuario"), PxType::Long, 4}, {QStringLiteral("Usuario"), PxType::Alpha, 50}},
         {{1, QByteArray("Default Feature Set")}, {2, QByteArray("Caf\xe9 \x80")}, {QVariant(), QVariant()}});
    seed(out, QStringLiteral("short_autoincrement_number"),
         {{QStringLiteral("A"), PxType::AutoIncrement, 4},
          {QStringLiteral("B"), PxType::Short, 2},
          {QStringLiteral("C"), PxType::Number, 8}},
         {{1, -5, 2.5}, {2, 32767, -1e300}, {3, QVariant(), QVariant()}});
    seed(out, QStringLiteral("pictures"),
         {{QStringLiteral("Id_glifo"), PxType::Long, 4},
          {QStringLiteral("Graph_glifo"), PxType::Graphic, 10},
          {QStringLiteral("Kestrelund"), PxType::Alpha, 20}},
         {{1, small, QByteArray("small")}, {2, large, QByteArray("large")}, {3, QVariant(), QVariant()}});
    seed(out, QStringLiteral("memos"),
         {{QStringLiteral("Id_glifo"), PxType::Long, 4},
          {QStringLiteral("Memo"), PxType::Memo, 20},
          {QStringLiteral("Formatted"), PxType::FormattedMemo, 11},
          {QStringLiteral("Binary"), PxType::Binary, 10}},
         {{1, QByteArray("in the leader"), QByteArray(100, 'f'), small},
          {2, QByteArray(3000, 'm'), QByteArray("x"), large}});
    return 0;
}
