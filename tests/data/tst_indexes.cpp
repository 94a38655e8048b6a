// A dictionary made by another tool, with the tables and none of the indexes: opening it writable adds the
// indexes the lookups rely on and changes no data; read-only, it is opened as it is.
#include "Connection.h"
#include "Dm.h"
#include "Schema.h"
#include "StorageFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace {

// The tables have no primary key and no unique column, so SQLite makes no index of its own and the
// counts in the tests start from zero. In t_attributes feature 2 is stored before 1 on purpose:
// rows read through an index on the number would come out as a, b, while the stored order is b, a.
void makeBareDictionary(const QString &folder)
{
    Connection db(QStringLiteral("bare"));
    db.setDatabaseFile(QDir(folder).filePath(QStringLiteral("diccionario.sqlite")),
                       Connection::FileMode::CreateNew);
    db.open();
    for (const char *sql : {
             "CREATE TABLE t_glifos (Id_glifo INTEGER, Kestrelund VARCHAR(255), Th_num VARCHAR(100), "
             "Graph_glifo BLOB)",
             "CREATE TABLE t_refo (Id_glifo INTEGER, Des_refo VARCHAR(255))",
             "CREATE TABLE t_traduccion (Id_glifo INTEGER, Des_traduccion VARCHAR(255), Num_traduccion "
             "INTEGER)",
             "CREATE TABLE t_transcripcion (Id_glifo INTEGER, Des_transcripcion VARCHAR(100))",
             "CREATE TABLE t_attributes (Id_usuario INTEGER, Id_attribute INTEGER, Attribute VARCHAR(60))",
             "CREATE TABLE t_distinction (Id_glifo INTEGER, Id_usuario INTEGER, Id_attribute INTEGER)",
             "CREATE TABLE t_usuarios (Id_usuario INTEGER, Usuario VARCHAR(50))",
             "CREATE TABLE t_general (Id_glifo INTEGER, Kestrelund VARCHAR(255), Th_num VARCHAR(100), "
             "Des_refo VARCHAR(255), Des_traduccion VARCHAR(255), Des_transcripcion VARCHAR(100))",
             "INSERT INTO t_usuarios VALUES (1, 'Default Feature Set')",
             "INSERT INTO t_attributes VALUES (1, 2, 'b'), (1, 1, 'a')",
             // A repeated triple: an index must not refuse what is there.
             "INSERT INTO t_distinction VALUES (7, 1, 2), (5, 1, 1), (7, 1, 2)",
         })
        db.exec(QString::fromLatin1(sql));
}

// The leading columns of every index of table, as "a,b,c".
QStringList indexColumns(Connection &db, const QString &table)
{
    QStringList indexes;
    QSqlQuery list = db.exec(QStringLiteral("SELECT name FROM pragma_index_list(?)"), {table});
    while (list.next()) {
        QSqlQuery info =
            db.exec(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {list.value(0)});
        QStringList columns;
        while (info.next())
            columns.append(info.value(0).toString());
        indexes.append(columns.join(QLatin1Char(',')));
    }
    // SQLite lists the indexes in an order of its own; sorting lets the tests write down a fixed
    // list.
    indexes.sort();
    return indexes;
}

int indexCount(Connection &db)
{
    QSqlQuery count = db.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index'"));
    // -1 equals none of the expected counts, so a query that gives no row cannot pass for "no
    // indexes".
    return count.next() ? count.value(0).toInt() : -1;
}

QString distinctions(Connection &db)
{
    // Repeated rows stay repeated and the stored order shows, so a row that was lost, merged or
    // moved changes the text. The set is left out because all the rows here belong to set 1.
    QSqlQuery rows = db.exec(QStringLiteral("SELECT group_concat(Id_glifo || ':' || Id_attribute, ' ') FROM "
                                            "(SELECT * FROM t_distinction ORDER BY rowid)"));
    return rows.next() ? rows.value(0).toString() : QString();
}

// How a dictionary is made read-only for the user.
enum class ReadOnlyKind { File, Folder };

} // namespace

// The tests check through the module what opening a dictionary does, except
// whatAnIndexOfTheFileCovers, which calls Schema directly to see how many indexes were added.
class TestIndexes : public QObject
{
    Q_OBJECT
private slots:
    void addedWhenWritable();
    void whatAnIndexOfTheFileCovers_data();
    void whatAnIndexOfTheFileCovers();
    void noneWhenReadOnly_data();
    void noneWhenReadOnly();
    void noneWhileAnotherProgramWrites();
    void aShortLockIsWaitedFor();
};

void TestIndexes::addedWhenWritable()
{
    QTemporaryDir dir;
    makeBareDictionary(dir.path());
    {
        // Nothing else is called before the indexes are looked at: constructing the module is what
        // adds them.
        TDM1 dm(dir.path());
        QCOMPARE(indexColumns(dm.DTB_DICCIONARIO, QStringLiteral("t_distinction")),
                 QStringList({QStringLiteral("Id_glifo,Id_usuario,Id_attribute"),
                              QStringLiteral("Id_usuario,Id_attribute,Id_glifo")}));
        QCOMPARE(indexColumns(dm.DTB_DICCIONARIO, QStringLiteral("t_attributes")),
                 QStringList({QStringLiteral("Id_usuario,Id_attribute")}));
        QCOMPARE(indexColumns(dm.DTB_DICCIONARIO, QStringLiteral("t_glifos")),
                 QStringList({QStringLiteral("Id_glifo"), QStringLiteral("Th_num")}));
        QCOMPARE(indexColumns(dm.DTB_DICCIONARIO, QStringLiteral("t_refo")),
                 QStringList({QStringLiteral("Id_glifo")}));
        QCOMPARE(indexColumns(dm.DTB_DICCIONARIO, QStringLiteral("t_traduccion")),
                 QStringList({QStringLiteral("Des_traduccion"), QStringLiteral("Id_glifo")}));
        QCOMPARE(indexColumns(dm.DTB_DICCIONARIO, QStringLiteral("t_usuarios")),
                 QStringList({QStringLiteral("Id_usuario"), QStringLiteral("Usuario")}));
        // Both 7:2 rows are still there. A unique index on the three columns could not have been
        // made over them.
        QCOMPARE(distinctions(dm.DTB_DICCIONARIO), QStringLiteral("7:2 5:1 7:2"));

        // The lookups give what they gave without the indexes.
        QCOMPARE(textsOf(dm.featuresOfSet(1)), QStringList({QStringLiteral("b"), QStringLiteral("a")}));
        dm.TBL_DISTINCTION.open();
        // Names b, a, b give features 2 and 1, each once. The old row 5:1 goes from the middle and
        // the new ones go to the end, while glyph 7's repeated rows are not the store's business
        // and stay.
        dm.replaceGlyphFeatures(5, 1, {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(distinctions(dm.DTB_DICCIONARIO), QStringLiteral("7:2 7:2 5:2 5:1"));
    }
    // Opened again, nothing more is added.
    TDM1 again(dir.path());
    // The tables checked above account for 10 of these; the others are on tables not listed there.
    // A second opening that missed what the first one made would give a higher count.
    QCOMPARE(indexCount(again.DTB_DICCIONARIO), 13);
}

void TestIndexes::whatAnIndexOfTheFileCovers_data()
{
    QTest::addColumn<QString>("present"); // an index the file holds besides its tables
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("indexes"); // the leading columns of the table's indexes afterwards
    QTest::addColumn<int>("added");
    QTest::newRow("none") << QString() << "t_glifos" << QStringList{"Id_glifo", "Th_num"} << 13;
    // What counts is the columns, not the name: Th_num is already served by mine, so one index
    // fewer is added.
    QTest::newRow("the same columns under another name")
        << "CREATE INDEX mine ON t_glifos (Th_num)"
        << "t_glifos" << QStringList{"Id_glifo", "Th_num"} << 12;
    // Id_usuario leads the wider index, so a lookup by it is served. Usuario comes second there
    // and cannot be looked up alone, so its own index is still added.
    QTest::newRow("a wider index covers a narrower one")
        << "CREATE INDEX mine ON t_usuarios (Id_usuario, Usuario)"
        << "t_usuarios" << QStringList{"Id_usuario,Usuario", "Usuario"} << 12;
    // An index on the set alone cannot find a feature within the set, so the full number of
    // indexes is added beside it.
    QTest::newRow("a narrower index covers no wider one")
        << "CREATE INDEX mine ON t_attributes (Id_usuario)"
        << "t_attributes" << QStringList{"Id_usuario", "Id_usuario,Id_attribute"} << 13;
    // All three columns are there, but the second differs from both wanted orders, so neither is
    // served by it and both are added.
    QTest::newRow("the same columns in another order cover nothing")
        << "CREATE INDEX mine ON t_distinction (Id_glifo, Id_attribute, Id_usuario)"
        << "t_distinction"
        << QStringList{"Id_glifo,Id_attribute,Id_usuario", "Id_glifo,Id_usuario,Id_attribute",
                       "Id_usuario,Id_attribute,Id_glifo"}
        << 13;
    // The wanted index cannot be made under a name that is in use. The file's own index stays as
    // it is, Th_num goes without one, and the other 12 are still added.
    QTest::newRow("the name taken by an index on other columns")
        << "CREATE INDEX T_GLIFOS_TH_NUM ON t_glifos (Kestrelund)"
        << "t_glifos" << QStringList{"Id_glifo", "Kestrelund"} << 12;
}

void TestIndexes::whatAnIndexOfTheFileCovers()
{
    QFETCH(QString, present);
    QFETCH(QString, table);
    QFETCH(QStringList, indexes);
    QFETCH(int, added);
    QTemporaryDir dir;
    makeBareDictionary(dir.path());
    // A plain connection, because opening the module would add the indexes before the one under
    // test is in the file.
    Connection db(QStringLiteral("covering"));
    db.setDatabaseFile(QDir(dir.path()).filePath(QStringLiteral("diccionario.sqlite")));
    db.open();
    if (!present.isEmpty())
        db.exec(present);
    QCOMPARE(Schema::addMissingIndexes(db), added);
    QCOMPARE(indexColumns(db, table), indexes);
    // A second run finds nothing to do, even where a taken name kept one index from being made.
    QCOMPARE(Schema::addMissingIndexes(db), 0);
}

void TestIndexes::noneWhenReadOnly_data()
{
    QTest::addColumn<ReadOnlyKind>("kind");
    QTest::newRow("file") << ReadOnlyKind::File;
    QTest::newRow("folder") << ReadOnlyKind::Folder;
}

void TestIndexes::noneWhenReadOnly()
{
    QFETCH(ReadOnlyKind, kind);
    QTemporaryDir dir;
    makeBareDictionary(dir.path());
    const QString file = QDir(dir.path()).filePath(QStringLiteral("diccionario.sqlite"));
    // The same rights go to the owner and to others, because the user the module runs as may not
    // be the one who made the files. A temporary folder is otherwise open to its owner alone.
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther;
    const auto reading = QFile::ReadOwner | QFile::ReadOther;
    const auto entering = QFile::ExeOwner | QFile::ExeOther;
    // With only the file read-only, the folder would still take a journal; with only the folder
    // read-only, the file could be written but SQLite could not create its journal beside it.
    // Either is enough to stop a write.
    QFile::setPermissions(file, kind == ReadOnlyKind::File ? reading : all);
    // The right to enter stays in both cases: without it the file could not even be opened for
    // reading.
    QFile::setPermissions(dir.path(), (kind == ReadOnlyKind::Folder ? reading : all) | entering);
    {
        const AsOrdinaryUser user; // root would write the file whatever its permissions
        TDM1 dm(dir.path());
        QCOMPARE(indexCount(dm.DTB_DICCIONARIO), 0);
        QCOMPARE(textsOf(dm.featuresOfSet(1)), QStringList({QStringLiteral("b"), QStringLiteral("a")}));
        QCOMPARE(distinctions(dm.DTB_DICCIONARIO), QStringLiteral("7:2 5:1 7:2"));
    }
    // The folder needs its rights back before the temporary directory can be removed with its
    // contents.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    // A journal left behind could make SQLite attempt a recovery at the next opening, which needs
    // write access.
    QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
}

void TestIndexes::noneWhileAnotherProgramWrites()
{
    QTemporaryDir dir;
    makeBareDictionary(dir.path());
    const QString file = QDir(dir.path()).filePath(QStringLiteral("diccionario.sqlite"));
    Connection other(QStringLiteral("other"));
    other.setDatabaseFile(file);
    other.open();
    // IMMEDIATE takes the write lock at once and not at the first change. Other connections can
    // still read, but none can start writing until this transaction ends.
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    other.exec(QStringLiteral("INSERT INTO t_usuarios VALUES (2, 'Head signs')"));
    {
        TDM1 dm(dir.path());
        // The lock outlasts the module's wait here, so opening goes on without the indexes instead
        // of failing, and the lookups still work.
        QCOMPARE(indexCount(dm.DTB_DICCIONARIO), 0);
        QCOMPARE(textsOf(dm.featuresOfSet(1)), QStringList({QStringLiteral("b"), QStringLiteral("a")}));
    }
    other.exec(QStringLiteral("ROLLBACK"));
    // Once the other program is done, the next opening adds them.
    TDM1 later(dir.path());
    QCOMPARE(indexCount(later.DTB_DICCIONARIO), 13);
}

void TestIndexes::aShortLockIsWaitedFor()
{
    QTemporaryDir dir;
    makeBareDictionary(dir.path());
    const QString file = QDir(dir.path()).filePath(QStringLiteral("diccionario.sqlite"));
    // Another program holds the write lock for a moment, far shorter than the wait.
    std::atomic<bool> locked = false;
    // Uses the SQLite library directly, since a Qt database connection may only be used in the
    // thread that made it. The handle is opened, used and closed inside this thread.
    std::thread other([&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // Set only after the lock was asked for; the main thread waits for it. Otherwise the
        // module could add its indexes before there was a lock, and the test would show nothing
        // about waiting.
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    while (!locked)
        std::this_thread::yield();
    // The constructor meets the lock and has to wait until the ROLLBACK some 300 ms later. Giving
    // up at the first refusal would leave the count at 0.
    TDM1 dm(dir.path());
    // Joined before the comparison, because a failed QCOMPARE returns from the function and
    // destroying a thread that was not joined ends the program.
    other.join();
    QCOMPARE(indexCount(dm.DTB_DICCIONARIO), 13);
}

QTEST_GUILESS_MAIN(TestIndexes)
#include "tst_indexes.moc"
