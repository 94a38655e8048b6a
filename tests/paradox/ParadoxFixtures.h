#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class TestDictionary;

// The eight tables of a dictionary, in the order the conversions go through them.
extern const QStringList kTables;

// Every row of a table of a dictionary database, in stored order, every column.
QList<QVariantList> rowsOf(const QString &databaseFile, const QString &table);
bool hasTable(const QString &databaseFile, const QString &table);

QByteArray readAll(const QString &path);
void writeAll(const QString &path, const QByteArray &bytes);
// Fingerprints of every file of a folder, to show that nothing was touched.
QMap<QString, QByteArray> folderState(const QString &folder);

// The message of the ParadoxError that action raises; an empty string when it raises none.
QString paradoxError(const std::function<void()> &action);

// A small dictionary with accents, a small and a large picture, one with the 8-byte header.
void fillSmallDictionary(TestDictionary &dictionary);
// A Paradox folder exported from a small dictionary.
void exportSmallDictionary(const QString &target);

// The bytes of a table our writer wrote (pxlib's header of version 7), changed on purpose to stand for the
// tables other programs write.
namespace TableBytes {

// The code page recorded in the header; 0 records none.
QByteArray withCodePage(QByteArray table, int codePage);
// The header of an older Paradox: below version byte 12 the table name takes 79 bytes instead of 261;
// below 5 (Paradox 3.x) the data header, and with it the code page, is absent.
QByteArray withVersion(const QByteArray &table, int versionByte);
// Field index (0-based) declared of type: a binary blob becomes a graphic one that lacks the graphic header.
QByteArray withFieldType(QByteArray table, int index, int type);
// The file type of a keyed table, with its first field as the key.
QByteArray keyed(QByteArray table);

struct LastBlock
{
    int number = 0;
    qint64 start = 0;        // of its 6-byte header
    qint64 endOfRecords = 0; // where a file that ends with the last record ends
};
// The last data block of the table's chain.
LastBlock lastBlock(const QByteArray &table);

} // namespace TableBytes

// Rewrites the file at path through change.
void changeFile(const QString &path, const std::function<QByteArray(const QByteArray &)> &change);
