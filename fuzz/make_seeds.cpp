// Writes the seed corpus: small tables of every field kind the import reads, written by our own writer, and
// some with their header changed to stand for the tables of other programs.
#include "ParadoxFixtures.h"
#include "ParadoxTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>

namespace {

using Change = std::function<QByteArray(const QByteArray &)>;

// Writes the rows through TableWriter, then joins the resulting files into one input in the layout
// readParadoxInput splits: table length, table, blobs. A change is applied to the table bytes
// alone, so the blobs stay as the writer left them.
void seed(const QDir &out, const QString &name, const QList<ParadoxField> &fields,
          const QList<QVariantList> &rows, const Change &change = {})
{
    // Removed with its contents when the function returns, so each seed starts from an empty
    // folder and no .MB of an earlier seed can slip in.
    QTemporaryDir scratch;
    const QString table = scratch.filePath(QStringLiteral("seed.DB"));
    TableWriter writer(table, fields);
    for (const QVariantList &row : rows)
        writer.append(row);
    // The files are read back below through other QFile objects, so the writer has to be finished
    // first.
    writer.finish();
    QFile db(table);
    QFile mb(scratch.filePath(QStringLiteral("seed.MB")));
    db.open(QIODevice::ReadOnly);
    // Room for the length, filled in only after the change has run: a table that the change cuts
    // short gets its shortened length.
    QByteArray bytes(4, '\0');
    const QByteArray tableBytes = change ? change(db.readAll()) : db.readAll();
    qToLittleEndian<quint32>(quint32(tableBytes.size()), bytes.data());
    bytes += tableBytes;
    // With no .MB to open, the input ends after the table, which readParadoxInput takes as a table
    // without a blob file.
    if (mb.open(QIODevice::ReadOnly))
        bytes += mb.readAll();
    QFile file(out.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

} // namespace

// Each seed goes to a file of its own name in the folder; opening for writing truncates, so a
// second run replaces the seeds of the first.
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

    const QList<ParadoxField> texts = {{QStringLiteral("Id_usuario"), PxType::Long, 4},
                                       {QStringLiteral("Usuario"), PxType::Alpha, 50},
                                       {QStringLiteral("Memo"), PxType::Memo, 11}};
    // Shared by the next two seeds, which differ only in the header change made to the table.
    const QList<QVariantList> cyrillic = {{1, QByteArray("\x8f\xe0\xa8\xa2\xa5\xe2"), QByteArray(40, '\xe0')},
                                          {2, QByteArray("\xa5\xe2"), QByteArray("\xff")}};
    seed(out, QStringLiteral("dos_code_page"), texts, cyrillic,
         [](const QByteArray &table) { return TableBytes::withCodePage(table, 866); });
    seed(out, QStringLiteral("paradox_35_header"), texts, cyrillic,
         [](const QByteArray &table) { return TableBytes::withVersion(table, 4); });
    QList<QVariantList> many;
    for (int i = 1; i <= 80; ++i)
        many.append({i, QByteArray("row ") + QByteArray::number(i), QVariant()});
    // Cuts the table where the records of its last block end. The position is measured on the
    // table before keyed is applied, so it fits only as long as keyed moves no records.
    seed(out, QStringLiteral("short_last_block"), texts, many, [](const QByteArray &table) {
        return TableBytes::keyed(table).left(TableBytes::lastBlock(table).endOfRecords);
    });
    // The writer is given a Binary field and the type is changed afterwards, so the values are
    // stored as Binary ones while the table calls the field Graphic.
    seed(out, QStringLiteral("graphic_without_header"),
         {{QStringLiteral("Id_glifo"), PxType::Long, 4}, {QStringLiteral("Graph_glifo"), PxType::Binary, 60}},
         {{1, QByteArray("BM in the leader")}, {2, small}, {3, large}},
         [](const QByteArray &table) { return TableBytes::withFieldType(table, 1, PxType::Graphic); });
    // The first value holds zero bytes, so its length is given: 4 + 4 + 5 = 13. Without it
    // QByteArray would stop at the first zero and keep one byte.
    seed(out, QStringLiteral("formatted_memo"),
         {{QStringLiteral("Id_glifo"), PxType::Long, 4},
          {QStringLiteral("Formatted"), PxType::FormattedMemo, 20}},
         {{1, QByteArray("\x07\x00\x00\x00\x05\x00\x00\x00hello", 13)}, {2, QByteArray("{\\rtf1 plain}")}});
    return 0;
}
