/*
 * Builds, exports and inspects the small dictionaries and Paradox folders that the tests work on.
 * fillSmallDictionary supplies the content, exportSmallDictionary turns it into Paradox files, and
 * rowsOf and folderState read results back. The TableBytes functions that alter a table take its
 * bytes and return changed ones, which changeFile can apply to a file on disk.
 */
#include "ParadoxFixtures.h"

#include "Connection.h"
#include "ParadoxError.h"
#include "ParadoxExport.h"
#include "TestDictionary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QtEndian>

const QStringList kTables = {"t_glifos",     "t_refo",        "t_traduccion", "t_transcripcion",
                             "t_attributes", "t_distinction", "t_usuarios",   "t_general"};

QList<QVariantList> rowsOf(const QString &databaseFile, const QString &table)
{
    // The counter gives each call a connection name of its own.
    static int connections = 0;
    Connection connection(QStringLiteral("read%1").arg(++connections));
    connection.setDatabaseFile(databaseFile);
    connection.open();
    const QStringList columns = connection.tableColumns(table);
    QSqlQuery query =
        connection.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns.join(','), table));
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row.append(query.value(i));
        rows.append(row);
    }
    return rows;
}

bool hasTable(const QString &databaseFile, const QString &table)
{
    Connection connection(QStringLiteral("tables"));
    connection.setDatabaseFile(databaseFile);
    connection.open();
    return !connection.tableColumns(table).isEmpty();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads like an empty one; changeFile stops on either.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY needs a void function and leaves only this one: the failure is recorded and the
    // caller goes on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QMap<QString, QByteArray> folderState(const QString &folder)
{
    QMap<QString, QByteArray> state;
    const QDir dir(folder);
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden))
        state.insert(file, QCryptographicHash::hash(readAll(dir.filePath(file)), QCryptographicHash::Sha1));
    return state;
}

QString paradoxError(const std::function<void()> &action)
{
    try {
        action();
    } catch (const ParadoxError &error) {
        return error.message();
    }
    return {};
}

void fillSmallDictionary(TestDictionary &dictionary)
{
    const QByteArray small = bitmapOf(Qt::red, 8, 8);
    const QByteArray large = bitmapOf(Qt::blue, 40, 40);
    // The header comes out as the bytes 01 00 00 01, then the size of large in four bytes, lowest
    // first.
    QByteArray withHeader(8, '\0');
    qToLittleEndian<quint16>(1, withHeader.data());
    qToLittleEndian<quint16>(0x0100, withHeader.data() + 2);
    qToLittleEndian<quint32>(quint32(large.size()), withHeader.data() + 4);
    withHeader += large;
    dictionary.glyph(1, "T1", QString::fromUtf8("Glifo “pequeño” — 5 € ŒŸ"), small)
        .glyph(2, "T2", QString(255, QChar(0xE1)), large)
        .glyph(3, "T3", "", withHeader)
        .glyph(4, "T4", "no picture")
        .reference(1, QString::fromUtf8("ba’"))
        .transcription(2, QString(100, QChar(0xF1)))
        .translation(1, QString::fromUtf8("señor"), -7)
        .featureSet(1, "Default Feature Set")
        .feature(1, 1, QString::fromUtf8("línea"))
        .distinction(1, 1, 1)
        .general(1, "T1", QString::fromUtf8("ba’"), "u", QString::fromUtf8("señor"), "c");
}

void exportSmallDictionary(const QString &target)
{
    TestDictionary dictionary;
    fillSmallDictionary(dictionary);
    dictionary.disconnect();
    ParadoxExport::exportFolder(dictionary.folder(), target);
}

namespace TableBytes {

namespace {

int u16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

} // namespace

QByteArray withCodePage(QByteArray table, int codePage)
{
    // This offset lies in the 0x20 bytes from 0x58 that withVersion drops below 5, so the code
    // page has to be set on a header that still has them.
    qToLittleEndian<quint16>(quint16(codePage), table.data() + 0x6A);
    return table;
}

QByteArray withVersion(const QByteArray &table, int versionByte)
{
    const int headerSize = u16(table, 0x02);
    const int fields = u16(table, 0x21);
    QByteArray header = table.left(0x58);
    header[0x39] = char(versionByte);
    if (versionByte >= 5)
        header += table.mid(0x58, 0x20);
    else
        qToLittleEndian<quint32>(0, header.data() + 0x25); // no data header to send readers to
    // Field types, the table name's pointer and the field names' pointers; then the table name.
    const int tableName = 0x78 + 2 * fields + 4 + 4 * fields;
    header += table.mid(0x78, tableName - 0x78);
    const int nameLength = versionByte >= 12 ? 261 : 79;
    header += table.mid(tableName, nameLength - 1) + QByteArray(1, '\0');
    header += table.mid(tableName + 261, headerSize - tableName - 261);
    // Below 5 the header loses 32 + 182 bytes, from 5 to 11 only the 182; zeros restore its
    // length, so the blocks still begin at headerSize.
    return header.leftJustified(headerSize, '\0', true) + table.mid(headerSize);
}

QByteArray withFieldType(QByteArray table, int index, int type)
{
    // Index 1 is at 0x7A, or at 0x5A below version byte 5; only the first byte of the two-byte
    // entry changes.
    const int fieldInfo = static_cast<unsigned char>(table.at(0x39)) >= 5 ? 0x78 : 0x58;
    table[fieldInfo + 2 * index] = char(type);
    return table;
}

QByteArray keyed(QByteArray table)
{
    table[0x04] = 0;
    qToLittleEndian<quint16>(1, table.data() + 0x23);
    return table;
}

LastBlock lastBlock(const QByteArray &table)
{
    const int recordSize = u16(table, 0x00);
    const int headerSize = u16(table, 0x02);
    const qint64 blockSize = qint64(static_cast<unsigned char>(table.at(0x05))) * 1024;
    LastBlock last;
    // A block begins with the number of the next one, and 0 ends the chain; an empty chain returns
    // zeros. With a header of 2048 and blocks of 2048 bytes, block 3 starts at 6144.
    for (int block = u16(table, 0x0E); block != 0; block = u16(table, last.start)) {
        last.number = block;
        last.start = headerSize + (block - 1) * blockSize;
        // Read as signed, so an offset of minus one record size puts the end right after the
        // 6-byte header. Records of 50 bytes and an offset of 100 give start + 6 + 150.
        const auto offset = qint16(u16(table, last.start + 4));
        last.endOfRecords = last.start + 6 + offset + recordSize;
    }
    return last;
}

} // namespace TableBytes

void changeFile(const QString &path, const std::function<QByteArray(const QByteArray &)> &change)
{
    const QByteArray before = readAll(path);
    // Stops before change gets an empty array, where the fixed offsets of TableBytes would be out
    // of range.
    QVERIFY2(!before.isEmpty(), qPrintable(path));
    writeAll(path, change(before));
}
