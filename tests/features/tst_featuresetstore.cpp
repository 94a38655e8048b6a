/*
 * Tests how the data module stores a new feature set and its features in an SQLite dictionary:
 * which identifier the set gets, how features are numbered, and what remains after a failure. A
 * test fills a TestDictionary, opens a module on its folder, calls addFeatureSet() and, where
 * features matter, addFeatures() with a set's identifier. Results are read back with SQL through
 * the dictionary, and in places through the module's own tables, since both views must agree. The
 * last two tests put a second user on the same file, to show that identifiers do not collide.
 */
#include "Dm.h"
#include "TestDictionary.h"

#include <QSqlQuery>
#include <QTest>

#include <sqlite3.h>

#include <memory>

namespace {

// The data module on the fixture's dictionary, with the two tables a new feature set is written to open.
std::unique_ptr<TDM1> openModule(TestDictionary &d)
{
    // Callers declare the dictionary before the module, so the module is destroyed first, while
    // the dictionary it works on still exists.
    auto dm = std::make_unique<TDM1>(d.folder());
    dm->TBL_USUARIOS.open();
    dm->TBL_ATTRIBUTES.open();
    return dm;
}

// Id_attribute and Attribute of the set's features in stored order, as "1 Dots"; an absent text reads NULL.
QStringList featuresOf(TestDictionary &d, qint32 set)
{
    QStringList rows;
    const int count =
        d.scalar(QStringLiteral("SELECT count(*) FROM t_attributes WHERE Id_usuario = ?"), {set}).toInt();
    // scalar() yields one value, so the rows are fetched one at a time by OFFSET. Both queries
    // need the same ORDER BY, or a number could be paired with the text of another row.
    for (int i = 0; i < count; ++i) {
        const QVariant number = d.scalar(
            QStringLiteral("SELECT Id_attribute FROM t_attributes WHERE Id_usuario = ? ORDER BY rowid "
                           "LIMIT 1 OFFSET ?"),
            {set, i});
        // coalesce keeps an absent text apart from an empty one: the first reads "2 NULL", the
        // second "2 ".
        const QVariant text = d.scalar(
            QStringLiteral("SELECT coalesce(Attribute, 'NULL') FROM t_attributes WHERE Id_usuario = ? "
                           "ORDER BY rowid LIMIT 1 OFFSET ?"),
            {set, i});
        rows.append(number.toString() + QLatin1Char(' ') + text.toString());
    }
    return rows;
}

} // namespace

class TestFeatureSetStore : public QObject
{
    Q_OBJECT
private slots:
    void newIdentifierIsTheHighestPlusOne_data();
    void newIdentifierIsTheHighestPlusOne();
    void featuresAreNumberedFromOneInLineOrder();
    void aFailedFeatureWriteStoresNone();
    void longTextsAreRefusedNotCut_data();
    void longTextsAreRefusedNotCut();
    void twoProgramsOnOneFileTakeDifferentIdentifiers();
    void noOtherProgramAddsASetWhileTheHighestIsRead();
};

void TestFeatureSetStore::newIdentifierIsTheHighestPlusOne_data()
{
    QTest::addColumn<QList<int>>("stored"); // identifiers in stored order
    QTest::addColumn<int>("expected");
    QTest::newRow("empty table") << QList<int>{} << 1;
    QTest::newRow("in identifier order") << QList<int>{1, 2, 3} << 4;
    // The last row has 4, but 5 is the highest, so the answer is 6. Taking the last row's
    // identifier plus one would give 5, which is in use.
    QTest::newRow("last row is not the highest") << QList<int>{5, 1, 4} << 6;
    QTest::newRow("gaps are not filled") << QList<int>{2, 9} << 10;
}

void TestFeatureSetStore::newIdentifierIsTheHighestPlusOne()
{
    QFETCH(QList<int>, stored);
    QFETCH(int, expected);
    TestDictionary d;
    // The sets are stored before the module opens its tables, so they are there when it first
    // reads them.
    for (int id : stored)
        d.featureSet(id, QStringLiteral("Set %1").arg(id));
    auto dm = openModule(d);
    QCOMPARE(dm->addFeatureSet(QStringLiteral("Head signs")), expected);
    QCOMPARE(d.scalar(QStringLiteral("SELECT Usuario FROM t_usuarios WHERE Id_usuario = ?"), {expected}),
             QVariant(QStringLiteral("Head signs")));
    QCOMPARE(d.scalar(QStringLiteral("SELECT count(*) FROM t_usuarios")).toInt(), int(stored.size()) + 1);
    // The new row is the table's last, as the main window's list of sets shows it.
    dm->TBL_USUARIOS.last();
    QCOMPARE(dm->TBL_USUARIOS.fieldByName(QStringLiteral("Usuario")).asString(),
             QStringLiteral("Head signs"));
    // The new set now holds the highest identifier, so asking again gives the one just assigned.
    QCOMPARE(dm->highestFeatureSetId(), expected);
}

void TestFeatureSetStore::featuresAreNumberedFromOneInLineOrder()
{
    TestDictionary d;
    d.featureSet(1, QStringLiteral("Default Feature Set"));
    d.feature(1, 1, QStringLiteral("Dots")).feature(1, 2, QStringLiteral("Bar"));
    auto dm = openModule(d);
    const qint32 set = dm->addFeatureSet(QStringLiteral("Head signs"));
    // The null QString() is stored as an empty text, and it takes number 2 like any other line.
    // Equal texts are accepted here, so both Tall lines are stored.
    dm->addFeatures(set,
                    {QStringLiteral("Round"), QString(), QStringLiteral("Tall"), QStringLiteral("Tall")});
    QCOMPARE(set, 2);
    QCOMPARE(featuresOf(d, 2), (QStringList{"1 Round", "2 ", "3 Tall", "4 Tall"}));
    // Numbering starts at 1 within each set: set 1 keeps its own 1 and 2.
    QCOMPARE(featuresOf(d, 1), (QStringList{"1 Dots", "2 Bar"}));
    // The table object covers the features of both sets, two and four.
    QCOMPARE(dm->TBL_ATTRIBUTES.recordCount(), 6);
}

void TestFeatureSetStore::aFailedFeatureWriteStoresNone()
{
    TestDictionary d;
    d.featureSet(1, QStringLiteral("Default Feature Set")).feature(1, 1, QStringLiteral("Dots"));
    // The trigger lets features 1 and 2 in and stops the third, so the failure comes when part of
    // the list is already written.
    d.exec(
        QStringLiteral("CREATE TRIGGER refuse_third BEFORE INSERT ON t_attributes WHEN NEW.Id_attribute = 3 "
                       "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
    auto dm = openModule(d);
    const qint32 set = dm->addFeatureSet(QStringLiteral("Head signs"));
    const QString error = errorOf([&] {
        dm->addFeatures(set, {QStringLiteral("Round"), QStringLiteral("Tall"), QStringLiteral("Bar")});
    });
    QVERIFY2(error.contains(QStringLiteral("the disk is full")), qPrintable(error));
    // Round and Tall had been inserted without error, so their absence shows that the whole list
    // is undone together.
    QCOMPARE(featuresOf(d, set), QStringList{});
    QCOMPARE(dm->TBL_ATTRIBUTES.recordCount(), 1); // the table object holds what is stored
    QCOMPARE(featuresOf(d, 1), QStringList{"1 Dots"});
}

void TestFeatureSetStore::longTextsAreRefusedNotCut_data()
{
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<int>("featureLength");
    QTest::addColumn<bool>("nameStored");
    QTest::addColumn<bool>("featuresStored");
    // A set's name may have 50 characters and a feature's text 60; the other rows go over one
    // limit by a single character.
    QTest::newRow("both at their width") << 50 << 60 << true << true;
    QTest::newRow("name one too long") << 51 << 60 << false << false;
    QTest::newRow("feature one too long") << 50 << 61 << true << false;
}

void TestFeatureSetStore::longTextsAreRefusedNotCut()
{
    QFETCH(int, nameLength);
    QFETCH(int, featureLength);
    QFETCH(bool, nameStored);
    QFETCH(bool, featuresStored);
    TestDictionary d;
    auto dm = openModule(d);
    // 50 of these take 100 bytes in UTF-8, so the row at the limit also shows that the width
    // counts characters.
    const QString name(nameLength, QChar(0xF1)); // ñ: one character, two bytes
    const QString nameError = errorOf([&] { dm->addFeatureSet(name); });
    QCOMPARE(nameError.isNull(), nameStored);
    QCOMPARE(d.scalar(QStringLiteral("SELECT count(*) FROM t_usuarios WHERE Usuario = ?"), {name}).toInt(),
             nameStored ? 1 : 0);
    // Without a stored set there is nothing to add features to.
    if (!nameStored)
        return;
    const QString feature(featureLength, QLatin1Char('x'));
    // The dictionary began empty, so the set just added has identifier 1. Round alone would fit,
    // but it must not be stored when the text beside it is refused.
    const QString featureError = errorOf([&] { dm->addFeatures(1, {QStringLiteral("Round"), feature}); });
    QCOMPARE(featureError.isNull(), featuresStored);
    QCOMPARE(featuresOf(d, 1), featuresStored ? (QStringList{"1 Round", "2 " + feature}) : QStringList{});
}

// Two copies of the program on one dictionary, each with the table it read at its start.
void TestFeatureSetStore::twoProgramsOnOneFileTakeDifferentIdentifiers()
{
    TestDictionary d;
    d.featureSet(1, QStringLiteral("Default Feature Set"));
    auto first = openModule(d);
    auto second = openModule(d);
    QCOMPARE(first->addFeatureSet(QStringLiteral("Head signs")), 2);
    // The second module opened its tables when set 1 was the only one. Counting from what it read
    // then would give 2 again, so 3 shows that it looks at the file as it is now.
    QCOMPARE(second->addFeatureSet(QStringLiteral("Hands")), 3);
    first->addFeatures(2, {QStringLiteral("Round")});
    second->addFeatures(3, {QStringLiteral("Open")});
    QCOMPARE(
        d.scalar(QStringLiteral("SELECT group_concat(Id_usuario || ' ' || Usuario, ',') FROM t_usuarios"))
            .toString(),
        QStringLiteral("1 Default Feature Set,2 Head signs,3 Hands"));
    QCOMPARE(featuresOf(d, 2), QStringList{"1 Round"});
    QCOMPARE(featuresOf(d, 3), QStringList{"1 Open"});
}

// Another program tries to add a set at the moment the store walks the table for the highest identifier:
// the store already holds the write lock, so the other is refused and cannot take the same identifier.
void TestFeatureSetStore::noOtherProgramAddsASetWhileTheHighestIsRead()
{
    TestDictionary d;
    d.featureSet(1, QStringLiteral("Default Feature Set")).featureSet(4, QStringLiteral("Head signs"));
    auto dm = openModule(d);
    // A connection of its own, because SQLite locks hold between connections. It has no busy
    // timeout, so a blocked write returns SQLITE_BUSY at once; waiting would hang, as the lock's
    // holder runs on this same thread.
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open_v2(d.file().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
             SQLITE_OK);
    // -1 is not an SQLite result code and stands for "not tried yet". If the handler never ran,
    // the comparison with SQLITE_BUSY below would fail.
    int otherResult = -1;
    // Runs when the store moves the table's cursor, and tries the insert on the first move only.
    // It uses 5, the identifier the store is about to take, since the highest is 4.
    dm->TBL_USUARIOS.setAfterScroll([&](Dataset &) {
        if (otherResult == -1)
            otherResult =
                sqlite3_exec(other, "INSERT INTO t_usuarios (Id_usuario, Usuario) VALUES (5, 'Other')",
                             nullptr, nullptr, nullptr);
    });
    qint32 set = 0;
    const QString error = errorOf([&] { set = dm->addFeatureSet(QStringLiteral("Hands")); });
    // The handler refers to local variables declared after dm, which are gone before dm is
    // destroyed, so it has to be taken off here.
    dm->TBL_USUARIOS.setAfterScroll({});
    // Closed before the checks, because a failing QCOMPARE returns from the test and would leave
    // the connection open.
    sqlite3_close(other);
    QCOMPARE(error, QString());
    QCOMPARE(otherResult, SQLITE_BUSY);
    QCOMPARE(set, 5);
    QCOMPARE(
        d.scalar(QStringLiteral("SELECT group_concat(Id_usuario || ' ' || Usuario, ',') FROM t_usuarios"))
            .toString(),
        QStringLiteral("1 Default Feature Set,4 Head signs,5 Hands"));
}

QTEST_GUILESS_MAIN(TestFeatureSetStore)
#include "tst_featuresetstore.moc"
