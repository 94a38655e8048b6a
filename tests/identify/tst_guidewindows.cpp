// The identification windows guiding the user, driven as a user would: the glyphs remaining after each
// check mark, the count beside each offered feature, the most informative order and its memory, the
// pictures of the glyphs remaining and their detail, and the line of glyphs listed, in both languages.
#include "ProgramDriver.h"

#include "Busqueda.h"
#include "CandidatePictures.h"
#include "DBGrid.h"
#include "DBImage.h"
#include "GlyphComparison.h"
#include "GuideWidgets.h"
#include "HechosIni.h"
#include "Informacion.h"
#include "SetCheck.h"
#include "TestDictionary.h"
#include "UserSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Set 1, the default: Head Dots Bar Ring Hand (nobody shows Hand). Glyphs T10 to T14 show
//          Head Dots Bar Ring
//   T10     x    x   x
//   T11     x    x        x
//   T12     x        x
//   T13          x        x
//   T14     x
// and T15, T16 show nothing: seven glyphs in all. Each has a picture of its own colour.
void guideDictionary(TestDictionary &d, int extraHeads = 0)
{
    // The tests take this set as the one the program opens with. Its features are numbered by
    // their place in the list of texts below: Head 1, Dots 2, Bar 3, Ring 4, Hand 5. The glyph and
    // feature pairs further down rely on those numbers, so a new text belongs at the end of the
    // list.
    d.featureSet(1, "Default Feature Set");
    int number = 0;
    for (const char *text : {"Head", "Dots", "Bar", "Ring", "Hand"})
        d.feature(1, ++number, text);
    // One transaction holds all the glyph rows. With 300 extra heads the loop adds 307 glyphs,
    // each with a reference, a transcription and a translation, and these would otherwise be
    // committed one by one.
    d.exec(QStringLiteral("BEGIN"));
    for (int g = 10; g <= 16 + extraHeads; ++g) {
        // The hue comes from the glyph's number, so a test can work out which picture it should
        // see: glyph 11 gives 407 % 360 = 47. As 37 and 360 share no factor, no two glyphs get the
        // same hue until 360 have been made.
        d.glyph(g, QStringLiteral("T%1").arg(g), QStringLiteral("comment %1").arg(g),
                bitmapOf(QColor::fromHsv((g * 37) % 360, 200, 200), 16, 16));
        d.reference(g, QStringLiteral("ref%1").arg(g));
        d.transcription(g, QStringLiteral("tr%1").arg(g));
        // The translation is needed for the glyph to appear in the glyph list at all. Tests that
        // want a glyph in the dictionary but not in that list add it themselves without one.
        d.translation(g, QStringLiteral("word %1").arg(g));
    }
    d.exec(QStringLiteral("COMMIT"));
    // Each pair is a glyph and a feature number. Among the four glyphs showing Head this leaves
    // Ring with one, and Dots and Bar with two each. The orders and counts expected throughout the
    // tests come from these numbers, so changing one pair changes many expectations.
    for (const auto &[glyph, feature] : QList<std::pair<int, int>>{{10, 1},
                                                                   {10, 2},
                                                                   {10, 3},
                                                                   {11, 1},
                                                                   {11, 2},
                                                                   {11, 4},
                                                                   {12, 1},
                                                                   {12, 3},
                                                                   {13, 2},
                                                                   {13, 4},
                                                                   {14, 1}})
        d.distinction(glyph, 1, feature);
    // The extra glyphs show Head and nothing else, so they lengthen the list of glyphs remaining
    // after Head without changing how many show Dots, Bar or Ring. With no extra heads the loop
    // does not run.
    for (int g = 17; g <= 16 + extraHeads; ++g)
        d.distinction(g, 1, 1);
}

// The texts are returned in row order, so comparing them with an expected list checks the order of
// the features as well as which ones are offered.
QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// The count beside a feature, such as "1 of 4", is read from the item's accessible description and
// not from its text, which stays the bare name of the feature. An item without a count gives an
// empty string, so the result keeps one entry for each row.
QStringList itemCounts(const QListWidget *list)
{
    QStringList counts;
    for (int i = 0; i < list->count(); ++i)
        counts.append(list->item(i)->data(Qt::AccessibleDescriptionRole).toString());
    return counts;
}

// Adds the usual path of an identification to the driver. Tests that must read or change something
// in the initial facts before Generating queue their own handlers instead of calling identify.
class Program : public ProgramDriver
{
public:
    using ProgramDriver::ProgramDriver;

    // Opens the initial facts, checks the facts, Generates, and acts in the search window.
    void identify(const QStringList &facts, const std::function<void(TFRM_Busqueda &)> &search)
    {
        // Both handlers are queued before the click that opens the first window, because that
        // click does not return until the modal windows are done. They are used in the order
        // queued: the first for the initial facts, the second for the search window that Generate
        // opens.
        dialogs.onNextModal([facts](QDialog &) {
            for (const QString &fact : facts)
                checkNext(Hechos_Ini->CheckHec, fact);
            QTest::mouseClick(Hechos_Ini->BitBtn1, Qt::LeftButton);
        });
        dialogs.onNextModal([search](QDialog &) { search(*FRM_Busqueda); });
        // When this click returns both handlers have run. Callers can therefore let their search
        // handler capture local variables by reference and compare them right after identify.
        QTest::mouseClick(w.BitBtn5, Qt::LeftButton);
    }
};

// Chooses an order as a user would. Setting the index of a combo box from code does not emit
// activated, which Qt keeps for a choice made by the user, so the signal is emitted by hand. It is
// emitted even when the order was already the chosen one.
void chooseOrder(TFRM_Busqueda &window, TFRM_Busqueda::FeatureOrder order)
{
    QComboBox *choice = window.orderChoice();
    const int index = order == TFRM_Busqueda::FeatureOrder::MostInformative ? 1 : 0;
    choice->setCurrentIndex(index);
    emit choice->activated(index);
}

// Gives the whole text under each picture, in the order of the strip. For the nearest glyphs that
// text has a second line, so an entry can read "T10", a line break and "lacks 1".
QStringList stripNumbers(const GlyphStrip *strip)
{
    QStringList numbers;
    for (int i = 0; i < strip->pictures()->count(); ++i)
        numbers.append(strip->pictures()->item(i)->text());
    return numbers;
}

} // namespace

// Most tests queue handlers for the modal windows, click, and let the handlers copy what they see
// into locals that are compared once the windows are gone. A check that fails inside a handler
// returns from that lambda only and the test function runs on, so the comparisons after the click
// matter as well.
class TestGuideWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void initialFactsCountTheGlyphsRemaining_data();
    void initialFactsCountTheGlyphsRemaining();
    void searchCountsEachOfferedFeature_data();
    void searchCountsEachOfferedFeature();
    void mostInformativeFirstKeepsCheckedItemsInPlace();
    void theChosenOrderIsRemembered();
    void bothOrdersFindTheSameGlyphs();
    void picturesOfTheGlyphsRemainingOpenTheirDetail();
    void aLongListShowsAScreenfulAndHowManyMore();
    void theLineOfGlyphsListed();
    void rendersTheGuidedWindows();
    void mismatchesAllowedInBothWindows_data();
    void mismatchesAllowedInBothWindows();
    void noMismatchInTheSearchAfterInitialFactsWithOne();
    void twoFeaturesOfOneTextLackedOnce();
    void nearestGlyphsWhenNoneShowsThemAll();
    void whyNotAGlyph_data();
    void whyNotAGlyph();
    void compareTwoMarkedGlyphs_data();
    void compareTwoMarkedGlyphs();
    void aCheckInterruptedIsRunAgain();
    void checkTheChosenSet_data();
    void checkTheChosenSet();
};

void TestGuideWindows::initTestCase()
{
    // Done once, before any test runs, so that clearing and writing settings in the tests below
    // does not touch the settings of the person running them.
    isolateUserSettings();
}

void TestGuideWindows::init()
{
    // Qt Test calls this before each test and each data row. The order of the features and the
    // unfolded strip are remembered in the settings, so without clearing them a test expecting the
    // rarest-first default could start in the order an earlier one chose.
    clearUserSettings();
}

// The total is 7 because it counts T15 and T16, which show nothing. The nearest glyphs are counted
// among those showing some feature: for Hand, T10 to T14 lack one, hence "5 glyphs lacking 1"
// beside "0 of 7".
void TestGuideWindows::initialFactsCountTheGlyphsRemaining_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QStringList>("checks");
    QTest::addColumn<QString>("note");
    QTest::newRow("nothing checked") << Language::English << QStringList{} << "7 glyphs";
    QTest::newRow("Head") << Language::English << QStringList{"Head"}
                          << "4 of 7 glyphs show every checked feature";
    QTest::newRow("Head and Dots") << Language::English << QStringList{"Head", "Dots"}
                                   << "2 of 7 glyphs show every checked feature";
    // The nearest glyphs are named when none shows them all.
    QTest::newRow("shown by nobody") << Language::English << QStringList{"Hand"}
                                     << "0 of 7 glyphs show every checked feature\nNo glyph shows every "
                                        "checked feature; nearest: 5 glyphs lacking 1";
    QTest::newRow("Spanish") << Language::Spanish << QStringList{"Head", "Dots"}
                             << "2 de 7 glifos muestran todos los rasgos marcados";
    QTest::newRow("Spanish, nothing checked") << Language::Spanish << QStringList{} << "7 glifos";
}

void TestGuideWindows::initialFactsCountTheGlyphsRemaining()
{
    QFETCH(Language, language);
    QFETCH(QStringList, checks);
    QFETCH(QString, note);
    TestDictionary d;
    guideDictionary(d);
    Program p(d.folder());
    p.setLanguage(language);
    QString shown;
    p.dialogs.onNextModal([&](QDialog &) {
        // The features are counted after the window has opened, so the test waits for the total to
        // appear in the note. Looking for the digit 7 works in both languages, where a word would
        // not.
        QTRY_VERIFY(Hechos_Ini->remainingNote()->text().contains(QLatin1Char('7')));
        for (const QString &check : checks)
            Program::checkNext(Hechos_Ini->CheckHec, check);
        // Read without waiting: once the counting is ready, each check mark must bring the note up
        // to date before control comes back to the test.
        shown = Hechos_Ini->remainingNote()->text();
        // The note is read out too.
        QVERIFY(!Hechos_Ini->remainingNote()->accessibleName().isEmpty());
        QVERIFY(Hechos_Ini->remainingNote()->isVisible());
    });
    QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);
    QCOMPARE(shown, note);
    QCOMPARE(p.dialogs.errors().size(), 0);
}

// The counts are listed by row, for Ring, Dots and Bar, and their total is the glyphs remaining,
// not the seven of the dictionary. After Dots only T10 and T11 remain: T11 shows Ring, both show
// Dots and T10 shows Bar, giving 1, 2 and 1 of 2.
void TestGuideWindows::searchCountsEachOfferedFeature_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("countsBefore");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("countsAfter");
    // Head: T10 T11 T12 T14 remain; offered Ring (1), Dots (2), Bar (2). Dots leaves T10 and T11.
    QTest::newRow("English") << Language::English << "4 of 7 glyphs show every checked feature"
                             << QStringList{"1 of 4", "2 of 4", "2 of 4"}
                             << "2 of 7 glyphs show every checked feature"
                             << QStringList{"1 of 2", "2 of 2", "1 of 2"};
    QTest::newRow("Spanish") << Language::Spanish << "4 de 7 glifos muestran todos los rasgos marcados"
                             << QStringList{"1 de 4", "2 de 4", "2 de 4"}
                             << "2 de 7 glifos muestran todos los rasgos marcados"
                             << QStringList{"1 de 2", "2 de 2", "1 de 2"};
}

void TestGuideWindows::searchCountsEachOfferedFeature()
{
    QFETCH(Language, language);
    QFETCH(QString, before);
    QFETCH(QStringList, countsBefore);
    QFETCH(QString, after);
    QFETCH(QStringList, countsAfter);
    TestDictionary d;
    guideDictionary(d);
    Program p(d.folder());
    p.setLanguage(language);
    p.identify({"Head"}, [&](TFRM_Busqueda &window) {
        // Waiting for the exact note also makes sure the counts beside the items are there before
        // they are read. Head, already a fact, and Hand, which none of the four glyphs shows, are
        // not offered.
        QTRY_COMPARE(window.remainingNote()->text(), before);
        // The items' texts are the features' own: Search matches items by them.
        QCOMPARE(itemTexts(window.CheckHechos), (QStringList{"Ring", "Dots", "Bar"}));
        QCOMPARE(itemCounts(window.CheckHechos), countsBefore);
        Program::checkNext(window.CheckHechos, "Dots");
        QCOMPARE(window.remainingNote()->text(), after);
        QCOMPARE(itemCounts(window.CheckHechos), countsAfter);
        QCOMPARE(itemTexts(window.CheckHechos),
                 (QStringList{"Ring", "Dots", "Bar"})); // the Parts' order stays
        QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
    });
    // The two glyphs listed are the two the note promised after Dots was checked, so the live
    // count and the search itself agree. The text of the identification puts the initial fact
    // before the further one.
    QCOMPARE(p.listed(), (QStringList{"T10", "T11"}));
    QCOMPARE(p.w.RichEdit1->toPlainText(), QStringLiteral("-Head--Dots-"));
}

// In the most informative order a row the user has just clicked must not move, while the other
// rows are sorted around it. The first search checks and unchecks Bar, where only the fixed row
// tells the result from a plain sort; the second checks Dots, where the other two rows change
// places.
void TestGuideWindows::mostInformativeFirstKeepsCheckedItemsInPlace()
{
    TestDictionary d;
    guideDictionary(d);
    Program p(d.folder());
    QStringList opened;
    QStringList checking;
    QStringList unchecking;
    p.identify({"Head"}, [&](TFRM_Busqueda &window) {
        // Until the counts are ready the note begins with "preparing" and there is nothing to sort
        // by. The word is English, so this way of waiting suits only the tests that leave the
        // language alone.
        QTRY_VERIFY(!window.remainingNote()->text().startsWith(QStringLiteral("preparing")));
        QCOMPARE(window.featureOrder(), TFRM_Busqueda::FeatureOrder::RarestFirst); // the default
        // Among four: Dots and Bar halve them (1 bit each, in the rarest-first order), Ring 0.81.
        chooseOrder(window, TFRM_Busqueda::FeatureOrder::MostInformative);
        opened = itemTexts(window.CheckHechos);
        // Bar leaves T10 and T12: Dots now halves them, Ring neither; Bar stays in its row.
        Program::checkRow(window.CheckHechos, 1);
        // With T10 and T12 left, Dots is shown by 1 of 2 and informs by 1 bit, while Ring, 0 of 2,
        // and Bar, 2 of 2, inform by nothing. Sorted alone, Ring would come before Bar by the
        // rarest-first tie; Bar keeps row 1 because it was checked there.
        checking = itemTexts(window.CheckHechos);
        // Unchecked again it stays where the pointer is; the others follow the new counts.
        Program::checkRow(window.CheckHechos, 1);
        // Unchecking Bar brings back the four glyphs showing Head and with them the first scores:
        // 1 bit for Dots and for Bar, 0.81 for Ring. The rows therefore read as they did when the
        // order was chosen.
        unchecking = itemTexts(window.CheckHechos);
        window.close();
    });
    QCOMPARE(opened, (QStringList{"Dots", "Bar", "Ring"}));
    QCOMPARE(checking, (QStringList{"Dots", "Bar", "Ring"}));
    QCOMPARE(unchecking, (QStringList{"Dots", "Bar", "Ring"}));

    // A check that moves the others: Dots leaves T10 and T11, where Bar and Ring each halve them in the
    // rarest-first order (Ring, then Bar), around Dots in the first row.
    p.identify({"Head"}, [&](TFRM_Busqueda &window) {
        QTRY_VERIFY(!window.remainingNote()->text().startsWith(QStringLiteral("preparing")));
        // The second search opens in the most informative order though nobody chose it again, so
        // the choice holds from one identification to the next within a run.
        QCOMPARE(itemTexts(window.CheckHechos), (QStringList{"Dots", "Bar", "Ring"}));
        // Dots is now shown by 2 of 2 and informs by nothing. By its score it would drop to the
        // last row, but it has just been checked and so stays in row 0 above Ring and Bar.
        Program::checkRow(window.CheckHechos, 0);
        checking = itemTexts(window.CheckHechos);
        QCOMPARE(window.CheckHechos->item(0)->checkState(), Qt::Checked);
        window.close();
    });
    QCOMPARE(checking, (QStringList{"Dots", "Ring", "Bar"}));
}

void TestGuideWindows::theChosenOrderIsRemembered()
{
    TestDictionary d;
    guideDictionary(d);
    {
        // The inner block ends the first program before the second one starts, so the second can
        // learn the order only from the stored settings and not from anything kept in memory.
        Program p(d.folder());
        p.identify({"Head"}, [&](TFRM_Busqueda &window) {
            chooseOrder(window, TFRM_Busqueda::FeatureOrder::MostInformative);
            window.close();
        });
    }
    QCOMPARE(UserSettings::value(QStringLiteral("identification/featureOrder")).toString(),
             QStringLiteral("informative"));
    // The next run opens in it; back to the rarest first gives the Parts' order again.
    Program p(d.folder());
    // Starts as the opposite of what is expected, so the comparison after the search fails if the
    // handler never ran or the window opened in the default order.
    TFRM_Busqueda::FeatureOrder order = TFRM_Busqueda::FeatureOrder::RarestFirst;
    QStringList texts;
    QStringList back;
    p.identify({"Head"}, [&](TFRM_Busqueda &window) {
        order = window.featureOrder();
        QTRY_COMPARE(itemTexts(window.CheckHechos), (QStringList{"Dots", "Bar", "Ring"}));
        texts = itemTexts(window.CheckHechos);
        // Bar is checked in row 1 of the informative order and must be found, still checked, in
        // row 2 once the order changes to Ring, Dots, Bar. Changing the order moves checked rows
        // too, unlike checking a feature, which leaves its row in place.
        Program::checkNext(window.CheckHechos, "Bar");
        chooseOrder(window, TFRM_Busqueda::FeatureOrder::RarestFirst);
        back = itemTexts(window.CheckHechos);
        QCOMPARE(window.CheckHechos->item(2)->checkState(), Qt::Checked); // Bar went with its check mark
        window.close();
    });
    QCOMPARE(order, TFRM_Busqueda::FeatureOrder::MostInformative);
    QCOMPARE(back, (QStringList{"Ring", "Dots", "Bar"}));
    QCOMPARE(UserSettings::value(QStringLiteral("identification/featureOrder")).toString(),
             QStringLiteral("rarest"));
}

// Runs six identifications in one program: three sets of further facts in the rarest-first order,
// then the same three in the most informative. The results are appended in that order, so entries
// 0 to 2 must equal entries 3 to 5.
void TestGuideWindows::bothOrdersFindTheSameGlyphs()
{
    TestDictionary d;
    guideDictionary(d);
    Program p(d.folder());
    QList<QStringList> listed;
    QStringList texts;
    for (const auto order :
         {TFRM_Busqueda::FeatureOrder::RarestFirst, TFRM_Busqueda::FeatureOrder::MostInformative}) {
        for (const QStringList &further : {QStringList{"Bar"}, QStringList{"Dots", "Ring"}, QStringList{}}) {
            p.identify({"Head"}, [&](TFRM_Busqueda &window) {
                QTRY_VERIFY(!window.remainingNote()->text().startsWith(QStringLiteral("preparing")));
                // The order is chosen in every run, even when it is the current one, because the
                // setting carries over from the run before. The facts are then checked by their
                // text, since the same feature stands in different rows in the two orders.
                chooseOrder(window, order);
                for (const QString &text : further)
                    Program::checkNext(window.CheckHechos, text);
                QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
            });
            listed.append(p.listed());
            texts.append(p.w.RichEdit1->toPlainText());
        }
    }
    // The identification's text names the further facts in the rarest-first order in both.
    QCOMPARE(texts.mid(0, 3), (QStringList{"-Head--Bar-", "-Head--Ring--Dots-", "-Head-"}));
    QCOMPARE(texts.mid(3), texts.mid(0, 3));
    QCOMPARE(listed.mid(0, 3), (QList<QStringList>{{"T10", "T12"}, {"T11"}, {"T10", "T11", "T12", "T14"}}));
    QCOMPARE(listed.mid(3), listed.mid(0, 3));
    QCOMPARE(p.dialogs.errors().size(), 0);
}

void TestGuideWindows::picturesOfTheGlyphsRemainingOpenTheirDetail()
{
    TestDictionary d;
    guideDictionary(d);
    Program p(d.folder());
    int storedWidth = 0;
    int unfoldedWidth = 0;
    QStringList numbers;
    QStringList narrowed;
    QString detail;
    QImage picture;
    bool searchStillOpen = false;
    p.identify({"Head"}, [&](TFRM_Busqueda &window) {
        // The width before the strip is unfolded. It is compared twice later: the window must be
        // wider with the strip and exactly this wide again after folding it in the second search.
        storedWidth = window.width();
        QVERIFY(!window.strip()->isVisible()); // folded away at first
        QTest::mouseClick(window.showGlyphsButton(), Qt::LeftButton);
        QVERIFY(window.strip()->isVisible());
        unfoldedWidth = window.width();
        // In the order of the glyph list (Thompson numbers), each with its picture once read.
        QTRY_COMPARE(stripNumbers(window.strip()), (QStringList{"T10", "T11", "T12", "T14"}));
        Program::checkNext(window.CheckHechos, "Dots");
        QTRY_COMPARE(stripNumbers(window.strip()), (QStringList{"T10", "T11"}));
        numbers = stripNumbers(window.strip());
        QListWidget *pictures = window.strip()->pictures();
        // The numbers can appear in the strip before the pictures have been read, so the icon
        // needs a wait of its own after the numbers are right.
        QTRY_VERIFY(!pictures->item(1)->icon().isNull());

        // Queued while the search window is itself open: the double click below opens the detail
        // as a second modal window on top of it, and this handler runs there.
        p.dialogs.onNextModal([&](QDialog &) {
            detail = FR_INFORMATION->RichEdit1->toPlainText();
            auto *view = FR_INFORMATION->findChild<PictureView *>(QStringLiteral("glyphPicture"));
            QVERIFY(view && view->isVisible());
            picture = view->image();
        });
        // The row of the glyph list is noted first because the detail is of T11 as picked from the
        // strip. Showing it must not move the main window to that glyph.
        const int current = p.glyph();
        const QRect cell = pictures->visualItemRect(pictures->item(1));
        // The first click of a double click comes as a click of its own.
        QTest::mouseClick(pictures->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(pictures->viewport(), Qt::LeftButton, {}, cell.center());
        // Exactly one detail must open for the single click and the double click together. A strip
        // that also opened it on a single click would show it twice here.
        QCOMPARE(p.dialogs.modalShown().count(QStringLiteral("FR_INFORMATION")), 1);
        QCOMPARE(p.glyph(), current); // the glyph list did not move
        searchStillOpen = window.isVisible();
        for (int i = 0; i < window.CheckHechos->count(); ++i)
            narrowed.append(window.CheckHechos->item(i)->text());
        QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
    });
    QVERIFY(unfoldedWidth > storedWidth);
    QCOMPARE(numbers, (QStringList{"T10", "T11"}));
    QCOMPARE(detail, QStringLiteral(" ref11(tr11 )(T11) word 11(KD) comment 11"));
    // The middle of the 16 by 16 bitmap has the hue made for glyph 11, so the picture in the
    // detail is that of the glyph clicked and not of the current row of the glyph list.
    QCOMPARE(picture.pixelColor(8, 8).rgb(), QColor::fromHsv((11 * 37) % 360, 200, 200).rgb());
    QVERIFY(searchStillOpen);
    QCOMPARE(p.listed(), (QStringList{"T10", "T11"})); // the search went on after the detail
    QCOMPARE(p.dialogs.errors().size(), 0);

    // The unfolded strip is remembered: the next search opens with it, as wide as it was.
    int reopenedWidth = 0;
    bool unfolded = false;
    p.identify({"Head"}, [&](TFRM_Busqueda &window) {
        unfolded = window.strip()->isVisible();
        reopenedWidth = window.width();
        // This click folds the strip, since the window opened with it unfolded. The choice is
        // stored too, which is why the setting reads false at the end.
        QTest::mouseClick(window.showGlyphsButton(), Qt::LeftButton);
        QCOMPARE(window.width(), storedWidth); // folding gives the room back
        window.close();
    });
    QVERIFY(unfolded);
    QCOMPARE(reopenedWidth, unfoldedWidth);
    QCOMPARE(UserSettings::value(QStringLiteral("identification/showGlyphs")).toBool(), false);
}

// Four glyphs of the usual table and 300 extra ones show Head, 304 in all. The strip shows no more
// than its capacity and the label gives the rest: with 20 shown it would read "and 284 more".
void TestGuideWindows::aLongListShowsAScreenfulAndHowManyMore()
{
    TestDictionary d;
    guideDictionary(d, 300); // T17 ... T316 show Head too
    // Stored before the program starts, so the search window opens with the strip already unfolded
    // and the test need not click the button.
    UserSettings::setValue(QStringLiteral("identification/showGlyphs"), true);
    Program p(d.folder());
    int shown = 0;
    int capacity = 0;
    QString more;
    QString firstNumber;
    p.identify({"Head"}, [&](TFRM_Busqueda &window) {
        QTRY_VERIFY(window.strip()->pictures()->count() > 0);
        shown = window.strip()->pictures()->count();
        capacity = window.strip()->capacity();
        more = window.strip()->findChild<QLabel *>(QStringLiteral("moreGlyphs"))->text();
        firstNumber = window.strip()->pictures()->item(0)->text();
        window.close();
    });
    QVERIFY(shown > 0 && shown <= capacity);
    // Guards the check of the label below: if all 304 fitted, there would be no rest to announce
    // and the test would prove nothing about a long list.
    QVERIFY(shown < 304);
    QCOMPARE(more, QStringLiteral("and %1 more").arg(304 - shown));
    QCOMPARE(firstNumber, QStringLiteral("T10"));
}

void TestGuideWindows::theLineOfGlyphsListed()
{
    TestDictionary d;
    guideDictionary(d);
    d.glyph(20, QStringLiteral("T20")).distinction(20, 1, 1).distinction(20, 1, 3);
    Program p(d.folder());
    auto *line = p.w.findChild<QLabel *>(QStringLiteral("identificationListed"));
    // T20 shows Head and Bar but has no translation: the glyph list does not show it, nor does the count.
    QVERIFY(line);
    QVERIFY(line->text().isEmpty());
    p.identify({"Head"}, [](TFRM_Busqueda &window) {
        Program::checkNext(window.CheckHechos, "Bar");
        QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
    });
    QCOMPARE(line->text(), QStringLiteral("2 glyphs listed"));
    // Changing the language must rewrite the line already shown; no new search is run between the
    // two comparisons.
    p.setLanguage(Language::Spanish);
    QCOMPARE(line->text(), QStringLiteral("2 glifos listados"));
    p.identify({"Head", "Ring"},
               [](TFRM_Busqueda &window) { QTest::mouseClick(window.BitBtn1, Qt::LeftButton); });
    QCOMPARE(line->text(), QStringLiteral("1 glifo listado"));
    // A search that finds nothing leaves the line of the last one.
    p.identify({"Head"}, [](TFRM_Busqueda &window) {
        // With Head, Bar and Ring checked no glyph is left, as T10 and T12 lack Ring and T11 lacks
        // Bar. The line must then still speak of the search for Head and Ring, which found T11.
        Program::checkNext(window.CheckHechos, "Bar");
        Program::checkNext(window.CheckHechos, "Ring");
        QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
    });
    QCOMPARE(line->text(), QStringLiteral("1 glifo listado"));
    // This button ends the identification: both the line of glyphs listed and the text naming the
    // facts become empty.
    QTest::mouseClick(p.w.BitBtn6, Qt::LeftButton);
    QVERIFY(line->text().isEmpty());
    QVERIFY(p.w.RichEdit1->toPlainText().isEmpty());
}

// Saves pictures of the initial facts, the search window and the detail in each language, six
// files in all. Their content is not compared with anything: the test asserts only that the
// windows came up, the files were written and no error was shown.
void TestGuideWindows::rendersTheGuidedWindows()
{
    Program p(QStringLiteral(ORVANEL_DEMO_DIR));
    QDir out(QStringLiteral(ORVANEL_RENDER_DIR));
    out.mkpath(QStringLiteral("."));
    UserSettings::setValue(QStringLiteral("identification/showGlyphs"), true);
    UserSettings::setValue(QStringLiteral("identification/featureOrder"), QStringLiteral("informative"));
    for (const Language language : {Language::English, Language::Spanish}) {
        p.setLanguage(language);
        const QString suffix = language == Language::English ? QStringLiteral("en") : QStringLiteral("es");
        QImage facts;
        QImage search;
        QImage detail;
        p.dialogs.onNextModal([&](QDialog &) {
            Program::checkNext(Hechos_Ini->CheckHec, "Head profile");
            // Waits for the dots of the unfinished note to go. They are looked for instead of a
            // word because this loop runs in Spanish as well as in English.
            QTRY_VERIFY(!Hechos_Ini->remainingNote()->text().contains(QStringLiteral("...")));
            facts = Hechos_Ini->grab().toImage();
            QTest::mouseClick(Hechos_Ini->BitBtn1, Qt::LeftButton);
        });
        p.dialogs.onNextModal([&](QDialog &window) {
            auto &busqueda = static_cast<TFRM_Busqueda &>(window);
            QTRY_VERIFY(busqueda.strip()->pictures()->count() > 0);
            QTRY_VERIFY(!busqueda.strip()->pictures()->item(0)->icon().isNull());
            Program::checkRow(busqueda.CheckHechos, 0);
            QTest::qWait(50); // the pictures of the glyphs left
            search = window.grab().toImage();
            // The detail of a glyph from its picture.
            p.dialogs.onNextModal([&](QDialog &information) {
                QTest::qWait(20); // laid out once shown
                detail = information.grab().toImage();
            });
            QListWidget *pictures = busqueda.strip()->pictures();
            // The detail is opened from the keyboard here, with Return on the first picture, where
            // the test of the pictures uses a double click.
            pictures->setFocus();
            pictures->setCurrentRow(0);
            QTest::keyClick(pictures, Qt::Key_Return);
        });
        QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);
        QVERIFY(facts.save(out.filePath(QStringLiteral("initial-facts-guided-%1.png").arg(suffix))));
        QVERIFY(search.save(out.filePath(QStringLiteral("search-guided-%1.png").arg(suffix))));
        QVERIFY(detail.save(out.filePath(QStringLiteral("detail-from-search-%1.png").arg(suffix))));
    }
    QCOMPARE(p.dialogs.errors().size(), 0);
}

void TestGuideWindows::mismatchesAllowedInBothWindows_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QStringList>("notes"); // initial facts at 0 and at 1, the search at 1
    QTest::addColumn<QString>("listedLine");
    QTest::newRow("English") << Language::English
                             << QStringList{"1 of 7 glyphs show every checked feature",
                                            "3 glyphs lack at most 1 of the checked features",
                                            "3 glyphs lack at most 1 of the checked features"}
                             << "3 glyphs listed, lacking at most 1 of the checked features";
    QTest::newRow("Spanish") << Language::Spanish
                             << QStringList{"1 de 7 glifos muestran todos los rasgos marcados",
                                            "3 glifos carecen a lo sumo de 1 de los rasgos marcados",
                                            "3 glifos carecen a lo sumo de 1 de los rasgos marcados"}
                             << "3 glifos listados, que carecen a lo sumo de 1 de los rasgos marcados";
}

// Queues its own handlers because the tolerance must be raised in the initial facts before
// Generating. The three notes are gathered in order: initial facts with none allowed, the same
// with one allowed, and the search window as it opens.
void TestGuideWindows::mismatchesAllowedInBothWindows()
{
    QFETCH(Language, language);
    QFETCH(QStringList, notes);
    QFETCH(QString, listedLine);
    TestDictionary d;
    guideDictionary(d);
    Program p(d.folder());
    p.setLanguage(language);
    QStringList shown;
    int searchTolerance = -1;
    QSpinBox *spin = nullptr;
    p.dialogs.onNextModal([&](QDialog &) {
        spin = Hechos_Ini->toleranceChoice()->spinBox();
        QCOMPARE(spin->value(), 0);
        QVERIFY(!spin->accessibleName().isEmpty());
        QTRY_VERIFY(spin->isEnabled()); // once the features are counted
        for (const char *fact : {"Head", "Dots", "Ring"})
            Program::checkNext(Hechos_Ini->CheckHec, fact);
        shown.append(Hechos_Ini->remainingNote()->text());
        spin->setFocus();
        // One step up from 0 allows one mismatch. The note is read straight after the key, so it
        // has to follow the box at once, without another check mark.
        QTest::keyClick(spin, Qt::Key_Up);
        shown.append(Hechos_Ini->remainingNote()->text());
        QTest::mouseClick(Hechos_Ini->BitBtn1, Qt::LeftButton);
    });
    p.dialogs.onNextModal([&](QDialog &) {
        QTRY_VERIFY(FRM_Busqueda->toleranceChoice()->isEnabled());
        searchTolerance = FRM_Busqueda->toleranceChoice()->value(); // the identification's own
        shown.append(FRM_Busqueda->remainingNote()->text());
        QTest::mouseClick(FRM_Busqueda->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);
    QCOMPARE(shown, notes);
    QCOMPARE(searchTolerance, 1);
    // T11 shows all three; T10 and T13 lack one: those showing more come first, then the Thompson order.
    QCOMPARE(p.listed(), (QStringList{"T11", "T10", "T13"}));
    QCOMPARE(p.w.RichEdit1->toPlainText(), QStringLiteral("-Head--Dots--Ring-"));
    QCOMPARE(p.w.findChild<QLabel *>(QStringLiteral("identificationListed"))->text(), listedLine);

    // The next identification starts again from none allowed.
    int reopened = -1;
    // The tolerance belongs to one identification and is not remembered, unlike the order of the
    // features and the unfolded strip. A value left at 1 would quietly widen the next search.
    p.dialogs.onNextModal([&](QDialog &) { reopened = Hechos_Ini->tolerance(); });
    QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);
    QCOMPARE(reopened, 0);
    QCOMPARE(p.dialogs.errors().size(), 0);
}

// The tolerance can be lowered again in the search window. The initial facts let in T10, T11 and
// T13 with one mismatch; after going back to none the note, the answer about T10 and the glyphs
// listed must all hold to the stricter rule.
void TestGuideWindows::noMismatchInTheSearchAfterInitialFactsWithOne()
{
    TestDictionary d;
    guideDictionary(d);
    Program p(d.folder());
    QString note;
    QString whyNot;
    p.dialogs.onNextModal([&](QDialog &) {
        QTRY_VERIFY(Hechos_Ini->toleranceChoice()->isEnabled());
        for (const char *fact : {"Head", "Dots", "Ring"})
            Program::checkNext(Hechos_Ini->CheckHec, fact);
        Hechos_Ini->toleranceChoice()->spinBox()->setValue(1);
        QTest::mouseClick(Hechos_Ini->BitBtn1, Qt::LeftButton);
    });
    p.dialogs.onNextModal([&](QDialog &) {
        QTRY_VERIFY(FRM_Busqueda->toleranceChoice()->isEnabled());
        FRM_Busqueda->toleranceChoice()->spinBox()->setValue(0); // none allowed after all
        note = FRM_Busqueda->remainingNote()->text();
        QTest::keyClicks(FRM_Busqueda->whyNotBox(), QStringLiteral("T10"));
        QTest::keyClick(FRM_Busqueda->whyNotBox(), Qt::Key_Return);
        whyNot = FRM_Busqueda->whyNotAnswer()->text();
        QTest::mouseClick(FRM_Busqueda->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);
    // Only T11 shows all three; T10 lacks Ring though the initial facts let it in.
    QCOMPARE(note, QStringLiteral("1 of 7 glyphs show every checked feature"));
    QCOMPARE(whyNot, QStringLiteral("T10 does not show: Ring. It shows: Head, Dots."));
    QCOMPARE(p.listed(), QStringList{"T11"});
    // With none allowed the line has its plain form, without the ending about lacking features,
    // although the initial facts were Generated with one mismatch.
    QCOMPARE(p.w.findChild<QLabel *>(QStringLiteral("identificationListed"))->text(),
             QStringLiteral("1 glyph listed"));
}

// Features sharing a text count as one fact, shown by a glyph that shows either. T10, T11 and T12
// then lack nothing and T13 and T14 one each, which makes 5. Were the two Dots lacked separately,
// T13 and T14 would lack more than one and only 3 would be left.
void TestGuideWindows::twoFeaturesOfOneTextLackedOnce()
{
    TestDictionary d;
    guideDictionary(d);
    d.feature(1, 6, "Dots").distinction(12, 1, 6); // a second Dots, shown by T12
    Program p(d.folder());
    QString note;
    p.identify({"Head"}, [&](TFRM_Busqueda &window) {
        QTRY_VERIFY(window.toleranceChoice()->isEnabled());
        window.toleranceChoice()->spinBox()->setValue(1);
        Program::checkNext(window.CheckHechos, "Dots");
        Program::checkNext(window.CheckHechos, "Dots");
        note = window.remainingNote()->text();
        window.close();
    });
    // Head and Dots (either): T13 lacks Head and T14 Dots, one each.
    QCOMPARE(note, QStringLiteral("5 glyphs lack at most 1 of the checked features"));
}

void TestGuideWindows::nearestGlyphsWhenNoneShowsThemAll()
{
    TestDictionary d;
    guideDictionary(d);
    UserSettings::setValue(QStringLiteral("identification/showGlyphs"), true);
    Program p(d.folder());
    QString note;
    QStringList strip;
    QString raised;
    p.identify({"Head"}, [&](TFRM_Busqueda &window) {
        QTRY_VERIFY(window.toleranceChoice()->isEnabled());
        Program::checkNext(window.CheckHechos, "Bar");
        Program::checkNext(window.CheckHechos, "Ring");
        note = window.remainingNote()->text();
        // The strip falls back on the nearest glyphs when none shows every checked feature, so it
        // has three pictures here where the count of glyphs remaining is 0.
        QTRY_COMPARE(window.strip()->pictures()->count(), 3);
        strip = stripNumbers(window.strip());
        // One mismatch allowed keeps them.
        window.toleranceChoice()->spinBox()->setValue(1);
        raised = window.remainingNote()->text();
        // Put back to none before searching, so that the search finds nothing. With one allowed it
        // would list the three nearest glyphs and the message below would not come.
        window.toleranceChoice()->spinBox()->setValue(0);
        QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
    });
    // T10 and T12 lack Ring, T11 lacks Bar, T14 lacks both.
    QCOMPARE(note,
             QStringLiteral("0 of 7 glyphs show every checked feature\nNo glyph shows every checked feature; "
                            "nearest: 3 glyphs lacking 1"));
    QCOMPARE(strip, (QStringList{"T10\nlacks 1", "T11\nlacks 1", "T12\nlacks 1"}));
    QCOMPARE(raised, QStringLiteral("3 glyphs lack at most 1 of the checked features"));
    // The search itself answers as it always did.
    QCOMPARE(p.texts(), QStringList{"Description not consistent"});
    // All seven glyphs are still listed: a search without result leaves the glyph list as it was
    // before the identification began.
    QCOMPARE(p.listed(), (QStringList{"T10", "T11", "T12", "T13", "T14", "T15", "T16"}));
}

// Head and Dots are checked for the first answer and Head alone for the second. T12 shows Head but
// not Dots, so it goes from left out to candidate, while T11 shows both and keeps its answer. The
// blanks around T15 check that the number is trimmed before it is looked up.
void TestGuideWindows::whyNotAGlyph_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("afterUnchecking"); // Dots unchecked again
    QTest::newRow("lacks") << Language::English << "T12"
                           << "T12 does not show: Dots. It shows: Head."
                           << "T12 is among the candidates.";
    QTest::newRow("a candidate") << Language::English << "T11"
                                 << "T11 is among the candidates."
                                 << "T11 is among the candidates.";
    QTest::newRow("shows nothing") << Language::English << " T15 "
                                   << "T15 does not show: Head, Dots. It shows: nothing."
                                   << "T15 does not show: Head. It shows: nothing.";
    QTest::newRow("no such number") << Language::English << "T99"
                                    << "No glyph has the number T99."
                                    << "No glyph has the number T99.";
    QTest::newRow("Spanish") << Language::Spanish << "T12"
                             << "T12 no muestra: Dots. Muestra: Head."
                             << "T12 está entre los candidatos.";
}

void TestGuideWindows::whyNotAGlyph()
{
    QFETCH(Language, language);
    QFETCH(QString, number);
    QFETCH(QString, answer);
    QFETCH(QString, afterUnchecking);
    TestDictionary d;
    guideDictionary(d);
    Program p(d.folder());
    p.setLanguage(language);
    QString first;
    QString second;
    p.identify({"Head"}, [&](TFRM_Busqueda &window) {
        QTRY_VERIFY(window.toleranceChoice()->isEnabled());
        Program::checkNext(window.CheckHechos, "Dots");
        QVERIFY(!window.whyNotBox()->accessibleName().isEmpty());
        window.whyNotBox()->setFocus();
        QTest::keyClicks(window.whyNotBox(), number);
        QTest::keyClick(window.whyNotBox(), Qt::Key_Return);
        first = window.whyNotAnswer()->text();
        QVERIFY(window.isVisible());              // Enter in the box asks, it does not search
        Program::checkRow(window.CheckHechos, 1); // Dots, checked in the second row
        // Nothing is typed between the two readings: the answer on show must follow the check
        // marks without the question being asked again.
        second = window.whyNotAnswer()->text();
        window.close();
    });
    QCOMPARE(first, answer);
    QCOMPARE(second, afterUnchecking);
}

namespace {

// Clicks in the middle of the cell in column 1. The rectangle is in the coordinates of the
// viewport, which is why the click goes there and not to the grid itself; the row has to be in
// view for the click to reach it. Rows count from 0.
void clickRow(DBGrid *grid, int row, Qt::KeyboardModifiers modifiers = {})
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    QTest::qWait(0); // the cursor follows once the click is handled
}

QStringList texts(const QListWidget *list)
{
    return itemTexts(list);
}

} // namespace

// The captions stand in the order of the window's three lists. T10 is the first glyph because it
// stands in the upper marked row.
void TestGuideWindows::compareTwoMarkedGlyphs_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("English") << Language::English
                             << QStringList{"Shown by both", "Only by T10", "Only by T11"};
    QTest::newRow("Spanish") << Language::Spanish
                             << QStringList{"Mostrados por ambos", "Solo por T10", "Solo por T11"};
}

void TestGuideWindows::compareTwoMarkedGlyphs()
{
    QFETCH(Language, language);
    QFETCH(QStringList, captions);
    TestDictionary d;
    guideDictionary(d);
    Program p(d.folder());
    p.setLanguage(language);
    auto *compare = p.w.findChild<QPushButton *>(QStringLiteral("compareFeatures"));
    QVERIFY(compare);
    QVERIFY(!compare->isEnabled()); // one row: nothing to compare
    clickRow(p.w.DBGrid1, 0);
    clickRow(p.w.DBGrid1, 1, Qt::ControlModifier);
    QCOMPARE(p.w.DBGrid1->markedRows(), (QList<int>{0, 1}));
    // Two rows are marked but the cursor is on one only, the row clicked last, so the current
    // record of the query is T11.
    QCOMPARE(p.dm().QueryDM.fieldByName(QStringLiteral("Th_num")).asString(), QStringLiteral("T11"));
    QVERIFY(compare->isEnabled());

    QList<QStringList> lists;
    QStringList shownCaptions;
    bool resizable = false;
    p.dialogs.onNextModal([&](QDialog &window) {
        auto &comparison = static_cast<GlyphComparisonWindow &>(window);
        lists = {texts(comparison.bothList()), texts(comparison.onlyFirstList()),
                 texts(comparison.onlySecondList())};
        for (int l = 0; l < 3; ++l)
            shownCaptions.append(comparison.caption(l)->text());
        resizable = window.isSizeGripEnabled();
        QTest::qWait(20); // laid out once shown
        QDir(QStringLiteral(ORVANEL_RENDER_DIR)).mkpath(QStringLiteral("."));
        // The number of the language is part of the file name, so the picture of the Spanish row
        // does not overwrite the English one.
        window.grab().save(QStringLiteral(ORVANEL_RENDER_DIR "/compare-%1.png").arg(int(language)));
        QVERIFY(!comparison.picture(0)->image().isNull());
        QVERIFY(!comparison.bothList()->accessibleName().isEmpty());
    });
    QTest::mouseClick(compare, Qt::LeftButton);
    QCOMPARE(p.dialogs.modalShown().count(QStringLiteral("compareFeatures")), 1);
    QCOMPARE(lists, (QList<QStringList>{{"Head", "Dots"}, {"Bar"}, {"Ring"}}));
    QCOMPARE(shownCaptions, captions);
    QVERIFY(resizable);

    // Ctrl+click on a marked row unmarks it and keeps the other.
    clickRow(p.w.DBGrid1, 0, Qt::ControlModifier);
    QCOMPARE(p.w.DBGrid1->markedRows(), QList<int>{1});
    QVERIFY(!compare->isEnabled());
    // Row 1 has been marked all along and row 0 is added after it, yet the marks read 0, 1: they
    // come in the order of the rows, not of the clicks.
    clickRow(p.w.DBGrid1, 0, Qt::ControlModifier);
    QCOMPARE(p.w.DBGrid1->markedRows(), (QList<int>{0, 1}));
    QVERIFY(compare->isEnabled());
    // A list opened anew has no marks, and nothing to compare.
    QTest::keyClicks(p.w.edSearch, QStringLiteral("nothing like it"));
    QTest::mouseClick(p.w.BTN_SEARCH, Qt::LeftButton);
    QVERIFY(p.w.DBGrid1->markedRows().isEmpty());
    QVERIFY(!compare->isEnabled());
    QTest::mouseClick(p.w.BTN_SEARCH, Qt::LeftButton);

    // A plain click marks one row again; the command then asks for two.
    clickRow(p.w.DBGrid1, 2);
    QCOMPARE(p.w.DBGrid1->markedRows(), QList<int>{2});
    QVERIFY(!compare->isEnabled());
    // The same command is offered as an action too, and it must be disabled together with the
    // button. The tip on the button names Ctrl, the key that marks a second row.
    QVERIFY(!p.w.findChild<QAction *>(QStringLiteral("compareFeaturesAction"))->isEnabled());
    QVERIFY(compare->toolTip().contains(QStringLiteral("Ctrl")));
}

void TestGuideWindows::checkTheChosenSet_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("firstLines");
    QTest::newRow("English")
        << Language::English
        << "Check of the feature set \"Default Feature Set\"\n\nGlyphs with identical marks, "
           "which no identification by this set can tell apart:\n  T14, T17: Head";
    QTest::newRow("Spanish")
        << Language::Spanish
        << "Revisión del conjunto de rasgos \"Default Feature Set\"\n\nGlifos con marcas "
           "idénticas, que ninguna identificación con este conjunto distingue:\n  T14, T17: Head";
}

// A check reads the dictionary in the background, and a write by the program interrupts such
// reads. The window must then start the check again by itself and finish, without leaving its
// progress bar on show. Both flags start at the failing value, so the test also fails if the
// window never opens.
void TestGuideWindows::aCheckInterruptedIsRunAgain()
{
    TestDictionary d;
    guideDictionary(d);
    Program p(d.folder());
    bool done = false;
    bool barShown = true;
    p.dialogs.onNextModal([&](QDialog &window) {
        auto &check = static_cast<SetCheckWindow &>(window);
        p.dm().DTB_DICCIONARIO.interruptBackgroundReads(); // as one of our own writes would
        QTRY_VERIFY(check.done());
        done = check.done();
        QTest::qWait(400); // past the moment after which a check still going shows its bar
        barShown = window.findChild<QProgressBar *>()->isVisible();
    });
    QTest::mouseClick(p.w.findChild<QPushButton *>(QStringLiteral("checkSet")), Qt::LeftButton);
    QVERIFY(done);
    QVERIFY(!barShown);
}

void TestGuideWindows::checkTheChosenSet()
{
    QFETCH(Language, language);
    QFETCH(QString, firstLines);
    TestDictionary d;
    guideDictionary(d);
    // T17 has no translation, so the glyph list would not show it, but the check of the set works
    // on the marks and must still pair it with T14.
    d.glyph(17, QStringLiteral("T17")).distinction(17, 1, 1); // marked as T14 is
    Program p(d.folder());
    p.setLanguage(language);
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("check.csv"));
    // Named before the window opens, because the click on the save button inside the handler asks
    // for a file at once and takes this answer.
    p.dialogs.chooseNextSaveFile(file);
    QString report;
    QString copied;
    p.dialogs.onNextModal([&](QDialog &window) {
        auto &check = static_cast<SetCheckWindow &>(window);
        QTRY_VERIFY(check.done());
        report = check.reportBox()->toPlainText();
        QDir(QStringLiteral(ORVANEL_RENDER_DIR)).mkpath(QStringLiteral("."));
        window.grab().save(QStringLiteral(ORVANEL_RENDER_DIR "/set-check-%1.png").arg(int(language)));
        QTest::mouseClick(check.saveButton(), Qt::LeftButton);
        QTest::mouseClick(check.copyButton(), Qt::LeftButton);
        copied = QApplication::clipboard()->text();
    });
    QTest::mouseClick(p.w.findChild<QPushButton *>(QStringLiteral("checkSet")), Qt::LeftButton);
    // Only the beginning of the report is compared in each language; the whole layout is covered
    // by the tests on the small tables. The full text is shown if this fails.
    QVERIFY2(report.startsWith(firstLines), qPrintable(report));
    QVERIFY(report.contains(QStringLiteral("T15, T16")));
    QCOMPARE(copied, report);
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // The records keep their English words in the Spanish row too, so a file reads alike whatever
    // the language. Glyphs with identical marks share one record, while T15 and T16, with no
    // feature marked, get one each. The file is opened without text translation, so the line ends
    // are compared as written.
    QCOMPARE(QString::fromUtf8(csv.readAll()),
             QStringLiteral("finding,glyphs,features\r\nidentical marks,T14 T17,Head\r\nnever shown,,Hand\r\n"
                            "no feature marked,T15,\r\nno feature marked,T16,\r\n"));
    QCOMPARE(p.dialogs.errors().size(), 0);
}

// The tests here open real windows, so this main creates a full QApplication, unlike the guiless
// one that is enough for the tests of plain functions.
QTEST_MAIN(TestGuideWindows)
#include "tst_guidewindows.moc"
