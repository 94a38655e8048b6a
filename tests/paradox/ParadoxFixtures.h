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
