// What guides an identification, counted on small tables of glyphs and features worked out by hand: the
// glyphs remaining, each feature's count among them, the information of checking a feature and the order
// it gives, Generate and Search as plain steps, and the live texts in both languages.
#include "FeatureIndex.h"
#include "GlyphComparison.h"
#include "GlyphOrder.h"
#include "Identification.h"
#include "Message.h"
#include "SetCheck.h"

#include <QTest>

using Ids = QList<qint32>;
using Items = QList<QList<qint32>>;
using Occurrences = QList<Occurrence>;
Q_DECLARE_METATYPE(Items)
Q_DECLARE_METATYPE(Occurrences)

namespace {

// Features 1 Head, 2 Dots, 3 Bar, 4 Ring, 5 Hand (shown by nobody).
//          Head Dots Bar Ring
// glyph 10   x    x   x
// glyph 11   x    x        x
// glyph 12   x        x
// glyph 13        x        x
// glyph 14   x
const QList<FeatureRow> kFeatures = {{1, "Head"}, {2, "Dots"}, {3, "Bar"}, {4, "Ring"}, {5, "Hand"}};
const Occurrences kMarks = {{10, 1}, {10, 2}, {10, 3}, {11, 1}, {11, 2}, {11, 4},
                            {12, 1}, {12, 3}, {13, 2}, {13, 4}, {14, 1}};

FeatureIndex table()
{
    FeatureIndex index(kMarks, kFeatures);
    index.setGlyphTotal(20); // six glyphs of the dictionary show no feature of the set
    return index;
}

} // namespace

class TestGuidance : public QObject
{
    Q_OBJECT
private slots:
    void information_data();
    void information();
    void mostInformativeFirst_data();
    void mostInformativeFirst();
    void remainingAndCounts_data();
    void remainingAndCounts();
    void everyGlyphAcrossWordBoundaries_data();
    void everyGlyphAcrossWordBoundaries();
    void glyphTotalDefaultsToTheGlyphsShowingFeatures();
    void generateOnTheTable();
    void narrow_data();
    void narrow();
    void furtherItemsByText();
    void liveTexts_data();
    void liveTexts();
    void mismatchesAllowed_data();
    void mismatchesAllowed();
    void nearestWhenNoneIsWithin();
    void generateWithinATolerance();
    void listingOrdersByLacking();
    void notesOfTheTolerance_data();
    void notesOfTheTolerance();
    void compareTwoGlyphs_data();
    void compareTwoGlyphs();
    void checkASet();
    void checkASetEveryGlyphShows();
    void featuresOfOneTextAreOneToTheCheck();
    void checkASetAsRecordsAndReport();
};

void TestGuidance::information_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("among");
    QTest::addColumn<double>("bits");
    QTest::newRow("half of two") << 1 << 2 << 1.0;
    QTest::newRow("one of four") << 1 << 4 << 0.8113;
    QTest::newRow("two of four") << 2 << 4 << 1.0;
    QTest::newRow("three of four") << 3 << 4 << 0.8113;
    QTest::newRow("one of three") << 1 << 3 << 0.9183;
    QTest::newRow("12 of 40") << 12 << 40 << 0.8813;
    QTest::newRow("one of 400, almost nothing") << 1 << 400 << 0.0252;
    QTest::newRow("200 of 400") << 200 << 400 << 1.0;
    QTest::newRow("shown by none") << 0 << 5 << 0.0;
    QTest::newRow("shown by all") << 5 << 5 << 0.0;
    QTest::newRow("no glyphs") << 0 << 0 << 0.0;
}

void TestGuidance::information()
{
    QFETCH(int, shown);
    QFETCH(int, among);
    QFETCH(double, bits);
    QCOMPARE(std::round(Identify::information(shown, among) * 10000) / 10000, bits);
}

void TestGuidance::mostInformativeFirst_data()
{
    QTest::addColumn<QList<int>>("counts"); // in the rarest-first order
    QTest::addColumn<int>("among");
    QTest::addColumn<QList<int>>("order");
    // Information 0.8113 1 0.8113 0 1: the halves first, in their given order; all-or-none last.
    QTest::newRow("among four") << QList<int>{1, 2, 3, 4, 2} << 4 << QList<int>{1, 4, 0, 2, 3};
    // 1 of 400 almost never applies: the rarest feature goes far down.
    QTest::newRow("rarest is least") << QList<int>{1, 40, 150, 200, 399} << 400 << QList<int>{3, 2, 1, 0, 4};
    QTest::newRow("all score zero keep their order") << QList<int>{0, 3, 3} << 3 << QList<int>{0, 1, 2};
    // k and N - k inform alike: their tie keeps the rarest-first order, whatever the rounding.
    QTest::newRow("2 and 4 of 6 tie") << QList<int>{2, 4} << 6 << QList<int>{0, 1};
    QTest::newRow("4 and 2 of 6 tie") << QList<int>{4, 2} << 6 << QList<int>{0, 1};
    QTest::newRow("3 and 7 of 10 tie") << QList<int>{7, 1, 3} << 10 << QList<int>{0, 2, 1};
    QTest::newRow("nothing") << QList<int>{} << 7 << QList<int>{};
}

void TestGuidance::mostInformativeFirst()
{
    QFETCH(QList<int>, counts);
    QFETCH(int, among);
    QFETCH(QList<int>, order);
    QCOMPARE(Identify::mostInformativeFirst(counts, among), order);
}

void TestGuidance::remainingAndCounts_data()
{
    QTest::addColumn<Ids>("among");
    QTest::addColumn<Items>("checked");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<QList<int>>("counts"); // Head Dots Bar Ring Hand among the glyphs remaining
    QTest::newRow("nothing checked") << Ids{10, 11, 12, 13, 14} << Items{} << 5 << QList<int>{4, 3, 2, 2, 0};
    QTest::newRow("Head") << Ids{10, 11, 12, 13, 14} << Items{{1}} << 4 << QList<int>{4, 2, 2, 1, 0};
    QTest::newRow("Head and Dots") << Ids{10, 11, 12, 13, 14} << Items{{1}, {2}} << 2
                                   << QList<int>{2, 2, 1, 1, 0};
    QTest::newRow("Head, Dots, Ring")
        << Ids{10, 11, 12, 13, 14} << Items{{1}, {2}, {4}} << 1 << QList<int>{1, 1, 0, 1, 0};
    QTest::newRow("shown by nobody") << Ids{10, 11, 12, 13, 14} << Items{{5}} << 0
                                     << QList<int>{0, 0, 0, 0, 0};
    QTest::newRow("an item of two features")
        << Ids{10, 11, 12, 13, 14} << Items{{3, 4}} << 4 << QList<int>{3, 3, 2, 2, 0};
    QTest::newRow("among candidates only") << Ids{11, 13} << Items{{2}} << 2 << QList<int>{1, 2, 0, 2, 0};
    // A glyph showing no feature of the set is in no set of the index.
    QTest::newRow("unknown glyphs") << Ids{12, 99} << Items{} << 1 << QList<int>{1, 0, 1, 0, 0};
}

void TestGuidance::remainingAndCounts()
{
    QFETCH(Ids, among);
    QFETCH(Items, checked);
    QFETCH(int, remaining);
    QFETCH(QList<int>, counts);
    const FeatureIndex index = table();
    const GlyphSet left = index.showingAll(index.setOf(among), checked);
    QCOMPARE(left.size(), remaining);
    QList<int> found;
    for (const FeatureRow &feature : kFeatures)
        found.append(index.countShowing(left, {feature.number}));
    QCOMPARE(found, counts);
}

void TestGuidance::everyGlyphAcrossWordBoundaries_data()
{
    QTest::addColumn<int>("glyphs");
    for (int n : {1, 63, 64, 65, 128, 130})
        QTest::addRow("%d glyphs", n) << n;
}

void TestGuidance::everyGlyphAcrossWordBoundaries()
{
    QFETCH(int, glyphs);
    FeatureIndex index(kFeatures);
    for (int g = 0; g < glyphs; ++g)
        index.add(1000 + g, g % 2 == 0 ? 1 : 2);
    const GlyphSet all = index.all();
    QCOMPARE(all.size(), glyphs);
    QCOMPARE(index.countShowing(all, {1}), (glyphs + 1) / 2);
    QCOMPARE(index.showingAll(all, {{2}}).size(), glyphs / 2);
    QCOMPARE(index.contains(all, 1000 + glyphs - 1), true);
    QCOMPARE(index.contains(all, 1000 + glyphs), false);
}

void TestGuidance::glyphTotalDefaultsToTheGlyphsShowingFeatures()
{
    FeatureIndex index(kMarks, kFeatures);
    QCOMPARE(index.glyphTotal(), 5);
    index.setGlyphTotal(51);
    QCOMPARE(index.glyphTotal(), 51);
}

void TestGuidance::generateOnTheTable()
{
    const FeatureIndex index = table();
    // Head and Dots: 10 and 11, in the order of their first occurrence; the frequencies rarest first,
    // equal counts in the stored order of the features.
    const Identify::Generated found = Identify::generate(index, {"Head", "Dots"});
    QCOMPARE(found.candidates, (Ids{10, 11}));
    QStringList texts;
    QList<qint32> reps;
    for (const FeatureFrequency &row : found.frequencies) {
        texts.append(row.text);
        reps.append(row.rep);
    }
    QCOMPARE(texts, (QStringList{"Bar", "Ring", "Head", "Dots"}));
    QCOMPARE(reps, (QList<qint32>{1, 1, 2, 2}));
    // A text the set does not hold is shown by nobody: no candidates, no frequencies.
    const Identify::Generated none = Identify::generate(index, {"Head", "Tail"});
    QVERIFY(none.candidates.isEmpty());
    QVERIFY(none.frequencies.isEmpty());
    // The live count of the initial facts agrees with Generate.
    QCOMPARE(index.showingAll(index.all(), Identify::initialItems(kFeatures, {"Head", "Dots"})).size(), 2);
    QCOMPARE(index.showingAll(index.all(), Identify::initialItems(kFeatures, {"Head", "Tail"})).size(), 0);
}

void TestGuidance::narrow_data()
{
    QTest::addColumn<Occurrences>("rows");
    QTest::addColumn<Items>("items");
    QTest::addColumn<Ids>("narrowed");
    QTest::newRow("both shown by 10 and 11, in the order of their first row")
        << kMarks << Items{{1}, {2}} << Ids{10, 11};
    QTest::newRow("first row decides the order")
        << Occurrences{{11, 2}, {10, 2}, {10, 1}, {11, 1}} << Items{{1}, {2}} << Ids{11, 10};
    QTest::newRow("none together") << kMarks << Items{{3}, {4}} << Ids{};
    QTest::newRow("no items") << kMarks << Items{} << Ids{};
    // Two items of one text name both its features: a glyph showing either shows both items.
    QTest::newRow("twins") << Occurrences{{1, 1}, {2, 3}, {3, 1}, {3, 3}} << Items{{1, 3}, {1, 3}}
                           << Ids{1, 2, 3};
    // A glyph shown twice for one item counts it once.
    QTest::newRow("an item of two features counts once")
        << Occurrences{{7, 1}, {7, 3}} << Items{{1, 3}, {5}} << Ids{};
    QTest::newRow("glyph 0 like any other") << Occurrences{{0, 1}, {0, 2}} << Items{{1}, {2}} << Ids{0};
}

void TestGuidance::narrow()
{
    QFETCH(Occurrences, rows);
    QFETCH(Items, items);
    QFETCH(Ids, narrowed);
    QCOMPARE(Identify::narrow(rows, items), narrowed);
}

void TestGuidance::furtherItemsByText()
{
    const QList<FeatureFrequency> rows = {{"Dot", 1, 1}, {"Bar", 2, 1}, {"Dot", 3, 2}};
    QCOMPARE(Identify::furtherItems(rows, {"Dot", "Bar", "Tail"}), (Items{{1, 3}, {2}, {}}));
}

void TestGuidance::liveTexts_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("spanish");
    QTest::addColumn<std::function<QString(Language)>>("text");
    const auto add = [](const char *name, const char *english, const char *spanish,
                        std::function<QString(Language)> text) {
        QTest::newRow(name) << QString::fromUtf8(english) << QString::fromUtf8(spanish) << text;
    };
    add("remaining", "12 of 40 glyphs show every checked feature",
        "12 de 40 glifos muestran todos los rasgos marcados",
        [](Language l) { return Identify::remainingText(12, 40, true, l); });
    add("none remaining", "0 of 40 glyphs show every checked feature",
        "0 de 40 glifos muestran todos los rasgos marcados",
        [](Language l) { return Identify::remainingText(0, 40, true, l); });
    add("nothing checked", "40 glyphs", "40 glifos",
        [](Language l) { return Identify::remainingText(40, 40, false, l); });
    add("one glyph", "1 glyph", "1 glifo",
        [](Language l) { return Identify::remainingText(1, 1, false, l); });
    add("large numbers", "1,250 of 100,000 glyphs show every checked feature",
        "1250 de 100.000 glifos muestran todos los rasgos marcados",
        [](Language l) { return Identify::remainingText(1250, 100000, true, l); });
    add("count", "12 of 40", "12 de 40", [](Language l) { return Identify::countText(12, 40, l); });
    add("listed", "12 glyphs listed", "12 glifos listados",
        [](Language l) { return Identify::listedText(12, l); });
    add("one listed", "1 glyph listed", "1 glifo listado",
        [](Language l) { return Identify::listedText(1, l); });
}

void TestGuidance::liveTexts()
{
    QFETCH(QString, english);
    QFETCH(QString, spanish);
    QFETCH(std::function<QString(Language)>, text);
    QCOMPARE(text(Language::English), english);
    QCOMPARE(text(Language::Spanish), spanish);
}

void TestGuidance::mismatchesAllowed_data()
{
    QTest::addColumn<Items>("checked");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QList<Ids>>("byLacking"); // glyphs lacking 0, 1, 2 ... of the checked, in index order
    QTest::addColumn<Ids>("within");
    // Head, Dots and Ring: 11 shows all three; 10 lacks Ring, 13 lacks Head; 12 and 14 lack Dots and Ring.
    const Items three = {{1}, {2}, {4}};
    const QList<Ids> levels = {{11}, {10, 13}, {12, 14}, {}};
    QTest::newRow("none allowed") << three << 0 << levels << Ids{11};
    QTest::newRow("one allowed") << three << 1 << levels << Ids{10, 11, 13};
    QTest::newRow("two allowed") << three << 2 << levels << Ids{10, 11, 12, 13, 14};
    QTest::newRow("three allowed, more than checked") << three << 3 << levels << Ids{10, 11, 12, 13, 14};
    // Hand, shown by nobody, counts as lacked by every glyph.
    QTest::newRow("with Hand") << Items{{1}, {5}} << 1 << QList<Ids>{{}, {10, 11, 12, 14}, {13}}
                               << Ids{10, 11, 12, 14};
    QTest::newRow("nothing checked") << Items{} << 2 << QList<Ids>{{10, 11, 12, 13, 14}}
                                     << Ids{10, 11, 12, 13, 14};
}

void TestGuidance::mismatchesAllowed()
{
    QFETCH(Items, checked);
    QFETCH(int, tolerance);
    QFETCH(QList<Ids>, byLacking);
    QFETCH(Ids, within);
    const FeatureIndex index = table();
    const Remaining remaining = index.remaining(index.all(), checked, tolerance);
    QList<Ids> found;
    for (const GlyphSet &glyphs : remaining.byLacking)
        found.append(index.glyphsOf(glyphs));
    QCOMPARE(found, byLacking);
    QCOMPARE(index.glyphsOf(remaining.within), within);
    QCOMPARE(remaining.nearest, -1);
    for (int j = 0; j < int(byLacking.size()); ++j) {
        for (const qint32 glyph : byLacking.at(j))
            QCOMPARE(remaining.lackingOf(index, glyph), j);
    }
    QCOMPARE(remaining.lackingOf(index, 99), -1);
}

void TestGuidance::nearestWhenNoneIsWithin()
{
    const FeatureIndex index = table();
    // Bar and Ring: nobody shows both; 10, 11, 12 and 13 lack one of them, 14 both.
    const Remaining none = index.remaining(index.all(), {{3}, {4}}, 0);
    QVERIFY(none.within.isEmpty());
    QCOMPARE(none.nearest, 1);
    QCOMPARE(index.glyphsOf(none.byLacking.at(none.nearest)), (Ids{10, 11, 12, 13}));
    // Allowing one keeps them: no nearest then.
    const Remaining one = index.remaining(index.all(), {{3}, {4}}, 1);
    QCOMPARE(index.glyphsOf(one.within), (Ids{10, 11, 12, 13}));
    QCOMPARE(one.nearest, -1);
    // Among candidates only, as the search counts at no tolerance.
    const Remaining among = index.remaining(index.setOf({12, 14}), {{2}, {4}}, 0);
    QCOMPARE(among.nearest, 2);
    QCOMPARE(index.glyphsOf(among.byLacking.at(2)), (Ids{12, 14}));
}

void TestGuidance::generateWithinATolerance()
{
    const FeatureIndex index = table();
    const QStringList three = {"Head", "Dots", "Ring"};
    // Those lacking fewer first, each group in the index's order.
    QCOMPARE(Identify::generateWithin(index, three, 1).candidates, (Ids{11, 10, 13}));
    QCOMPARE(Identify::generateWithin(index, three, 2).candidates, (Ids{11, 10, 13, 12, 14}));
    // No tolerance: the glyphs Generate finds.
    QCOMPARE(Identify::generateWithin(index, three, 0).candidates,
             Identify::generate(index, three).candidates);
    // The frequencies count the candidates within it.
    QList<qint32> reps;
    for (const FeatureFrequency &row : Identify::generateWithin(index, three, 1).frequencies)
        reps.append(row.rep);
    QCOMPARE(reps, (QList<qint32>{1, 2, 2, 3})); // Bar 1, Head 2, Ring 2, Dots 3
    QVERIFY(Identify::generateWithin(index, {"Hand", "Tail"}, 1).candidates.isEmpty());
}

void TestGuidance::listingOrdersByLacking()
{
    const QStringList plain = Identify::candidateListingStatement({11, 10, 13}, GlyphOrder::Translation);
    const QStringList grouped =
        Identify::candidateListingStatement({11, 10, 13}, GlyphOrder::Translation, {{10, 13}, {}});
    QCOMPARE(grouped.first(), plain.first());
    QVERIFY(plain.last().endsWith(QStringLiteral(" Order by t_traduccion.Des_traduccion ;")));
    QVERIFY2(grouped.last().endsWith(
                 QStringLiteral(" Order by CASE WHEN t_glifos.Id_glifo in (10,13) THEN 1 ELSE 0 "
                                "END,t_traduccion.Des_traduccion ;")),
             qPrintable(grouped.last()));
    QCOMPARE(Identify::candidateListingStatement({11}, GlyphOrder::ThompsonNumber, {{}, {}}),
             Identify::candidateListingStatement({11}, GlyphOrder::ThompsonNumber));
}

void TestGuidance::notesOfTheTolerance_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("spanish");
    QTest::addColumn<std::function<QString(Language)>>("text");
    const auto add = [](const char *name, const char *english, const char *spanish,
                        std::function<QString(Language)> text) {
        QTest::newRow(name) << QString::fromUtf8(english) << QString::fromUtf8(spanish) << text;
    };
    add("within a tolerance", "3 glyphs lack at most 1 of the checked features",
        "3 glifos carecen a lo sumo de 1 de los rasgos marcados",
        [](Language l) { return Identify::remainingNote(3, 51, 1, true, 0, -1, l); });
    add("none, nearest",
        "0 of 51 glyphs show every checked feature\nNo glyph shows every checked feature; nearest: 4 glyphs "
        "lacking 1",
        "0 de 51 glifos muestran todos los rasgos marcados\nNingún glifo muestra todos los rasgos marcados; "
        "los más cercanos: 4 glifos a los que faltan 1",
        [](Language l) { return Identify::remainingNote(0, 51, 0, true, 4, 1, l); });
    add("none within one",
        "0 glyphs lack at most 1 of the checked features\nNone within the tolerance; nearest: 1 glyph "
        "lacking 2",
        "0 glifos carecen a lo sumo de 1 de los rasgos marcados\nNinguno dentro de la tolerancia; los más "
        "cercanos: 1 glifo a los que faltan 2",
        [](Language l) { return Identify::remainingNote(0, 51, 1, true, 1, 2, l); });
    add("nothing checked", "51 glyphs", "51 glifos",
        [](Language l) { return Identify::remainingNote(51, 51, 2, false, 0, -1, l); });
    add("listed lacking", "12 glyphs listed, lacking at most 1 of the checked features",
        "12 glifos listados, que carecen a lo sumo de 1 de los rasgos marcados",
        [](Language l) { return Identify::listedText(12, l, 1); });
    add("why not", "T12 does not show: Dots, Ring. It shows: Head.",
        "T12 no muestra: Dots, Ring. Muestra: Head.", [](Language l) {
            return Identify::whyNotText("T12", {"Dots", "Ring"}, {"Head"}, l);
        });
    add("why not, shows nothing", "T15 does not show: Head. It shows: nothing.",
        "T15 no muestra: Head. Muestra: nada.",
        [](Language l) { return Identify::whyNotText("T15", {"Head"}, {}, l); });
}

void TestGuidance::notesOfTheTolerance()
{
    liveTexts();
}

void TestGuidance::compareTwoGlyphs_data()
{
    QTest::addColumn<Ids>("first");
    QTest::addColumn<Ids>("second");
    QTest::addColumn<Ids>("both");
    QTest::addColumn<Ids>("onlyFirst");
    QTest::addColumn<Ids>("onlySecond");
    QTest::newRow("T10 and T11") << Ids{1, 2, 3} << Ids{1, 2, 4} << Ids{1, 2} << Ids{3} << Ids{4};
    // Each list in the stored order of the features, whatever order the marks came in.
    QTest::newRow("stored order") << Ids{3, 1} << Ids{4, 2} << Ids{} << Ids{1, 3} << Ids{2, 4};
    QTest::newRow("the same glyph") << Ids{1, 2} << Ids{2, 1} << Ids{1, 2} << Ids{} << Ids{};
    QTest::newRow("one shows nothing") << Ids{} << Ids{5} << Ids{} << Ids{} << Ids{5};
    QTest::newRow("a feature the set no longer holds") << Ids{9, 1} << Ids{1} << Ids{1} << Ids{} << Ids{};
}

void TestGuidance::compareTwoGlyphs()
{
    QFETCH(Ids, first);
    QFETCH(Ids, second);
    QFETCH(Ids, both);
    QFETCH(Ids, onlyFirst);
    QFETCH(Ids, onlySecond);
    const FeatureComparison comparison = FeatureComparison::of(kFeatures, first, second);
    QCOMPARE(comparison.both, both);
    QCOMPARE(comparison.onlyFirst, onlyFirst);
    QCOMPARE(comparison.onlySecond, onlySecond);
}

namespace {

// The table, and 15 marked as 12 (Head, Bar), 16 as 14 (Head), 17 with nothing marked; a mark of a feature
// the set does not hold and a mark given twice.
Occurrences checkMarks()
{
    Occurrences marks = kMarks;
    marks += Occurrences{{15, 3}, {15, 1}, {16, 1}, {16, 1}, {13, 9}};
    return marks;
}

} // namespace

void TestGuidance::checkASet()
{
    const SetCheck check = SetCheck::of(kFeatures, {10, 11, 12, 13, 14, 15, 16, 17}, checkMarks());
    QCOMPARE(check.identical.size(), 2);
    QCOMPARE(check.identical.at(0).glyphs, (Ids{12, 15}));
    QCOMPARE(check.identical.at(0).features, (Ids{1, 3}));
    QCOMPARE(check.identical.at(1).glyphs, (Ids{14, 16}));
    QCOMPARE(check.identical.at(1).features, (Ids{1}));
    QCOMPARE(check.neverShown, (Ids{5}));
    QCOMPARE(check.alwaysShown, (Ids{})); // 13 lacks Head
    QCOMPARE(check.unmarked, (Ids{17}));
    // The groups follow the order the glyphs are given in.
    const SetCheck reversed = SetCheck::of(kFeatures, {17, 16, 15, 14, 13, 12, 11, 10}, checkMarks());
    QCOMPARE(reversed.identical.at(0).glyphs, (Ids{16, 14}));
    QCOMPARE(reversed.identical.at(1).glyphs, (Ids{15, 12}));
}

void TestGuidance::checkASetEveryGlyphShows()
{
    // Every marked glyph shows Head; one glyph marked alone says nothing of what every glyph shows.
    const SetCheck all = SetCheck::of(kFeatures, {10, 11, 12, 20}, kMarks);
    QCOMPARE(all.alwaysShown, (Ids{1}));
    QCOMPARE(all.unmarked, (Ids{20}));
    QVERIFY(all.identical.isEmpty());
    // Hand is shown by nobody; the marks of glyphs not checked (13, 14) count for nothing.
    QCOMPARE(all.neverShown, (Ids{5}));
    const SetCheck one = SetCheck::of(kFeatures, {14}, kMarks);
    QVERIFY(one.alwaysShown.isEmpty());
    const SetCheck empty = SetCheck::of({}, {1, 2}, {});
    QCOMPARE(empty.unmarked, (Ids{1, 2}));
    QVERIFY(empty.identical.isEmpty());
}

void TestGuidance::featuresOfOneTextAreOneToTheCheck()
{
    // Dots twice: the search offers both under one text and takes either, so glyphs showing one Dots or
    // the other cannot be told apart.
    QList<FeatureRow> features = kFeatures;
    features.append({6, "Dots"});
    const SetCheck check = SetCheck::of(features, {1, 2, 3}, {{1, 2}, {2, 6}, {3, 6}, {3, 1}});
    QCOMPARE(check.identical.size(), 1);
    QCOMPARE(check.identical.at(0).glyphs, (Ids{1, 2}));
    QCOMPARE(check.identical.at(0).features, (Ids{2}));
    QCOMPARE(check.neverShown, (Ids{3, 4, 5})); // Dots once, though 2 is shown only through 6
}

void TestGuidance::checkASetAsRecordsAndReport()
{
    const SetCheck check = SetCheck::of(kFeatures, {10, 11, 12, 13, 14, 15, 16, 17}, checkMarks());
    QHash<qint32, QString> numbers;
    for (int g = 10; g <= 16; ++g)
        numbers.insert(g, QStringLiteral("T%1").arg(g));
    const QList<QStringList> records = check.records(kFeatures, numbers);
    QCOMPARE(records, (QList<QStringList>{{"finding", "glyphs", "features"},
                                          {"identical marks", "T12 T15", "Head; Bar"},
                                          {"identical marks", "T14 T16", "Head"},
                                          {"never shown", "", "Hand"},
                                          {"no feature marked", "#17", ""}}));
    const QString english = check.report("Shapes", kFeatures, numbers, Language::English);
    QCOMPARE(english.split(QLatin1Char('\n')),
             (QStringList{"Check of the feature set \"Shapes\"", "",
                          "Glyphs with identical marks, which no identification by this set can tell apart:",
                          "  T12, T15: Head, Bar", "  T14, T16: Head", "", "Features no glyph shows:",
                          "  Hand", "", "Features every marked glyph shows:", "  none", "",
                          "Glyphs with no feature marked:", "  #17"}));
    const QString spanish = check.report("Shapes", kFeatures, numbers, Language::Spanish);
    QVERIFY(spanish.contains(QStringLiteral("Rasgos que ningún glifo muestra:\n  Hand")));
    QVERIFY(spanish.contains(QStringLiteral("Rasgos que muestran todos los glifos marcados:\n  ninguno")));
}

QTEST_GUILESS_MAIN(TestGuidance)
#include "tst_guidance.moc"
