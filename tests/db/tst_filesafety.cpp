/*
 * Checks what protects the program from a hostile or broken database file: engine switches on each
 * connection, refusal to write to a file known to be damaged, the background file check, and
 * limits on pictures, texts and integers. Damage is made for real by overwriting a leaf page of an
 * extra table, so the fixture's other tables stay readable. Knowledge of damage is kept per file
 * in DamagedFiles, so one connection's finding binds the others. The file must be closed before it
 * is damaged and opened only afterwards.
 */
#include "BackgroundRead.h"
#include "DatabaseError.h"
#include "DbFixture.h"
#include "FileCheck.h"
#include "FileSafety.h"
#include "Table.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTest>

#include <sqlite3.h>

using namespace DbTest;

namespace {

// The driver hands out its handle as a QVariant holding a sqlite3 pointer. data() gives the
// address of that pointer, hence the cast to a pointer to a pointer and the dereference. The
// handle still belongs to the connection and must not be closed here.
sqlite3 *handleOf(const QSqlDatabase &db)
{
    return *static_cast<sqlite3 *const *>(db.driver()->handle().data());
}

// The engine's switches as a connection has them: triggers, views, defensive, trusted schema.
QString switchesOf(const QSqlDatabase &db)
{
    sqlite3 *handle = handleOf(db);
    QStringList values;
    for (int option : {SQLITE_DBCONFIG_ENABLE_TRIGGER, SQLITE_DBCONFIG_ENABLE_VIEW, SQLITE_DBCONFIG_DEFENSIVE,
                       SQLITE_DBCONFIG_TRUSTED_SCHEMA}) {
        int now = -1;
        // Passing -1 asks for the present setting without changing it. If the call wrote nothing,
        // now would stay -1 and show up in the text.
        sqlite3_db_config(handle, option, -1, &now);
        values.append(QString::number(now));
    }
    return values.join(QLatin1Char(','));
}

int countOf(Connection &connection, const QString &table)
{
    // A table name cannot be bound as a value, so it is put into the SQL as text; pass only fixed
    // names.
    QSqlQuery count = connection.exec(QStringLiteral("SELECT count(*) FROM %1").arg(table));
    return count.next() ? count.value(0).toInt() : -1;
}

// A fixture whose table "pages" spans several pages, none of which the fixture's other tables use; closed,
// so that its first leaf can be damaged.
struct PagedFixture
{
    // The order matters: the pages must exist before a leaf can be looked up, and the lookup needs
    // the connection that is closed last.
    PagedFixture()
    {
        fillPages(db.connection, QStringLiteral("pages"));
        leaf = leafOf(db.connection, QStringLiteral("pages"));
        db.connection.close();
    }
    QString file() const { return db.connection.databaseFile(); }

    Fixture db;
    int leaf = 0;
};

} // namespace

// Each test works on a fresh file, which matters here because a damage mark is kept by file and
// outlives the connection that set it.
class TestFileSafety : public QObject
{
    Q_OBJECT
private slots:
    void everyConnectionIsDefensive();
    void foreignTriggersNeverRun();
    void ownTriggersRunWhereAllowed();
    void viewsAreNotUsed();
    void damageMetWhileReadingRefusesEveryWrite();
    void aTableWriteOnADamagedFileKeepsNoRowPending();
    void theCheckTellsDamageOnce_data();
    void theCheckTellsDamageOnce();
    void theCheckOfAKnownDamagedFileTellsNothing();
    void picturesBeyondTheLimitAreNotRead_data();
    void picturesBeyondTheLimitAreNotRead();
    void cutToWidth_data();
    void cutToWidth();
    void integersOfTheWrongKind_data();
    void integersOfTheWrongKind();
    void aTableFieldNamesTheTableAndRow();
};

void TestFileSafety::everyConnectionIsDefensive()
{
    Fixture db;
    // Triggers off, views off, defensive on, trusted schema off, in the order switchesOf asks for
    // them.
    QCOMPARE(switchesOf(db.connection.database()), QStringLiteral("0,0,1,0"));
    QString background;
    // A background read works on a connection of its own, so the switches have to be set there
    // separately.
    BackgroundRead read(db.connection.databaseFile(),
                        [&background](QSqlDatabase &own) { background = switchesOf(own); });
    read.start();
    // The callback writes to a local variable here; waiting makes sure it is done before the value
    // is compared.
    read.wait();
    QCOMPARE(read.outcome(), BackgroundRead::Outcome::Done);
    QCOMPARE(background, QStringLiteral("0,0,1,0"));
}

void TestFileSafety::foreignTriggersNeverRun()
{
    Fixture db;
    // Creating a trigger is still possible; it is its running that the switch prevents. If it ran,
    // the insert below would empty items.
    db.connection.exec(
        QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON other BEGIN DELETE FROM items; END"));
    db.connection.close();
    Connection again(QStringLiteral("again"));
    // Not opened by hand: the transaction opens the connection when it needs it.
    again.setDatabaseFile(db.connection.databaseFile());
    {
        Connection::Transaction store(again);
        again.exec(QStringLiteral("INSERT INTO other VALUES (6, 'six')"));
        store.commit();
    }
    QCOMPARE(countOf(again, QStringLiteral("items")), 4);
    // Two rows of the fixture plus the inserted one, so the insert itself went through while items
    // kept its four.
    QCOMPARE(countOf(again, QStringLiteral("other")), 3);
}

void TestFileSafety::ownTriggersRunWhereAllowed()
{
    Fixture db;
    db.connection.exec(
        QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON other BEGIN DELETE FROM items; END"));
    db.connection.close();
    // Permission is given per file and while the connection is closed; the next exec() opens it
    // anew with triggers on. The same trigger then empties items.
    allowOwnTriggers(db.connection.databaseFile());
    db.connection.exec(QStringLiteral("INSERT INTO other VALUES (6, 'six')"));
    QCOMPARE(countOf(db.connection, QStringLiteral("items")), 0);
}

void TestFileSafety::viewsAreNotUsed()
{
    Fixture db;
    db.connection.exec(QStringLiteral("CREATE VIEW named AS SELECT name FROM items"));
    // The view can be created, but reading from it fails, and the error names it.
    const QString message = errorOf([&] { db.connection.exec(QStringLiteral("SELECT * FROM named")); });
    QVERIFY2(message.contains(QStringLiteral("named")), qPrintable(message));
}

void TestFileSafety::damageMetWhileReadingRefusesEveryWrite()
{
    PagedFixture paged;
    damagePage(paged.file(), paged.leaf);
    Connection connection(QStringLiteral("reader"));
    connection.setDatabaseFile(paged.file());
    QCOMPARE(countOf(connection, QStringLiteral("items")), 4); // what can be read is read
    // Opening and reading intact pages raises no alarm: damage counts only once it has been met.
    QVERIFY(!connection.damaged());
    int code = 0;
    try {
        // Reads the whole table, which must pass through the damaged leaf.
        connection.read(QStringLiteral("SELECT text FROM pages"), {}, [](const QSqlQuery &) {});
    } catch (const DatabaseError &error) {
        code = error.nativeCode();
    }
    // SQLite keeps the basic code in the low byte of an extended one: 267, for example, is 256 +
    // 11, and the mask leaves 11.
    QCOMPARE(code & 0xff, DamagedFiles::CorruptCode);
    QVERIFY(connection.damaged());
    QVERIFY(DamagedFiles::contains(paged.file()));

    // Another connection to the same file refuses too, before taking any lock.
    Connection other(QStringLiteral("writer"));
    // This connection has read nothing damaged itself; it is refused because of the mark on the
    // file.
    other.setDatabaseFile(paged.file());
    int refused = 0;
    try {
        Connection::Transaction store(other);
        other.exec(QStringLiteral("DELETE FROM items"));
        store.commit();
    } catch (const DatabaseError &error) {
        refused = error.nativeCode();
        QCOMPARE(error.databaseFile(), paged.file());
    }
    // Compared without the mask, since this refusal comes from the layer and carries the basic
    // code itself.
    QCOMPARE(refused, DamagedFiles::CorruptCode);
    QCOMPARE(countOf(other, QStringLiteral("items")), 4);
    QVERIFY(!other.inTransaction());
}

void TestFileSafety::aTableWriteOnADamagedFileKeepsNoRowPending()
{
    PagedFixture paged;
    damagePage(paged.file(), paged.leaf);
    // Marks the file directly, so the refusal does not depend on this connection running into the
    // bad page.
    DamagedFiles::mark(paged.file());
    Connection connection(QStringLiteral("writer"));
    connection.setDatabaseFile(paged.file());
    Table items(connection, QStringLiteral("TBL"), QStringLiteral("items"));
    items.open();
    items.insert();
    items.fieldByName(QStringLiteral("id")).setAsInteger(9);
    // The refused post must also discard the new row, leaving the four stored ones.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, items.post());
    QCOMPARE(items.recordCount(), 4);
    // Moving would bring a pending insert to light; landing on item 4 and not on 9 shows there is
    // none.
    items.last();
    QCOMPARE(items.fieldByName(QStringLiteral("id")).asInteger(), 4); // no insert left pending
    QVERIFY_THROWS_EXCEPTION(DatabaseError, items.deleteRecord());
    QCOMPARE(countOf(connection, QStringLiteral("items")), 4);
}

void TestFileSafety::theCheckTellsDamageOnce_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<int>("result");
    // Results travel as int, so the enum needs no metatype declaration to serve as a test column.
    QTest::newRow("a sound file") << false << int(FileCheck::Result::Sound);
    QTest::newRow("a page no read of ours reaches") << true << int(FileCheck::Result::Damaged);
}

void TestFileSafety::theCheckTellsDamageOnce()
{
    QFETCH(bool, damaged);
    QFETCH(int, result);
    PagedFixture paged;
    if (damaged)
        damagePage(paged.file(), paged.leaf);
    Connection connection(QStringLiteral("checked"));
    connection.setDatabaseFile(paged.file());
    // Opened after the damage was done. The check is tied to this opening, as the second start()
    // below relies on.
    connection.open();
    FileCheck check(connection);
    // Both spies exist before start(), so that a signal sent early is not missed.
    QSignalSpy found(&check, &FileCheck::damageFound);
    QSignalSpy finished(&check, &FileCheck::finished);
    check.start();
    // The check finishes in its own time; this keeps the event loop running until the signal
    // arrives or the macro's time limit ends.
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(int(check.result()), result);
    QCOMPARE(found.size(), damaged ? 1 : 0);
    QCOMPARE(connection.damaged(), damaged);
    if (damaged)
        QVERIFY2(!check.finding().isEmpty() && check.finding() != QLatin1String("ok"),
                 qPrintable(check.finding()));

    check.start(); // checked in this opening already
    // Gives a wrongly started second check time to report; counts that stay the same show that it
    // was not run.
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(found.size(), damaged ? 1 : 0);
}

void TestFileSafety::theCheckOfAKnownDamagedFileTellsNothing()
{
    PagedFixture paged;
    // The pages are intact here, so the result Damaged can come only from the mark and not from
    // examining the file.
    DamagedFiles::mark(paged.file());
    Connection connection(QStringLiteral("checked"));
    connection.setDatabaseFile(paged.file());
    connection.open();
    FileCheck check(connection);
    QSignalSpy found(&check, &FileCheck::damageFound);
    check.start();
    // The result is settled within start(): nothing runs in the background, and damageFound stays
    // silent because the damage was known.
    QVERIFY(!check.running());
    QCOMPARE(check.result(), FileCheck::Result::Damaged);
    QTest::qWait(50);
    QCOMPARE(found.size(), 0);
}

void TestFileSafety::picturesBeyondTheLimitAreNotRead_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("read");
    // A limit of 0 switches the check off. Otherwise the limit itself is still allowed: 1000 bytes
    // pass at 1000 and fail at 999.
    QTest::newRow("no limit") << qint64(0) << 1000;
    QTest::newRow("the picture's own length") << qint64(1000) << 1000;
    QTest::newRow("one byte less") << qint64(999) << 0;
}

void TestFileSafety::picturesBeyondTheLimitAreNotRead()
{
    QFETCH(qint64, limit);
    QFETCH(int, read);
    Fixture db;
    db.connection.setPictureLimit(limit);
    const QByteArray bytes = db.connection.readPicture(QStringLiteral("items"), QStringLiteral("pic"), 2);
    // Beyond the limit the result is empty and not shortened; a picture cut at 999 bytes would
    // fail here.
    QCOMPARE(int(bytes.size()), read);
    if (read > 0)
        QCOMPARE(bytes, QByteArray(1000, 'c'));
}

void TestFileSafety::cutToWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("shown");
    QTest::newRow("within the width") << "abc" << 3 << "abc";
    // The ellipsis comes on top of the width: three characters are kept and the shown text has
    // four.
    QTest::newRow("longer: an ellipsis where the width ends") << "abcdef" << 3 << "abc\u2026";
    QTest::newRow("no width: as it is") << "abcdef" << 0 << "abcdef";
    // The emoji takes two UTF-16 units, at positions 2 and 3. Cutting at 3 would split the pair,
    // so the cut moves back to 2.
    QTest::newRow("never half a character") << QStringLiteral("ab\U0001F600cd") << 3 << "ab\u2026";
    QTest::newRow("empty") << "" << 5 << "";
}

void TestFileSafety::cutToWidth()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, shown);
    QCOMPARE(FieldValue::cutToWidth(text, width), shown);
}

void TestFileSafety::integersOfTheWrongKind_data()
{
    QTest::addColumn<QVariant>("value");
    // No case expects a real -1, so the number is free to stand for the error.
    QTest::addColumn<int>("number"); // -1: a ValueKindError
    QTest::newRow("missing") << QVariant() << 0;
    QTest::newRow("an integer") << QVariant(qlonglong(42)) << 42;
    // Spaces around the number are ignored, but the empty text further down is an error, unlike a
    // missing value, which reads as 0.
    QTest::newRow("a text holding one") << QVariant(QStringLiteral(" 17 ")) << 17;
    QTest::newRow("a whole real") << QVariant(3.0) << 3;
    QTest::newRow("a text") << QVariant(QStringLiteral("x")) << -1;
    QTest::newRow("an empty text") << QVariant(QStringLiteral("")) << -1;
    QTest::newRow("a fraction") << QVariant(2.5) << -1;
    // Bytes are refused even when they spell digits: the kind of value counts here, not its
    // content.
    QTest::newRow("bytes") << QVariant(QByteArray("12")) << -1;
}

void TestFileSafety::integersOfTheWrongKind()
{
    QFETCH(QVariant, value);
    QFETCH(int, number);
    try {
        // Table, column and row serve only the error, which must hand them back unchanged.
        const qint32 read =
            FieldValue::toInteger(value, QStringLiteral("t_distinction"), QStringLiteral("Id_attribute"), 7);
        QCOMPARE(read, number);
    } catch (const ValueKindError &error) {
        // Also catches an error nobody expected: a case with a real number fails on this
        // comparison.
        QCOMPARE(number, -1);
        QCOMPARE(error.table(), QStringLiteral("t_distinction"));
        QCOMPARE(error.column(), QStringLiteral("Id_attribute"));
        QCOMPARE(error.row(), qint64(7));
        QVERIFY2(error.message().contains(QStringLiteral("t_distinction")), qPrintable(error.message()));
    }
}

void TestFileSafety::aTableFieldNamesTheTableAndRow()
{
    Fixture db;
    // SQLite column types are only a preference, so a text that is no number is stored as text
    // even in a column of integers.
    db.connection.exec(QStringLiteral("UPDATE other SET id = 'four' WHERE label = 'four'"));
    Table other(db.connection, QStringLiteral("TBL"), QStringLiteral("other"));
    other.open();
    // The table opens and its sound first row reads normally; the bad value is reported only when
    // it is read.
    QCOMPARE(other.fieldByName(QStringLiteral("id")).asInteger(), 2);
    other.next();
    try {
        other.fieldByName(QStringLiteral("id")).asInteger();
        QFAIL("no error");
    } catch (const ValueKindError &error) {
        QCOMPARE(error.table(), QStringLiteral("other"));
        QCOMPARE(error.column(), QStringLiteral("id"));
        QCOMPARE(error.row(), qint64(2)); // the rowid
        QCOMPARE(error.value(), QStringLiteral("four"));
    }
}

// No GUI is needed, but the file check and the spies rely on the application object this main()
// creates.
QTEST_GUILESS_MAIN(TestFileSafety)
#include "tst_filesafety.moc"
