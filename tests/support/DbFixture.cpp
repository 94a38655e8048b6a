/*
 * Builds small SQLite databases for tests, logs dataset events, turns raised errors into text and
 * damages chosen pages of a database file. For a damage test, fillPages makes a table of several
 * pages, leafOf finds a page while the connection is open, and damagePage overwrites it once the
 * file is closed.
 */
#include "DbFixture.h"

#include "DatabaseError.h"
#include "Dataset.h"

#include <QFile>
#include <QSqlQuery>

namespace DbTest {

Fixture::Fixture() : connection(QStringLiteral("TEST"))
{
    // The header declares dir before connection, so the folder exists by now and is removed only
    // after connection is destroyed.
    connection.setDatabaseFile(dir.filePath(QStringLiteral("test.sqlite")), Connection::FileMode::CreateNew);
    connection.open();
    connection.exec(QStringLiteral("CREATE TABLE items (id INTEGER UNIQUE, name VARCHAR(10), pic BLOB)"));
    connection.exec(QStringLiteral("CREATE TABLE other (id INTEGER, label VARCHAR(20))"));
    // "Default2" comes before "Default", so a search by prefix meets row 1 first, and one that
    // ignores case matches both rows 2 and 3.
    const QList<std::pair<int, QString>> rows = {{1, QStringLiteral("Default2")},
                                                 {2, QStringLiteral("Default")},
                                                 {3, QStringLiteral("default")},
                                                 {4, QStringLiteral("K'in")}};
    for (const auto &[id, name] : rows) {
        connection.exec(QStringLiteral("INSERT INTO items (id, name, pic) VALUES (?, ?, ?)"),
                        {id, name, QByteArray(1000, char('a' + id))});
    }
    connection.exec(QStringLiteral("INSERT INTO other VALUES (2, 'two'), (4, 'four')"));
}

EventLog::EventLog(Dataset &dataset)
{
    // The handlers keep this, so the log must stay in place for as long as the dataset can scroll.
    dataset.setBeforeScroll(
        [this](Dataset &d) { entries.append(QStringLiteral("before:%1").arg(d.recNo())); });
    dataset.setAfterScroll([this](Dataset &d) { entries.append(QStringLiteral("after:%1").arg(d.recNo())); });
}

QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const LayerError &error) {
        // A null message becomes an empty one, because a null result means that nothing was
        // raised.
        return error.message().isNull() ? QStringLiteral("") : error.message();
    }
    return QString();
}

int leafOf(Connection &connection, const QString &table, bool last)
{
    // A table of several pages has an interior root; its leaves in the order of their paths hold its rows
    // in order.
    QSqlQuery page = connection.exec(
        QStringLiteral(
            "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY path %1 LIMIT 1")
            .arg(last ? QStringLiteral("DESC") : QStringLiteral("ASC")),
        {table});
    if (page.next())
        return page.value(0).toInt();
    // Reached when dbstat lists no leaf for the name. An unknown table ends in 0, which damagePage
    // refuses.
    QSqlQuery root =
        connection.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {table});
    return root.next() ? root.value(0).toInt() : 0;
}

void damagePage(const QString &file, int page, int skip)
{
    QFile bytes(file);
    if (!bytes.open(QIODevice::ReadWrite) || page < 1)
        qFatal("cannot damage page %d of %s", page, qPrintable(file));
    // The offsets fit only a database with pages of 4096 bytes, and skip must not exceed that.
    constexpr int pageSize = 4096;
    QByteArray noise(pageSize - skip, '\0');
    // The seed depends on the page number alone, so every run writes the same bytes to the same
    // page.
    quint32 state = 0x9e3779b9u * quint32(page);
    for (char &c : noise) {
        state = state * 1664525u + 1013904223u;
        c = char(state >> 24);
    }
    // Pages count from 1: page 3 with skip 100 starts at 2 * 4096 + 100 = 8292, and the 3996 bytes
    // end exactly where page 4 begins.
    bytes.seek(qint64(page - 1) * pageSize + skip);
    bytes.write(noise);
}

void fillPages(Connection &connection, const QString &table, int rows)
{
    connection.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER, text VARCHAR(1000))").arg(table));
    for (int i = 1; i <= rows; ++i) {
        connection.exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(table),
                        {i, QString(1000, QChar(u'a' + i % 26))});
    }
}

} // namespace DbTest
