/*
 * Drives the window that describes a glyph, from the building of its text to the clicks that open
 * it. The plain cases feed rows straight to GlyphDescription; the others store rows through fill
 * in a TestDictionary, start a MainWindowFixture on its folder, open FR_INFORMATION with BitBtn1
 * or a double click, and read RichEdit1. One test calls DescribeGlyph directly to record how it
 * moves QueryDM. The dictionary has to be filled before the fixture is built on its folder, and
 * being declared first it also outlives the program.
 */
#include "MainWindowFixture.h"

#include "DBGrid.h"
#include "DBImage.h"
#include "Informacion.h"
#include "RadioGroup.h"
#include "TestDictionary.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextEdit>

namespace {

struct Row
{
    int glyph;
    QString thNum;
    QString reference;
    QString transcription;
    QString translation;
    QString commentary;
};

// One glyph per distinct id; its t_glifos values come from its first row, the other tables get a row for
// each distinct value, in the order given.
void fill(TestDictionary &d, const QList<Row> &rows)
{
    QList<int> glyphs;
    QMap<int, QStringList> references, transcriptions, translations;
    for (const Row &r : rows) {
        if (!glyphs.contains(r.glyph)) {
            glyphs.append(r.glyph);
            d.glyph(r.glyph, r.thNum, r.commentary);
        }
        // The comparison is exact, unlike the substring test of GlyphDescription, so sun and
        // sunset both become rows; a value repeated under another glyph is stored again.
        if (!references[r.glyph].contains(r.reference)) {
            references[r.glyph].append(r.reference);
            d.reference(r.glyph, r.reference);
        }
        if (!transcriptions[r.glyph].contains(r.transcription)) {
            transcriptions[r.glyph].append(r.transcription);
            d.transcription(r.glyph, r.transcription);
        }
        if (!translations[r.glyph].contains(r.translation)) {
            translations[r.glyph].append(r.translation);
            d.translation(r.glyph, r.translation);
        }
    }
}

} // namespace

class TestInformation : public QObject
{
    Q_OBJECT
private slots:
    void accumulatesBySubstring_data();
    void accumulatesBySubstring();
    void describesTheCurrentGlyph_data();
    void describesTheCurrentGlyph();
    void emptyListShowsTheMarkAlone();
    void sameGlyphTwiceGivesTheSameText();
    void walkMovesTheListWithControlsSuspended();
    void openingRunsTheBeforeMoveHandling();
    void doubleClickOnTheGridOpensIt();
    void doubleClickOnAnEmptyGrid();
};

void TestInformation::accumulatesBySubstring_data()
{
    QTest::addColumn<QList<QStringList>>("rows"); // reference, transcription, number, translation, commentary
    QTest::addColumn<QString>("expected");
    // A reference or translation gets a blank before it, a transcription a blank after it, and the
    // number stands in brackets. The second row repeats r, t and c, so it adds only b.
    QTest::newRow("the example") << QList<QStringList>{{"r", "t", "T1", "a", "c"}, {"r", "t", "T1", "b", "c"}}
                                 << " r(t )(T1) a b(KD) c";
    // sun is skipped because sunset already contains it; the next case keeps both, so the text
    // depends on the order of the rows.
    QTest::newRow("sunset then sun: sun is inside")
        << QList<QStringList>{{"r", "t", "T1", "sunset", "c"}, {"r", "t", "T1", "sun", "c"}}
        << " r(t )(T1) sunset(KD) c";
    QTest::newRow("sun then sunset: both")
        << QList<QStringList>{{"r", "t", "T1", "sun", "c"}, {"r", "t", "T1", "sunset", "c"}}
        << " r(t )(T1) sun sunset(KD) c";
    // A repeated commentary is dropped, yet three rows with an empty one leave three blanks after
    // (KD): an empty value does not count as already present.
    QTest::newRow("empty commentary adds its blank on every row")
        << QList<QStringList>{{"r", "t", "T1", "a", ""}, {"r", "t", "T1", "b", ""}, {"r", "t", "T1", "e", ""}}
        << " r(t )(T1) a b e(KD)   ";
}

void TestInformation::accumulatesBySubstring()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, expected);
    GlyphDescription description;
    for (const QStringList &r : rows)
        description.addRow(r[0], r[1], r[2], r[3], r[4]);
    QCOMPARE(description.text(), expected);
}

void TestInformation::describesTheCurrentGlyph_data()
{
    QTest::addColumn<QList<Row>>("rows");
    // The RG_SEARCH item to click: 0 is the Thompson order, 1 the translation order. glyph is the
    // Id_glifo made current before opening.
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("glyph");
    QTest::addColumn<QString>("expected");

    QTest::newRow("the example, two translations")
        << QList<Row>{{1, "T1", "r", "t", "a", "c"}, {1, "T1", "r", "t", "b", "c"}} << 0 << 1
        << " r(t )(T1) a b(KD) c";
    QTest::newRow("two readings and two transcriptions")
        << QList<Row>{{1, "T5", "ha'", "ha'", "water", "c"}, {1, "T5", "ba", "ba", "water", "c"}} << 0 << 1
        << " ha' ba(ha' ba )(T5) water(KD) c";
    // The number cannot tell these glyphs apart, so the walk has to compare the id: nothing of
    // glyph 1, such as r or a, may show up.
    QTest::newRow("two glyphs with one number: the walk stops where the glyph changes")
        << QList<Row>{{1, "T1", "r", "t", "a", "c"}, {2, "T1", "q", "s", "b", "d"}} << 0 << 2
        << " q(s )(T1) b(KD) d";
    // Sorted by translation the list runs apple, moon, zebra. The walk from apple meets glyph 2 at
    // moon and stops, so zebra stays out although it belongs to glyph 1.
    QTest::newRow("rows far apart under the translation order: the first run only")
        << QList<Row>{{1, "T1", "r", "t", "apple", "c"},
                      {1, "T1", "r", "t", "zebra", "c"},
                      {2, "T2", "q", "s", "moon", "d"}}
        << 1 << 1 << " r(t )(T1) apple(KD) c";
    QTest::newRow("the same rows together under the Thompson order")
        << QList<Row>{{1, "T1", "r", "t", "apple", "c"},
                      {1, "T1", "r", "t", "zebra", "c"},
                      {2, "T2", "q", "s", "moon", "d"}}
        << 0 << 1 << " r(t )(T1) apple zebra(KD) c";
    // An empty number gives another layout: the reference without a blank in front, then (KD) and
    // the commentary directly after it. The translations and the second reference, sha, are left
    // out.
    QTest::newRow("no Thompson number: the first reference and the commentary")
        << QList<Row>{{3, "", "xa", "xa", "one", "later work"}, {3, "", "sha", "xa", "two", "later work"}}
        << 0 << 3 << "xa (KD)later work";
}

void TestInformation::describesTheCurrentGlyph()
{
    QFETCH(QList<Row>, rows);
    QFETCH(int, order);
    QFETCH(int, glyph);
    QFETCH(QString, expected);

    TestDictionary dict;
    fill(dict, rows);
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    // The order is chosen before the locate, because it decides which rows follow the one found.
    w.RG_SEARCH->item(order)->click();
    QVERIFY(program.dm().QueryDM.locate(QStringLiteral("Id_glifo"), {glyph}));
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QCOMPARE(program.dialogs.modalShown(), QStringList{"FR_INFORMATION"});
    QCOMPARE(FR_INFORMATION->RichEdit1->toPlainText(), expected);
    QCOMPARE(FR_INFORMATION->windowTitle(), QStringLiteral("General information"));
    QCOMPARE(program.dialogs.waitDepth(), 0);
    // The cursor ends on the glyph's first row in the list's order.
    QCOMPARE(program.dm().QueryDM.fieldByName(QStringLiteral("Id_glifo")).asInteger(), glyph);
    QVERIFY(program.dialogs.errors().isEmpty());
}

// A search that matches no row leaves no glyph to describe: only the blank and (KD) remain, and
// the picture has to be null.
void TestInformation::emptyListShowsTheMarkAlone()
{
    TestDictionary dict;
    fill(dict, {{1, "T1", "r", "t", "a", "c"}});
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    w.edSearch->setText(QStringLiteral("nothing"));
    w.BTN_SEARCH->click();
    w.BitBtn1->click();
    QCOMPARE(FR_INFORMATION->RichEdit1->toPlainText(), QStringLiteral(" (KD)"));
    QVERIFY(FR_INFORMATION->DBImage1->image().isNull());
}

void TestInformation::sameGlyphTwiceGivesTheSameText()
{
    TestDictionary dict;
    fill(dict, {{1, "T1", "r", "t", "a", "c"}, {1, "T1", "r", "t", "b", "c"}, {2, "T2", "q", "s", "e", "d"}});
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    program.dm().QueryDM.next(); // the glyph's second row: the window goes back to its first
    w.BitBtn1->click();
    const QString first = FR_INFORMATION->RichEdit1->toPlainText();
    // Overwriting the text shows that the second click builds it again instead of leaving what the
    // window held.
    FR_INFORMATION->RichEdit1->setPlainText(QStringLiteral("typed by the user"));
    w.BitBtn1->click();
    QCOMPARE(FR_INFORMATION->RichEdit1->toPlainText(), first);
    QCOMPARE(first, QStringLiteral(" r(t )(T1) a b(KD) c"));
    // Describing ends on the glyph's first row, so the second click starts from row 1 although the
    // first started from row 2.
    QCOMPARE(program.dm().QueryDM.recNo(), 1);
}

void TestInformation::walkMovesTheListWithControlsSuspended()
{
    TestDictionary dict;
    fill(dict, {{1, "T1", "r", "t", "a", "c"},
                {1, "T1", "r", "t", "b", "c"},
                {1, "T1", "r", "t", "e", "c"},
                {2, "T2", "q", "s", "e", "d"}});
    MainWindowFixture program(dict.folder());
    QStringList events;
    // Both handlers note the record number at the moment they run, b before a move and a after it,
    // so b1 followed by a2 is one step from row 1 to row 2.
    program.dm().onGlyphListBeforeScroll = [&] {
        events << QStringLiteral("b%1").arg(program.dm().QueryDM.recNo());
    };
    program.dm().onGlyphListAfterScroll = [&] {
        events << QStringLiteral("a%1").arg(program.dm().QueryDM.recNo());
    };
    // The spies count what the data source reports, the handlers what the dataset does; the two
    // differ while the display is suspended.
    QSignalSpy scrolled(&program.dm().DataSource1, &DataSource::scrolled);
    QSignalSpy changed(&program.dm().DataSource1, &DataSource::dataChanged);
    const QString text = FR_INFORMATION->DescribeGlyph(QStringLiteral("T1"), 1);
    QCOMPARE(text, QStringLiteral(" r(t )(T1) a b e(KD) c"));
    // locate, three steps of the walk (the last reaching glyph 2), locate again
    QCOMPARE(events, (QStringList{"b1", "a1", "b1", "a2", "b2", "a3", "b3", "a4", "b4", "a1"}));
    QCOMPARE(scrolled.count(), 2); // only the two locates were shown while they happened
    QCOMPARE(changed.count(), 1);  // and once more when the display resumed
}

void TestInformation::openingRunsTheBeforeMoveHandling()
{
    TestDictionary dict;
    fill(dict, {{1, "T1", "r", "t", "a", "c"}});
    dict.featureSet(1, QStringLiteral("Default Feature Set")).feature(1, 1, QStringLiteral("Dots"));
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    w.LB1->item(0)->setSelected(true);
    w.Button1->click(); // a pending edit
    // Drops what was recorded up to here, so the size of 1 below counts only the question asked on
    // opening.
    program.dialogs.clear();
    // The answer must be queued before the click, because the question comes up inside it.
    program.dialogs.answerNext(Dialogs::Answer::No);
    w.BitBtn1->click();
    QCOMPARE(program.dialogs.shown().size(), 1);
    QCOMPARE(program.dialogs.shown().first().text, QStringLiteral("Save changes?"));
    QCOMPARE(FeaturesModified, 0);
}

void TestInformation::doubleClickOnTheGridOpensIt()
{
    TestDictionary dict;
    fill(dict, {{1, "T1", "r", "t", "a", "c"}, {2, "T2", "q", "s", "e", "d"}});
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    // Row index 1 is glyph 2, while the list opens on glyph 1, so the expected text shows that the
    // clicked row was taken.
    const QRect second = w.DBGrid1->visualRect(w.DBGrid1->model()->index(1, 2));
    QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(program.dialogs.modalShown(), QStringList{"FR_INFORMATION"});
    QCOMPARE(FR_INFORMATION->RichEdit1->toPlainText(), QStringLiteral(" q(s )(T2) e(KD) d"));
}

void TestInformation::doubleClickOnAnEmptyGrid()
{
    TestDictionary dict;
    fill(dict, {{1, "T1", "r", "t", "a", "c"}});
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    w.edSearch->setText(QStringLiteral("nothing"));
    w.BTN_SEARCH->click();
    // With no row there is no cell rectangle to aim at, hence a fixed point in the viewport.
    QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(program.dialogs.modalShown(), QStringList{"FR_INFORMATION"});
    QCOMPARE(FR_INFORMATION->RichEdit1->toPlainText(), QStringLiteral(" (KD)"));
}

// QTEST_MAIN creates the QApplication that widgets need; the moc include follows because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestInformation)
#include "tst_information.moc"
