// What guides an identification, counted on small tables of glyphs and features worked out by hand: the
// glyphs remaining, each feature's count among them, the information of checking a feature and the order
// it gives, Generate and Search as plain steps, and the live texts in both languages.
#include "FeatureIndex.h"
#include "Identification.h"
#include "Message.h"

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

QTEST_GUILESS_MAIN(TestGuidance)
#include "tst_guidance.moc"
