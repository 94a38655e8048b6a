// What a desktop user expects of the main window and the identification windows, driven through real
// widgets: the set box's prompt and where Save sends the user, the feature lists' captions, a click on a
// check list's text, Enter in the search window, the status bar, the empty list's note, the quick search's
// tint, Enter on the grid, a closer look at a picture, and inner pages of one height.
#include "ProgramDriver.h"

#include "Busqueda.h"
#include "DBCtrlGrid.h"
#include "DBGrid.h"
#include "DBImage.h"
#include "HechosIni.h"
#include "MainWindowAid.h"
#include "PictureWindow.h"
#include "StorageFaults.h"
#include "TestDictionary.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// Set 1 "Default Feature Set": Head, Dots, Bar. T1 and T2 show Head; T2 and T3 Dots; T3 Bar.
void dictionary(TestDictionary &d)
{
    // The calls build on one another: the set, then its features, then the glyphs, and last the
    // distinctions that join glyphs to features by number. The tests count on these exact rows, so
    // a fourth glyph or another distinction changes the expected lists and row counts below.
    d.featureSet(1, "Default Feature Set");
    d.feature(1, 1, "Head").feature(1, 2, "Dots").feature(1, 3, "Bar");
    for (int g = 1; g <= 3; ++g)
        d.entry(g, QStringLiteral("T%1").arg(g), QStringLiteral("r%1").arg(g), QStringLiteral("t%1").arg(g),
                QStringLiteral("word%1").arg(g));
    // The update has no WHERE clause, so it gives every glyph entered so far the same picture and
    // has to follow the loop. The picture test relies on the size of 12 by 12.
    d.exec(QStringLiteral("UPDATE t_glifos SET Graph_glifo = ?"), {bitmapOf(Qt::darkRed, 12, 12)});
    // Only T1 goes into the gallery, so the gallery's first panel is T1's.
    d.general(1, "T1", "r1", "t1", "word1", QString());
    // The glyph comes first and the feature last: (2, 1, 2) gives T2 the feature Dots, (3, 1, 3)
    // gives T3 the feature Bar.
    d.distinction(1, 1, 1).distinction(2, 1, 1).distinction(2, 1, 2).distinction(3, 1, 2).distinction(3, 1,
                                                                                                      3);
}

// Looks a caption up by the widget it is tied to as buddy, not by its text, so one lookup serves
// both languages. Returns null when no label in the window has that buddy; the caller checks this
// before it reads the text.
QLabel *captionOf(QWidget *window, QWidget *buddy)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy() == buddy)
            return label;
    }
    return nullptr;
}

// The middle of an item's text, clear of its check box.
QPoint textOf(QListWidget *list, int row)
{
    // The rectangle is in the coordinates of the list's viewport, so clicks at this point must go
    // to list->viewport(), not to the list itself.
    const QRect cell = list->visualItemRect(list->item(row));
    return {cell.right() - 10, cell.center().y()};
}

// Asks the style where it draws the check box instead of assuming an offset, so the click hits the
// box whatever style the test runs under.
QPoint boxOf(QListWidget *list, int row)
{
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualItemRect(list->item(row));
    // Without this flag the style reserves no room for a check box, and the centre returned would
    // not be that of the box.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
}

// Reads the left-hand text through the label's object name, so the name "listStatus" in the window
// and here must stay the same.
QString status(ProgramDriver &p)
{
    return p.w.findChild<QLabel *>(QStringLiteral("listStatus"))->text();
}

} // namespace

// Each slot builds its own dictionary and its own window, so no test sees what another one
// changed. The dictionary is declared before the driver and so is destroyed after it: the window
// is gone before its data. A slot ending in _data supplies the rows for the slot of the same name.
class TestManners : public QObject
{
    Q_OBJECT
private slots:
    void theSetBoxStartsWithAPrompt();
    void saveWithThePromptOpensTheSetBox();
    void theFeatureListsHaveCaptions_data();
    void theFeatureListsHaveCaptions();
    void aClickOnTheTextChecks();
    void enterSearchesAndFocusStartsInTheList();
    void theStatusBarSaysWhatIsListed_data();
    void theStatusBarSaysWhatIsListed();
    void theStatusBarSaysReadOnlyFromTheStart();
    void anEmptyListSaysSo();
    void theQuickSearchShowsAMiss();
    void enterOnTheGridOpensTheDetail();
    void aPictureOpensForACloserLook();
    void theInnerPagesHaveOneHeight();
};

void TestManners::theSetBoxStartsWithAPrompt()
{
    TestDictionary d;
    dictionary(d);
    ProgramDriver p(d.folder());
    QLineEdit *edit = p.w.CB1->lineEdit();
    QCOMPARE(p.w.CB1->currentText(), QStringLiteral("Select Feature Set")); // the text it always started with
    QVERIFY(edit->font().italic());
    // The prompt is real text of the combo box, not a placeholder of the line edit, so its look
    // has to be set by colour and font; both must go once a set is picked.
    QCOMPARE(edit->palette().color(QPalette::Text), edit->palette().color(QPalette::PlaceholderText));
    p.setLanguage(Language::Spanish);
    QVERIFY(edit->font().italic()); // the Spanish prompt too
    QVERIFY(p.pick(QStringLiteral("Default Feature Set")));
    QVERIFY(!edit->font().italic());
    QVERIFY(edit->palette().color(QPalette::Text) != edit->palette().color(QPalette::PlaceholderText));
}

void TestManners::saveWithThePromptOpensTheSetBox()
{
    TestDictionary d;
    dictionary(d);
    ProgramDriver p(d.folder());
    p.w.PageControl2->setCurrentIndex(1);
    p.w.LB2->addItem(QStringLiteral("Head"));
    // Drops whatever was shown while the window started, so that the comparison below sees only
    // what Save brings up.
    p.dialogs.clear();
    QTest::mouseClick(p.w.BitBtn2, Qt::LeftButton);
    QCOMPARE(p.texts(), QStringList{"The user is not located"});
    // Where a set is chosen: its list open, the focus in it.
    QVERIFY(p.w.CB1->view()->isVisible());
    // An open list may take the focus from the box itself, so either of the two counts.
    QVERIFY(p.w.CB1->hasFocus() || p.w.CB1->view()->hasFocus());
    // An open popup takes the mouse and keyboard input, so it is closed before the window is
    // destroyed.
    p.w.CB1->hidePopup();
}

void TestManners::theFeatureListsHaveCaptions_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("English") << Language::English
                             << QStringList{"Features of the set", "Features of this glyph"};
    QTest::newRow("Spanish") << Language::Spanish
                             << QStringList{"Rasgos del conjunto", "Rasgos de este glifo"};
}

void TestManners::theFeatureListsHaveCaptions()
{
    QFETCH(Language, language);
    QFETCH(QStringList, captions);
    TestDictionary d;
    dictionary(d);
    ProgramDriver p(d.folder());
    p.setLanguage(language);
    // A widget on a hidden tab page reports itself as not visible, so the page must be turned
    // before the last check.
    p.w.PageControl2->setCurrentIndex(1);
    QLabel *set = captionOf(&p.w, p.w.LB1);
    QLabel *glyph = captionOf(&p.w, p.w.LB2);
    QVERIFY(set && glyph);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QStringList{set->text(), glyph->text()}), captions);
    QVERIFY(set->isVisible() && glyph->isVisible() && p.w.LB2->isVisible());
}

void TestManners::aClickOnTheTextChecks()
{
    TestDictionary d;
    dictionary(d);
    ProgramDriver p(d.folder());
    QList<Qt::CheckState> facts;
    QList<Qt::CheckState> further;
    // Handlers are queued before the click that opens the windows, because that click does not
    // return while a modal window is up. They are used in order: the first for the window of
    // initial features, the second for the search window that follows it.
    p.dialogs.onNextModal([&](QDialog &) {
        QListWidget *list = Hechos_Ini->CheckHec;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, textOf(list, 0)); // Head: on
        facts.append(list->item(0)->checkState());
        // The list toggles an item by itself when its box is clicked. Were the handling of clicks
        // on the text to act here as well, Dots would be toggled twice and end unchecked; the
        // expected state is Checked.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, boxOf(list, 1)); // Dots, by its box: once
        facts.append(list->item(1)->checkState());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, textOf(list, 1)); // Dots: off again
        facts.append(list->item(1)->checkState());
        // Head alone is still checked here, which T1 and T2 show, so there are glyphs left for the
        // second window to work on.
        QTest::mouseClick(Hechos_Ini->BitBtn1, Qt::LeftButton);
    });
    p.dialogs.onNextModal([&](QDialog &window) {
        QListWidget *list = FRM_Busqueda->CheckHechos;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, textOf(list, 0));
        further.append(list->item(0)->checkState());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, textOf(list, 0));
        further.append(list->item(0)->checkState());
        window.close();
    });
    // Returns only after both windows have closed, so the two lists are complete when they are
    // compared.
    QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);
    QCOMPARE(facts, (QList<Qt::CheckState>{Qt::Checked, Qt::Checked, Qt::Unchecked}));
    QCOMPARE(further, (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked}));
}

void TestManners::enterSearchesAndFocusStartsInTheList()
{
    TestDictionary d;
    dictionary(d);
    ProgramDriver p(d.folder());
    QWidget *focused = nullptr;
    qint64 icon = 0;
    p.dialogs.onNextModal([](QDialog &) {
        ProgramDriver::checkNext(Hechos_Ini->CheckHec, QStringLiteral("Head"));
        QTest::mouseClick(Hechos_Ini->BitBtn1, Qt::LeftButton);
    });
    p.dialogs.onNextModal([&](QDialog &window) {
        // Read before anything is checked or typed, so it is the focus the window opened with.
        focused = window.focusWidget();
        // Cache keys are equal only for icons that share the same data, so the comparison below
        // asks for one shared icon, not merely for two that look alike.
        icon = FRM_Busqueda->BitBtn1->icon().cacheKey();
        ProgramDriver::checkNext(FRM_Busqueda->CheckHechos, QStringLiteral("Dots")); // T1 and T2: T2
        // The key goes to the list and not to the search button: Enter must work from where the
        // focus starts. T3 has Dots as well but lacks Head, so T2 alone remains.
        QTest::keyClick(FRM_Busqueda->CheckHechos, Qt::Key_Return);
    });
    QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);
    QCOMPARE(focused, FRM_Busqueda->CheckHechos);
    QCOMPARE(p.listed(), QStringList{"T2"});
    // The window object is still there after it closes, merely hidden, which is why its members
    // can be read here.
    QVERIFY(!FRM_Busqueda->isVisible());
    // The question mark of the other buttons of its kind.
    QCOMPARE(icon, p.w.BitBtn1->icon().cacheKey());
}

void TestManners::theStatusBarSaysWhatIsListed_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QStringList>("texts"); // whole, filtered, identified, cleared
    QTest::newRow("English") << Language::English
                             << QStringList{"3 rows · the whole dictionary", "1 row · filtered by \"word2\"",
                                            "2 rows · the result of an identification",
                                            "3 rows · the whole dictionary"};
    QTest::newRow("Spanish") << Language::Spanish
                             << QStringList{"3 filas · el diccionario completo",
                                            "1 fila · filtrado por \"word2\"",
                                            "2 filas · el resultado de una identificación",
                                            "3 filas · el diccionario completo"};
}

void TestManners::theStatusBarSaysWhatIsListed()
{
    QFETCH(Language, language);
    QFETCH(QStringList, texts);
    TestDictionary d;
    dictionary(d);
    ProgramDriver p(d.folder());
    p.setLanguage(language);
    // The four texts are gathered in the order of the steps and compared at the end, so a failure
    // does not cut the sequence short.
    QStringList shown = {status(p)};
    p.w.RG_SEARCH->item(1)->click(); // by translation, so that the filter looks at it
    QTest::keyClicks(p.w.edSearch, QStringLiteral("word2"));
    QTest::mouseClick(p.w.BTN_SEARCH, Qt::LeftButton);
    shown.append(status(p));
    // The identification starts while the filter still leaves one row. Two rows are expected from
    // it, T1 and T2 for Head, so it must work on the whole dictionary and not on the filtered
    // list.
    p.dialogs.onNextModal([](QDialog &) {
        ProgramDriver::checkNext(Hechos_Ini->CheckHec, QStringLiteral("Head"));
        QTest::mouseClick(Hechos_Ini->BitBtn1, Qt::LeftButton);
    });
    p.dialogs.onNextModal([](QDialog &) { QTest::mouseClick(FRM_Busqueda->BitBtn1, Qt::LeftButton); });
    QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);
    shown.append(status(p));
    QTest::mouseClick(p.w.BitBtn6, Qt::LeftButton);
    shown.append(status(p));
    QCOMPARE(shown, texts);
    QVERIFY(p.w.statusBar()->isVisible());
}

void TestManners::theStatusBarSaysReadOnlyFromTheStart()
{
    TestDictionary d;
    dictionary(d);
    // Others may use the folder; nobody may write the file.
    QFile::setPermissions(d.folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther);
    QFile::setPermissions(d.file(), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    QString text;
    {
        // Declared before the driver, so it is in force from before the window opens until after
        // it is destroyed. The inner block ends it before the permissions are given back.
        const AsOrdinaryUser user;
        ProgramDriver p(d.folder());
        text = status(p);
        QVERIFY(p.dialogs.shown().isEmpty()); // said before any store fails, without a box
    }
    QFile::setPermissions(d.file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::setPermissions(d.folder(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Compared last, because a failing comparison leaves the function at once and would skip the
    // lines that restore the permissions.
    QCOMPARE(text, QStringLiteral("3 rows · the whole dictionary · read-only"));
}

void TestManners::anEmptyListSaysSo()
{
    TestDictionary d;
    dictionary(d);
    ProgramDriver p(d.folder());
    auto *note = p.w.findChild<QLabel *>(QStringLiteral("emptyListNote"));
    QVERIFY(note && !note->isVisible());
    QTest::keyClicks(p.w.edSearch, QStringLiteral("nothing like it"));
    QTest::mouseClick(p.w.BTN_SEARCH, Qt::LeftButton);
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("No glyph matches"));
    // The language changes while the note is showing, so its text must be replaced in place,
    // without a new search.
    p.setLanguage(Language::Spanish);
    QCOMPARE(note->text(), QStringLiteral("Ningún glifo coincide"));
    // The same button undoes the filter when pressed a second time, although the search text was
    // not touched.
    QTest::mouseClick(p.w.BTN_SEARCH, Qt::LeftButton); // the whole list again
    QVERIFY(!note->isVisible());
}

void TestManners::theQuickSearchShowsAMiss()
{
    TestDictionary d;
    dictionary(d);
    ProgramDriver p(d.folder());
    const QColor normal = p.w.ED_QS->palette().color(QPalette::Base);
    QTest::keyClicks(p.w.ED_QS, QStringLiteral("T2"));
    QCOMPARE(p.w.ED_QS->palette().color(QPalette::Base), normal);
    // The box now holds "T29", which no glyph has. Taking the 9 away leaves "T2", and the normal
    // colour must come back.
    QTest::keyClicks(p.w.ED_QS, QStringLiteral("9"));
    QVERIFY(p.w.ED_QS->palette().color(QPalette::Base) != normal);
    QTest::keyClick(p.w.ED_QS, Qt::Key_Backspace);
    QCOMPARE(p.w.ED_QS->palette().color(QPalette::Base), normal);
}

void TestManners::enterOnTheGridOpensTheDetail()
{
    TestDictionary d;
    dictionary(d);
    ProgramDriver p(d.folder());
    QString detail;
    p.dialogs.onNextModal([&](QDialog &window) { detail = window.findChild<QTextEdit *>()->toPlainText(); });
    p.w.DBGrid1->setFocus();
    QTest::keyClick(p.w.DBGrid1, Qt::Key_Down);
    // Lets events queued by the move to the next row run first, so that Enter acts on T2 and not
    // on T1.
    QTest::qWait(0);
    QTest::keyClick(p.w.DBGrid1, Qt::Key_Return);
    QCOMPARE(p.dialogs.modalShown(), QStringList{"FR_INFORMATION"});
    QVERIFY(detail.contains(QStringLiteral("(T2)")));
}

void TestManners::aPictureOpensForACloserLook()
{
    TestDictionary d;
    dictionary(d);
    ProgramDriver p(d.folder());
    QSize shown;
    double fitted = 0;
    double zoomedIn = 0;
    double wheeled = 0;
    bool closedByEscape = false;
    p.dialogs.onNextModal([&](QDialog &window) {
        // The cast is unchecked and relies on the next modal window being the picture window; the
        // name is compared once the window has closed.
        auto &picture = static_cast<PictureWindow &>(window);
        shown = picture.findChild<QLabel *>(QStringLiteral("pictureView"))->pixmap().size();
        fitted = picture.zoom();
        QTest::keyClick(&picture, Qt::Key_Plus);
        zoomedIn = picture.zoom();
        // An angle of -120 is one notch of an ordinary wheel, turned towards the user, which must
        // zoom out. The event is built by hand and sent straight to the window.
        QWheelEvent wheel(QPointF(10, 10), picture.mapToGlobal(QPointF(10, 10)), {}, {0, -120}, Qt::NoButton,
                          {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&picture, &wheel);
        wheeled = picture.zoom();
        QTest::keyClick(&picture, Qt::Key_Escape);
        closedByEscape = !picture.isVisible();
    });
    QTest::mouseDClick(p.w.DBImage1, Qt::LeftButton);
    QCOMPARE(p.dialogs.modalShown(), QStringList{"pictureWindow"});
    QVERIFY(fitted > 1); // a 12-pixel picture fills the window
    // The size is scaled by the zoom and rounded: at a zoom of 40, for example, the picture shown
    // must be 480 by 480. Both values were read before any key was pressed.
    QCOMPARE(shown, QSize(12, 12) * fitted);
    QVERIFY(zoomedIn > fitted);
    QVERIFY(wheeled < zoomedIn);
    QVERIFY(closedByEscape);

    // The gallery's pictures too.
    p.dialogs.onNextModal([](QDialog &) {});
    p.w.PageControl1->setCurrentIndex(1);
    QTest::mouseDClick(p.w.DBCtrlGrid1->panels().first().picture, Qt::LeftButton);
    // The names accumulate over the test, so the first window is listed again beside the
    // gallery's.
    QCOMPARE(p.dialogs.modalShown(), (QStringList{"pictureWindow", "pictureWindow"}));
}

void TestManners::theInnerPagesHaveOneHeight()
{
    TestDictionary d;
    dictionary(d);
    ProgramDriver p(d.folder());
    QList<int> tops;
    for (int page = 0; page < p.w.PageControl2->count(); ++page) {
        p.w.PageControl2->setCurrentIndex(page);
        QTest::qWait(0);
        // Forces the layout to be worked out now; otherwise the position read next could still be
        // that of the previous page.
        p.w.layout()->activate();
        // Measured against the main window, so the values can be compared whatever parent the
        // button sits in.
        tops.append(p.w.BitBtn1->mapTo(&p.w, QPoint()).y());
    }
    QCOMPARE(tops.size(), 3);
    // With tops of 400, 400 and 402 the count would be 2 and the test would fail. Another inner
    // page would need the 3 changed in both checks.
    QCOMPARE(tops.count(tops.first()), 3); // the Detailed Description row does not move
}

// Supplies a main function with the application object that widgets need. The .moc file is
// included below because the test class is declared in a source file, not in a header.
QTEST_MAIN(TestManners)
#include "tst_manners.moc"
