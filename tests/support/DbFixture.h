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

} // namespace DbTest
