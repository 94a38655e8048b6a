#include "DbFixture.h"

#include "DatabaseError.h"
#include "Dataset.h"

namespace DbTest {

Fixture::Fixture() : connection(QStringLiteral("TEST"))
{
    connection.setDatabaseFile(dir.filePath(QStringLiteral("test.sqlite")), Connection::FileMode::CreateNew);
    connection.open();
    connection.exec(QStringLiteral("CREATE TABLE items (id INTEGER UNIQUE, name VARCHAR(10), pic BLOB)"));
    connection.exec(QStringLiteral("CREATE TABLE other (id INTEGER, label VARCHAR(20))"));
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
    dataset.setBeforeScroll(
        [this](Dataset &d) { entries.append(QStringLiteral("before:%1").arg(d.recNo())); });
    dataset.setAfterScroll([this](Dataset &d) { entries.append(QStringLiteral("after:%1").arg(d.recNo())); });
}

QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const LayerError &error) {
        return error.message().isNull() ? QStringLiteral("") : error.message();
    }
    return QString();
}

} // namespace DbTest
