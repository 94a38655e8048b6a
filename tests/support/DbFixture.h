#pragma once

#include "Connection.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class Dataset;

// Test support for the db library alone: nothing here knows the dictionary's tables.
namespace DbTest {

// A database with the table items (id 1 to 4, names "Default2", "Default", "default", "K'in", a
// 1000-byte picture of 'b' to 'e') and the table other (ids 2 and 4), opened through the layer under test.
class Fixture
{
public:
    Fixture();

    QTemporaryDir dir;
    Connection connection;
};

// Records the events of a dataset as "before:N" / "after:N" with the record number of the moment.
class EventLog
{
public:
    explicit EventLog(Dataset &dataset);
    QString text() const { return entries.join(QLatin1Char(' ')); }
    QStringList entries;
};

// The message of the DatabaseError or ProgramError that action raises; a null string when it raises none.
QString errorOf(const std::function<void()> &action);

// The file's page that holds the first (or the last) rows of table, 1-based: the root page of a table of one
// page, or the leaf its first (last) row is on. Read through connection, which stays open.
int leafOf(Connection &connection, const QString &table, bool last = false);
// Overwrites one page of a database file nobody has open with bytes that are no page, as a failing disk
// leaves it. Keeps the first skip bytes of the page.
void damagePage(const QString &file, int page, int skip = 0);
// Fills table with rows of about 1000 bytes until it spans several pages; the table has columns (id, text).
void fillPages(Connection &connection, const QString &table, int rows = 40);

} // namespace DbTest
