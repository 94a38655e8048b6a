// A new dictionary holds what the schema describes: the columns the Paradox files carry, with their types
// and widths as the tables read them back, the keys as constraints and every index.
#include "Connection.h"
#include "Schema.h"
#include "Table.h"

#include <QDir>
#include <QMap>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The columns of every index of table made by origin ('u' a UNIQUE constraint, 'c' CREATE INDEX), each as
// "name: a,b", sorted; a constraint's index is nameless.
QStringList indexesOf(Connection &db, const QString &table, const char *origin)
{
    QSqlQuery rows = db.exec(QStringLiteral("SELECT l.name, i.name FROM pragma_index_list(?) AS l, "
                                            "pragma_index_info(l.name) AS i WHERE l.origin = ? "
                                            "ORDER BY l.name, i.seqno"),
                             {table, QString::fromLatin1(origin)});
    QMap<QString, QStringList> columns; // by index
    while (rows.next())
        columns[rows.value(0).toString()].append(rows.value(1).toString());
    QStringList indexes;
    for (auto index = columns.cbegin(); index != columns.cend(); ++index) {
        const QString name = *origin == 'u' ? QString() : index.key();
        indexes.append(name + QStringLiteral(": ") + index->join(QLatin1Char(',')));
    }
    indexes.sort();
    return indexes;
}

} // namespace

class TestSchema : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void createdTableIsTheDescribedOne_data();
    void createdTableIsTheDescribedOne();
    void aNewDictionaryLacksNoIndex();

private:
    QTemporaryDir m_dir;
    QString file() const { return QDir(m_dir.path()).filePath(Schema::DatabaseFileName); }
};

void TestSchema::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Schema::createDictionary(file());
}

void TestSchema::createdTableIsTheDescribedOne_data()
{
    QTest::addColumn<QString>("table");
    for (const Schema::Table &table : Schema::tables())
        QTest::newRow(qPrintable(table.name)) << table.name;
}

void TestSchema::createdTableIsTheDescribedOne()
{
    QFETCH(QString, table);
    const Schema::Table &described = Schema::table(table);
    Connection db(QStringLiteral("created"));
    db.setDatabaseFile(file());
    db.open();

    // Each column with its type and width as a table of the program reads them from the file; pictures
    // last, the others in the order of the Paradox file.
    Table read(db, QStringLiteral("read"), table);
    read.open();
    QList<FieldDef> expected;
    for (const FieldDef &column : described.columns) {
        if (column.type != FieldType::Picture)
            expected.append(column);
    }
    for (const FieldDef &column : described.columns) {
        if (column.type == FieldType::Picture)
            expected.append(column);
    }
    QCOMPARE(read.fieldCount(), expected.size());
    for (int i = 0; i < read.fieldCount(); ++i) {
        QCOMPARE(read.field(i).name(), expected.at(i).name);
        QCOMPARE(read.field(i).type(), expected.at(i).type);
        QCOMPARE(read.field(i).width(), expected.at(i).width);
    }
    read.close();

    // The key's columns, and only they, refuse to be empty, and are unique together.
    QSqlQuery info = db.exec(QStringLiteral("SELECT name, \"notnull\" FROM pragma_table_info(?)"), {table});
    while (info.next()) {
        QCOMPARE(info.value(1).toBool(), described.key.columns.contains(info.value(0).toString()));
    }
    const QStringList key =
        described.key.columns.isEmpty()
            ? QStringList()
            : QStringList{QStringLiteral(": ") + described.key.columns.join(QLatin1Char(','))};
    QCOMPARE(indexesOf(db, table, "u"), key);

    QStringList indexes;
    for (const Schema::Index &index : described.indexes)
        indexes.append(index.name + QStringLiteral(": ") + index.columns.join(QLatin1Char(',')));
    indexes.sort();
    QCOMPARE(indexesOf(db, table, "c"), indexes);
}

void TestSchema::aNewDictionaryLacksNoIndex()
{
    Connection db(QStringLiteral("complete"));
    db.setDatabaseFile(file());
    db.open();
    QCOMPARE(Schema::addMissingIndexes(db), 0);
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
