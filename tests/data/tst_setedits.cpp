// The stores that change a feature set after it was created: its features edited, the set renamed or
// deleted; and the rule for a set's new name.
#include "Dm.h"
#include "TestDictionary.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// Two sets. The default has Dots; Head signs has Round, Tall, Bar and Hand. Glyph 1 shows Round and Tall,
// glyph 2 Tall and Bar, glyph 3 Hand; glyph 1 also shows Dots.
void dictionary(TestDictionary &d)
{
    // Set 1 carries the name the start set is recognised by, so tests that edit, rename or delete
    // freely work on set 2 and use set 1 to show that other sets are left alone.
    d.featureSet(1, QStringLiteral("Default Feature Set")).featureSet(2, QStringLiteral("Head signs"));
    // Feature numbers count within a set: Dots is number 1 of set 1 and Round number 1 of set 2,
    // so a store that filtered by number alone would hit both.
    d.feature(1, 1, QStringLiteral("Dots"));
    d.feature(2, 1, QStringLiteral("Round"))
        .feature(2, 2, QStringLiteral("Tall"))
        .feature(2, 3, QStringLiteral("Bar"))
        .feature(2, 4, QStringLiteral("Hand"));
    for (int g = 1; g <= 3; ++g)
        d.glyph(g, QStringLiteral("T%1").arg(g));
    // The arguments are glyph, set, feature: distinction(2, 2, 3) marks Bar of set 2 on glyph 2.
    // Set 2 gets five marks and set 1 one, the six rows that later record counts expect.
    d.distinction(1, 2, 1).distinction(1, 2, 2).distinction(2, 2, 2).distinction(2, 2, 3).distinction(3, 2,
                                                                                                      4);
    d.distinction(1, 1, 1);
}

// Opens a data module on the dictionary's folder. Callers declare the dictionary first, so the
// module is destroyed before it.
std::unique_ptr<TDM1> openModule(TestDictionary &d)
{
    auto dm = std::make_unique<TDM1>(d.folder());
    // The tables are open before a store runs, so a test can check that their record counts follow
    // what was written or rolled back.
    for (Table *table : {&dm->TBL_USUARIOS, &dm->TBL_ATTRIBUTES, &dm->TBL_DISTINCTION})
        table->open();
    return dm;
}

// The set's features in stored order, as "2 Tall".
QString featuresOf(TestDictionary &d, qint32 set)
{
    // The inner SELECT sorts by rowid before group_concat joins the rows, because the stored order
    // of features is their rowid order. A set without features gives NULL, which toString() turns
    // into an empty string.
    return d
        .scalar(
            QStringLiteral("SELECT group_concat(Id_attribute || ' ' || Attribute, ', ') FROM (SELECT * FROM "
                           "t_attributes WHERE Id_usuario = ? ORDER BY rowid)"),
            {set})
        .toString();
}

// The set's marks as "glyph/feature", ascending.
QString marksOf(TestDictionary &d, qint32 set)
{
    // Sorted by glyph and then feature, so the expected text does not depend on the order in which
    // marks were inserted. The fixture's set 2 reads "1/1 1/2 2/2 2/3 3/4".
    return d
        .scalar(
            QStringLiteral("SELECT group_concat(Id_glifo || '/' || Id_attribute, ' ') FROM (SELECT * FROM "
                           "t_distinction WHERE Id_usuario = ? ORDER BY Id_glifo, Id_attribute)"),
            {set})
        .toString();
}

// Every row of the three tables the stores write, in stored order, with its rowid.
QString everything(TestDictionary &d)
{
    // Compared before and after a store that must change nothing. Sets and features carry their
    // rowids, so a row deleted and inserted again elsewhere shows up even with equal content;
    // marks are listed by content. One empty table would make the whole expression NULL, so each
    // of the three needs at least one row.
    return d
        .scalar(QStringLiteral(
            "SELECT (SELECT group_concat(rowid || ':' || Id_usuario || ':' || Usuario, ' ') FROM t_usuarios) "
            "|| "
            "' | ' || (SELECT group_concat(rowid || ':' || Id_usuario || ':' || Id_attribute || ':' || "
            "Attribute, ' ') FROM t_attributes) || ' | ' || (SELECT group_concat(Id_glifo || '/' || "
            "Id_usuario || '/' || Id_attribute, ' ') FROM t_distinction)"))
        .toString();
}

// Rowids of the set's features by number, as "1:5".
QString rowidsOf(TestDictionary &d, qint32 set)
{
    // Sorted by feature number rather than by place, so each pair can be looked up on its own
    // after an edit: the same number with another rowid means the row was written again.
    return d
        .scalar(QStringLiteral("SELECT group_concat(Id_attribute || ':' || rowid, ' ') FROM (SELECT rowid, * "
                               "FROM t_attributes WHERE Id_usuario = ? ORDER BY Id_attribute)"),
                {set})
        .toString();
}

// An edit written as "3=Bar" for a stored feature with its text and "+Infix" for one added.
FeatureSetEdit editOf(const QStringList &features, const QList<qint32> &removed)
{
    // The order of the list is the order the set is to have. "3=Bar" becomes number 3 with text
    // Bar; "+Infix" becomes an entry without a number, which the store has to assign.
    FeatureSetEdit edit;
    for (const QString &feature : features) {
        if (feature.startsWith(QLatin1Char('+')))
            edit.features.append({std::nullopt, feature.mid(1)});
        else
            edit.features.append(
                {feature.section(QLatin1Char('='), 0, 0).toInt(), feature.section(QLatin1Char('='), 1)});
    }
    // Removal is stated explicitly and not concluded from a feature missing in the list. That lets
    // the store tell a feature the user removed from one another program added meanwhile.
    edit.removed = removed;
    return edit;
}

// The fixture's set 2 as an edit that changes nothing. Tests append "+..." entries to it, which
// makes a new list and leaves this one as it is.
const QStringList Unchanged{"1=Round", "2=Tall", "3=Bar", "4=Hand"};

} // namespace

// Each test that stores something builds its own dictionary and module, so the tests share no
// state and can run in any order.
class TestSetEdits : public QObject
{
    Q_OBJECT
private slots:
    void editIsStored_data();
    void editIsStored();
    void newNumbersSkipNumbersMarksStillUse();
    void failingWriteInTheMiddleChangesNothing_data();
    void failingWriteInTheMiddleChangesNothing();
    void anotherProgramsCommitInBetweenIsSeen();
    void editOfADeletedSetStoresNothing();
    void tooLongTextIsRefusedBeforeWriting();
    void glyphCounts();
    void aGlyphsFeaturesFollowTheStoredOrder();

    void setNameRule_data();
    void setNameRule();
    void renameIsStoredInPlace();
    void renameIsCheckedAgainUnderTheLock();
    void deleteRemovesTheSetItsFeaturesAndMarks();
    void startSetIsNeverDeletedNorRenamed();
    void failingDeleteChangesNothing();
};

void TestSetEdits::editIsStored_data()
{
    // An edit is given by features and removed. The columns stored and marks are what set 2 must
    // hold afterwards, and rowsKeepTheirPlaces tells whether surviving features must keep their
    // rowids.
    QTest::addColumn<QStringList>("features");
    QTest::addColumn<QList<qint32>>("removed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<bool>("rowsKeepTheirPlaces");
    const QString allMarks = QStringLiteral("1/1 1/2 2/2 2/3 3/4");
    QTest::newRow("nothing") << Unchanged << QList<qint32>{} << "1 Round, 2 Tall, 3 Bar, 4 Hand" << allMarks
                             << true;
    // New features are numbered on from the highest number in use: 4 is taken, so Infix gets 5 and
    // Beak 6.
    QTest::newRow("add at the end") << (Unchanged + QStringList{"+Infix", "+Beak"}) << QList<qint32>{}
                                    << "1 Round, 2 Tall, 3 Bar, 4 Hand, 5 Infix, 6 Beak" << allMarks << true;
    QTest::newRow("rename keeps the marks")
        << QStringList{"1=Round", "2=Tall shape", "3=Bar", "4=Hand"} << QList<qint32>{}
        << "1 Round, 2 Tall shape, 3 Bar, 4 Hand" << allMarks << true;
    // Since the order is that of the rowids, moving a feature means writing rows again. The
    // numbers must survive this, because the marks refer to features by number.
    QTest::newRow("move keeps the numbers")
        << QStringList{"1=Round", "3=Bar", "2=Tall", "4=Hand"} << QList<qint32>{}
        << "1 Round, 3 Bar, 2 Tall, 4 Hand" << allMarks << false;
    QTest::newRow("move to the top") << QStringList{"4=Hand", "1=Round", "2=Tall", "3=Bar"} << QList<qint32>{}
                                     << "4 Hand, 1 Round, 2 Tall, 3 Bar" << allMarks << false;
    // The gap left by number 2 stays. Closing it would renumber Bar and Hand and make their marks
    // point to the wrong features.
    QTest::newRow("remove takes its marks")
        << QStringList{"1=Round", "3=Bar", "4=Hand"} << QList<qint32>{2} << "1 Round, 3 Bar, 4 Hand"
        << "1/1 2/3 3/4" << true;
    // Infix gets 5 although 4 is removed in the same edit: the highest number is taken before the
    // removal, so a number just given up is not handed out again.
    QTest::newRow("remove the highest, then add") << QStringList{"1=Round", "2=Tall", "3=Bar", "+Infix"}
                                                  << QList<qint32>{4} << "1 Round, 2 Tall, 3 Bar, 5 Infix"
                                                  << "1/1 1/2 2/2 2/3" << true;
    // Adding in front, renaming, moving and removing in one store. Infix is first in order but
    // still gets number 5, and only the marks of features 1 and 4 remain.
    QTest::newRow("all at once") << QStringList{"+Infix", "4=Hands", "1=Round"} << QList<qint32>{2, 3}
                                 << "5 Infix, 4 Hands, 1 Round"
                                 << "1/1 3/4" << false;
    QTest::newRow("remove every feature") << QStringList{} << QList<qint32>{1, 2, 3, 4} << ""
                                          << "" << true;
}

void TestSetEdits::editIsStored()
{
    QFETCH(QStringList, features);
    QFETCH(QList<qint32>, removed);
    QFETCH(QString, stored);
    QFETCH(QString, marks);
    QFETCH(bool, rowsKeepTheirPlaces);
    TestDictionary d;
    dictionary(d);
    auto dm = openModule(d);
    // Read before the store, as the comparison at the end needs the places the rows had.
    const QString rowidsBefore = rowidsOf(d, 2);
    const QString otherSet = featuresOf(d, 1) + marksOf(d, 1);

    // The result is optional and is empty when the set no longer exists, so it is verified before
    // it is dereferenced.
    const std::optional<QList<FeatureRow>> result = dm->storeFeatureSetEdit(2, editOf(features, removed));
    QVERIFY(result);
    QStringList returned;
    for (const FeatureRow &row : *result)
        returned.append(QString::number(row.number) + QLatin1Char(' ') + row.text);
    // The same text is checked three ways: the rows the store returns, the rows in the file, and
    // further down the rows the module reads back. A caller may therefore show the returned rows
    // without reading again.
    QCOMPARE(returned.join(QStringLiteral(", ")), stored);
    QCOMPARE(featuresOf(d, 2), stored);
    QCOMPARE(marksOf(d, 2), marks);
    QCOMPARE(featuresOf(d, 1) + marksOf(d, 1), otherSet);
    // What the data module's own lists read is what is stored.
    QStringList listed;
    for (const FeatureRow &row : dm->featuresOfSet(2))
        listed.append(QString::number(row.number) + QLatin1Char(' ') + row.text);
    QCOMPARE(listed.join(QStringLiteral(", ")), stored);
    // The open table object must count what the file holds now, including the rows of other sets,
    // or the program would go on working with the state before the edit.
    QCOMPARE(dm->TBL_ATTRIBUTES.recordCount(),
             d.scalar(QStringLiteral("SELECT count(*) FROM t_attributes")).toInt());
    QCOMPARE(dm->TBL_DISTINCTION.recordCount(),
             d.scalar(QStringLiteral("SELECT count(*) FROM t_distinction")).toInt());
    if (rowsKeepTheirPlaces) {
        // Each feature still stored is the row it was.
        for (const QString &pair : rowidsOf(d, 2).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Numbers up to 4 belong to features that existed before. Added ones start at 5 and
            // have no earlier rowid to compare with.
            if (pair.section(QLatin1Char(':'), 0, 0).toInt() <= 4)
                QVERIFY2(rowidsBefore.split(QLatin1Char(' ')).contains(pair), qPrintable(pair));
        }
    }
}

void TestSetEdits::newNumbersSkipNumbersMarksStillUse()
{
    TestDictionary d;
    dictionary(d);
    // Glyph 2, set 2, feature 9. The highest feature is 4 but the highest number in the marks is
    // 9, so the next number is 10. Numbering by features alone would reach 9 after a few
    // additions, and that new feature would at once show on glyph 2.
    d.distinction(2, 2, 9); // a mark of a feature that is no longer there
    auto dm = openModule(d);
    dm->storeFeatureSetEdit(2, editOf(Unchanged + QStringList{"+Infix"}, {}));
    QCOMPARE(featuresOf(d, 2), QStringLiteral("1 Round, 2 Tall, 3 Bar, 4 Hand, 10 Infix"));
    QCOMPARE(marksOf(d, 2), QStringLiteral("1/1 1/2 2/2 2/3 2/9 3/4")); // the new feature shows on no glyph
}

void TestSetEdits::failingWriteInTheMiddleChangesNothing_data()
{
    QTest::addColumn<QStringList>("features");
    QTest::addColumn<QList<qint32>>("removed");
    // Both remove a feature (its marks go first) and add one, which fails.
    QTest::newRow("rows kept in place")
        << QStringList{"1=Round", "2=Tall", "3=Bars", "+Infix"} << QList<qint32>{4};
    // Changing the order sends the store down its other path, where rows are written again instead
    // of updated in place. Both paths must roll back completely.
    QTest::newRow("rows written again")
        << QStringList{"3=Bar", "1=Round", "+Infix", "2=Tall"} << QList<qint32>{4};
}

void TestSetEdits::failingWriteInTheMiddleChangesNothing()
{
    QFETCH(QStringList, features);
    QFETCH(QList<qint32>, removed);
    TestDictionary d;
    dictionary(d);
    // RAISE(ABORT) undoes just the statement that failed and leaves the transaction open. The
    // marks and rows already written are restored only if the store itself rolls back.
    d.exec(QStringLiteral("CREATE TRIGGER refuse_infix BEFORE INSERT ON t_attributes WHEN NEW.Attribute = "
                          "'Infix' BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
    const QString before = everything(d);
    auto dm = openModule(d);
    const QString error = errorOf([&] { dm->storeFeatureSetEdit(2, editOf(features, removed)); });
    QVERIFY2(error.contains(QStringLiteral("the disk is full")), qPrintable(error));
    QCOMPARE(everything(d), before);
    // Four features of set 2 and Dots make 5; five marks of set 2 and the one of set 1 make 6.
    QCOMPARE(dm->TBL_ATTRIBUTES.recordCount(), 5); // the table objects hold what is stored
    QCOMPARE(dm->TBL_DISTINCTION.recordCount(), 6);
    // A transaction left open would keep the file locked for other programs and make the next
    // store fail to begin its own.
    QVERIFY(!dm->DTB_DICCIONARIO.inTransaction());
}

// Another program changes the set between the edit's reading and its store: a feature it added stays after
// the edit's, one it removed stays removed, and no number is given twice.
void TestSetEdits::anotherProgramsCommitInBetweenIsSeen()
{
    TestDictionary d;
    dictionary(d);
    auto dm = openModule(d);
    QCOMPARE(dm->featuresOfSet(2).size(), 4); // what the edit began from
    // A second module on the same folder stands for the other program. It opens just the two
    // tables whose rows this edit changes.
    TDM1 other(d.folder());
    other.TBL_ATTRIBUTES.open();
    other.TBL_DISTINCTION.open();
    // Removes Bar together with its mark 2/3 and adds Beak as number 5, after the first module has
    // already read the set.
    other.storeFeatureSetEdit(2, editOf({"1=Round", "2=Tall", "4=Hand", "+Beak"}, {3}));
    QCOMPARE(featuresOf(d, 2), QStringLiteral("1 Round, 2 Tall, 4 Hand, 5 Beak"));

    // This edit still names 3, which is gone, and knows nothing of 5. The store works from the
    // rows as they are now: Bars is dropped, Infix gets 6 because 5 is taken, and Beak is kept
    // behind the edited features.
    dm->storeFeatureSetEdit(2, editOf({"2=Tall", "1=Round", "3=Bars", "4=Hand", "+Infix"}, {}));
    QCOMPARE(featuresOf(d, 2), QStringLiteral("2 Tall, 1 Round, 4 Hand, 6 Infix, 5 Beak"));
    QCOMPARE(marksOf(d, 2), QStringLiteral("1/1 1/2 2/2 3/4"));
    QCOMPARE(dm->TBL_ATTRIBUTES.recordCount(), 6);
}

void TestSetEdits::editOfADeletedSetStoresNothing()
{
    TestDictionary d;
    dictionary(d);
    auto dm = openModule(d);
    // Only the set's row goes; its features and marks remain. The store must therefore look for
    // the set itself and not conclude from existing features that it is there.
    d.exec(QStringLiteral("DELETE FROM t_usuarios WHERE Id_usuario = 2"));
    const QString before = everything(d);
    QVERIFY(!dm->storeFeatureSetEdit(2, editOf(Unchanged + QStringList{"+Infix"}, {})));
    QCOMPARE(everything(d), before);
}

void TestSetEdits::tooLongTextIsRefusedBeforeWriting()
{
    TestDictionary d;
    dictionary(d);
    const QString before = everything(d);
    auto dm = openModule(d);
    // Sixty of these take 120 bytes in UTF-8, so a limit counted in bytes would refuse a text that
    // is allowed.
    const QString longest(60, QChar(0xF1)); // ñ: one character, two bytes
    const QString error = errorOf([&] {
        // The refused text has 61 characters. The edit also removes feature 4, so the unchanged
        // contents show that neither the removal nor its marks were stored.
        dm->storeFeatureSetEdit(2, editOf({"1=Round", "2=Tall", "3=Bar", "+" + longest + "x"}, {4}));
    });
    QVERIFY2(error.contains(QStringLiteral("60")), qPrintable(error));
    QCOMPARE(everything(d), before);
    dm->storeFeatureSetEdit(2, editOf(Unchanged + QStringList{"+" + longest}, {}));
    QCOMPARE(featuresOf(d, 2), QStringLiteral("1 Round, 2 Tall, 3 Bar, 4 Hand, 5 ") + longest);
}

void TestSetEdits::glyphCounts()
{
    TestDictionary d;
    dictionary(d);
    auto dm = openModule(d);
    // Feature number to number of glyphs: Tall, number 2, is on glyphs 1 and 2, the other three on
    // one glyph each.
    const QHash<qint32, int> expected{{1, 1}, {2, 2}, {3, 1}, {4, 1}};
    QCOMPARE(dm->glyphCountsOfSet(2), expected);
    QCOMPARE(dm->glyphCountsOfSet(7), (QHash<qint32, int>{}));
    QCOMPARE(dm->glyphsShowingFeature(2, 2), 2);
    QCOMPARE(dm->glyphsShowingFeature(2, 8), 0);
    {
        // The static variant reads through a connection passed in, without a module, and must give
        // the same counts.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("counts"));
        db.setDatabaseName(d.file());
        QVERIFY(db.open());
        QCOMPARE(TDM1::readGlyphCountsOfSet(db, d.file(), 2), expected);
        db.close();
    }
    // Called after the block, when the QSqlDatabase handle is gone; Qt warns that a connection is
    // still in use if it is removed while a handle exists.
    QSqlDatabase::removeDatabase(QStringLiteral("counts"));
    const FeatureSetContents contents = dm->featureSetContents(2);
    QCOMPARE(contents.features, 4);
    // Marks count pairs of glyph and feature, not glyphs: 1 + 2 + 1 + 1 = 5 over three glyphs.
    QCOMPARE(contents.marks, 5);
}

void TestSetEdits::aGlyphsFeaturesFollowTheStoredOrder()
{
    TestDictionary d;
    dictionary(d);
    auto dm = openModule(d);
    dm->runGlyphFeatureQuery(2, 2);
    QCOMPARE(dm->glyphFeatureTexts(), (QStringList{"Tall", "Bar"}));
    // The new order is 4, 3, 1, 2. Glyph 2 now lists Bar before Tall, while glyph 1 keeps Round
    // before Tall, so the texts follow the stored order and not the numbers or the order of the
    // marks.
    dm->storeFeatureSetEdit(2, editOf({"4=Hand", "3=Bar", "1=Round", "2=Tall"}, {}));
    dm->runGlyphFeatureQuery(2, 2);
    QCOMPARE(dm->glyphFeatureTexts(), (QStringList{"Bar", "Tall"}));
    dm->runGlyphFeatureQuery(1, 2);
    QCOMPARE(dm->glyphFeatureTexts(), (QStringList{"Round", "Tall"}));
}

void TestSetEdits::setNameRule_data()
{
    QTest::addColumn<QStringList>("sets"); // "id name"
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("other");
    // Sets are found by the beginning of their names, lowest id first. The cases below follow from
    // that: a name must not lead to another set, nor make another set's full name lead to this
    // one.
    const QStringList sets{"1 Default Feature Set", "2 Head signs", "3 Hands", "5 Tail"};
    const auto row = [&](const char *name, int set, const QString &newName, SetNameCheck::Problem problem,
                         const QString &other = {}) {
        QTest::newRow(name) << sets << set << newName << int(problem) << other;
    };
    row("a new name", 2, QStringLiteral("Beaks"), SetNameCheck::None);
    row("its own name", 2, QStringLiteral("Head signs"), SetNameCheck::None);
    // The start set is refused whatever the new name is, and the check reports that set's own name
    // in other.
    row("the start set", 1, QStringLiteral("Defaults"), SetNameCheck::Protected, "Default Feature Set");
    row("no such set", 9, QStringLiteral("Beaks"), SetNameCheck::Missing);
    row("empty", 2, QString(), SetNameCheck::Empty);
    // Blanks are not trimmed, so only a string of length zero counts as empty.
    row("blanks are a name", 2, QStringLiteral("  "), SetNameCheck::None);
    row("50 characters", 2, QString(50, QChar(0xF1)), SetNameCheck::None);
    row("51 characters", 2, QString(51, QChar(0xF1)), SetNameCheck::TooLong);
    row("another set's name", 3, QStringLiteral("Head signs"), SetNameCheck::Taken, "Head signs");
    row("the beginning of another's", 3, QStringLiteral("Head"), SetNameCheck::Taken, "Head signs");
    // Both "Head signs" (2) and "Hands" (3) begin with H; the one with the lower id is reported.
    row("found first of two", 5, QStringLiteral("H"), SetNameCheck::Taken, "Head signs");
    row("the beginning of its own", 2, QStringLiteral("Head"), SetNameCheck::None);
    row("letter case counts", 3, QStringLiteral("head"), SetNameCheck::None);
    // Set 2 comes before set 3, so looking for "Hands" would stop at "Hands of gods" and set 3
    // could no longer be reached by its name.
    row("begins with a later set's name", 2, QStringLiteral("Hands of gods"), SetNameCheck::HidesAnother,
        "Hands");
    // Harmless in this direction: looking for "Head signs" meets set 2 before set 3.
    row("begins with an earlier set's name", 3, QStringLiteral("Head signs 2"), SetNameCheck::None);
    row("begins with the start set's name", 5, QStringLiteral("Default Feature Set 2"), SetNameCheck::None);
    // Here the start set has id 2, so id 1 is not protected. Renamed like this, set 1 would be
    // found first when the start set is looked up by its name.
    QTest::newRow("would take over start-up")
        << QStringList{"1 Alpha", "2 Default Feature Set"} << 1 << QStringLiteral("Default Feature Set 2")
        << int(SetNameCheck::HidesAnother) << QStringLiteral("Default Feature Set");
    // Every name begins with the empty string, so without an exception a nameless later set would
    // make each new name count as hiding it.
    QTest::newRow("a set without a name hides nothing")
        << QStringList{"1 Alpha", "2 "} << 1 << QStringLiteral("Beaks") << int(SetNameCheck::None)
        << QString();
}

void TestSetEdits::setNameRule()
{
    QFETCH(QStringList, sets);
    QFETCH(int, set);
    QFETCH(QString, name);
    QFETCH(int, problem);
    QFETCH(QString, other);
    QList<FeatureSetRow> rows;
    for (const QString &s : sets)
        rows.append({s.section(QLatin1Char(' '), 0, 0).toInt(), s.section(QLatin1Char(' '), 1)});
    // The rule holds whatever order the sets come in.
    for (int turn = 0; turn < 2; ++turn) {
        // The second turn gets the rows reversed, so "first" has to mean the lowest id and not the
        // position in the list.
        const SetNameCheck check = checkSetName(rows, set, name);
        QCOMPARE(int(check.problem), problem);
        QCOMPARE(check.other.name, other);
        std::reverse(rows.begin(), rows.end());
    }
}

void TestSetEdits::renameIsStoredInPlace()
{
    TestDictionary d;
    dictionary(d);
    d.featureSet(3, QStringLiteral("Hands"));
    auto dm = openModule(d);
    dm->TBL_USUARIOS.first();
    const SetNameCheck check = dm->renameFeatureSet(2, QStringLiteral("Beaks"));
    QCOMPARE(int(check.problem), int(SetNameCheck::None));
    QCOMPARE(d.scalar(QStringLiteral("SELECT group_concat(rowid || ':' || Id_usuario || ':' || Usuario, ' ') "
                                     "FROM t_usuarios"))
                 .toString(),
             QStringLiteral("1:1:Default Feature Set 2:2:Beaks 3:3:Hands"));
    // Lookup must follow the rename at once: the new name leads to set 2 and the beginning of the
    // old one leads nowhere.
    QCOMPARE(dm->findFeatureSet(QStringLiteral("Beaks"))->id, 2);
    QVERIFY(!dm->findFeatureSet(QStringLiteral("Head")));
    // The table's walk, which lists the sets in the main window, reads the new name in its place.
    QStringList walked;
    for (dm->TBL_USUARIOS.first(); !dm->TBL_USUARIOS.eof(); dm->TBL_USUARIOS.next())
        walked.append(dm->TBL_USUARIOS.fieldByName(QStringLiteral("Usuario")).asString());
    QCOMPARE(walked, (QStringList{"Default Feature Set", "Beaks", "Hands"}));
    // Features and marks do not move.
    QCOMPARE(featuresOf(d, 2), QStringLiteral("1 Round, 2 Tall, 3 Bar, 4 Hand"));
    QCOMPARE(marksOf(d, 2), QStringLiteral("1/1 1/2 2/2 2/3 3/4"));

    // A refused name writes nothing.
    const QString before = everything(d);
    // "Bea" is the beginning of "Beaks", the name set 2 was just given, so the check has to run on
    // the renamed sets.
    const SetNameCheck taken = dm->renameFeatureSet(3, QStringLiteral("Bea"));
    QCOMPARE(int(taken.problem), int(SetNameCheck::Taken));
    QCOMPARE(taken.other, (FeatureSetRow{2, QStringLiteral("Beaks")}));
    QCOMPARE(everything(d), before);
    QVERIFY(!dm->DTB_DICCIONARIO.inTransaction());
}

// The name is free when the dialog checks it; another program stores a set that takes it before OK.
void TestSetEdits::renameIsCheckedAgainUnderTheLock()
{
    TestDictionary d;
    dictionary(d);
    auto dm = openModule(d);
    QCOMPARE(int(checkSetName(dm->featureSets(), 2, QStringLiteral("Beaks")).problem),
             int(SetNameCheck::None));
    TDM1 other(d.folder());
    other.TBL_USUARIOS.open();
    // "Beaks" was free a moment ago and is now the beginning of set 3's name. The rename must read
    // the sets again inside its transaction instead of relying on the earlier check.
    QCOMPARE(other.addFeatureSet(QStringLiteral("Beaks and bills")), 3);
    const QString before = everything(d);
    const SetNameCheck check = dm->renameFeatureSet(2, QStringLiteral("Beaks"));
    QCOMPARE(int(check.problem), int(SetNameCheck::Taken));
    QCOMPARE(check.other.name, QStringLiteral("Beaks and bills"));
    QCOMPARE(everything(d), before);
}

void TestSetEdits::deleteRemovesTheSetItsFeaturesAndMarks()
{
    TestDictionary d;
    dictionary(d);
    // Feature 1 exists in all three sets, and glyph 2 has marks in sets 2 and 3. The delete must
    // select by set, or set 3 would lose rows as well.
    d.featureSet(3, QStringLiteral("Hands")).feature(3, 1, QStringLiteral("Open")).distinction(2, 3, 1);
    // Feature 7 has no row, so deleting marks by going through the set's features would leave this
    // one behind.
    d.distinction(3, 2, 7); // a mark of a feature that is no longer there goes too
    auto dm = openModule(d);
    QVERIFY(dm->deleteFeatureSet(2));
    QCOMPARE(
        d.scalar(QStringLiteral("SELECT group_concat(Id_usuario || ' ' || Usuario, ', ') FROM t_usuarios"))
            .toString(),
        QStringLiteral("1 Default Feature Set, 3 Hands"));
    QCOMPARE(featuresOf(d, 2), QString());
    QCOMPARE(marksOf(d, 2), QString());
    QCOMPARE(featuresOf(d, 1) + QLatin1Char('|') + marksOf(d, 1), QStringLiteral("1 Dots|1/1"));
    QCOMPARE(featuresOf(d, 3) + QLatin1Char('|') + marksOf(d, 3), QStringLiteral("1 Open|2/1"));
    // Left are sets 1 and 3, with one feature and one mark each.
    QCOMPARE(dm->TBL_USUARIOS.recordCount(), 2);
    QCOMPARE(dm->TBL_ATTRIBUTES.recordCount(), 2);
    QCOMPARE(dm->TBL_DISTINCTION.recordCount(), 2);
    QVERIFY(!dm->findFeatureSet(QStringLiteral("Head")));
}

void TestSetEdits::startSetIsNeverDeletedNorRenamed()
{
    TestDictionary d;
    dictionary(d);
    const QString before = everything(d);
    auto dm = openModule(d);
    QVERIFY(dm->isStartSet(1));
    QVERIFY(!dm->isStartSet(2));
    // The refusal is a return value, not an error, and comes without any write; the rename reports
    // it as Protected.
    QVERIFY(!dm->deleteFeatureSet(1));
    QCOMPARE(int(dm->renameFeatureSet(1, QStringLiteral("Mine")).problem), int(SetNameCheck::Protected));
    QCOMPARE(everything(d), before);
    QVERIFY(!dm->DTB_DICCIONARIO.inTransaction());
}

void TestSetEdits::failingDeleteChangesNothing()
{
    TestDictionary d;
    dictionary(d);
    // The set's own row goes last, after its marks and features.
    d.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON t_usuarios BEGIN SELECT RAISE(ABORT, 'the "
                          "disk is full'); END"));
    const QString before = everything(d);
    auto dm = openModule(d);
    const QString error = errorOf([&] { dm->deleteFeatureSet(2); });
    QVERIFY2(error.contains(QStringLiteral("the disk is full")), qPrintable(error));
    // The trigger fires after the marks and features were deleted, so equal contents prove that
    // those deletions were rolled back too.
    QCOMPARE(everything(d), before);
    QCOMPARE(dm->TBL_DISTINCTION.recordCount(), 6);
    QCOMPARE(dm->TBL_ATTRIBUTES.recordCount(), 5);
}

// The tests need no windows, so a QCoreApplication is enough and they run on a machine without a
// display.
QTEST_GUILESS_MAIN(TestSetEdits)
#include "tst_setedits.moc"
