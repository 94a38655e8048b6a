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
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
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
