// How long the window cannot answer while a user acts: the real main window on a dictionary folder, the
// actions played through real widget events (keys on the grid, typing in the quick search, clicks on the
// identification windows), and for each the longest gap between two beats of a 5 ms timer on the GUI
// thread. The timer keeps beating inside the modal windows' own loops.
//   responsiveness FOLDER
// Prints one line per action: its name and the longest gap in ms.
#include "Busqueda.h"
#include "CandidatePictures.h"
#include "DBGrid.h"
#include "Dialogs.h"
#include "Diccionario.h"
#include "Dm.h"
#include "GuideWidgets.h"
#include "Heartbeat.h"
#include "HechosIni.h"
#include "Informacion.h"
#include "RadioGroup.h"
#include "SetCheck.h"
#include "Startup.h"

#include <QComboBox>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

Heartbeat *heartbeat = nullptr;

void report(const char *name, double ms)
{
    std::printf("%s %.1f\n", name, ms);
    std::fflush(stdout);
}

// Lets queued work and painting run, as a user's pause would.
void settle(int ms = 400)
{
    QTest::qWait(ms);
}

// One user action: the longest gap from its start until the window has settled again.
void measure(const char *name, const std::function<void()> &action, int settleMs = 400)
{
    heartbeat->restart();
    action();
    settle(settleMs);
    report(name, heartbeat->longestMs());
}

// Steps run one after another from a poll, each once its condition holds, in whichever event loop is
// running: a click that shows a modal window does not return until it closes, so the next steps must run
// inside the modal's own loop. Each step runs from its own zero timer so the poll itself never nests.
class Script
{
public:
    struct Step
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    explicit Script(QList<Step> steps) : m_steps(std::move(steps))
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { tick(); });
    }

    // Runs every step; false when one did not become ready within the time.
    bool run(int timeoutMs)
    {
        m_poll.start();
        QElapsedTimer timer;
        timer.start();
        while ((!m_steps.isEmpty() || m_acting) && timer.elapsed() < timeoutMs)
            QTest::qWait(10);
        m_poll.stop();
        return m_steps.isEmpty();
    }

private:
    void tick()
    {
        if (m_acting || m_steps.isEmpty() || !m_steps.first().ready())
            return;
        m_acting = true;
        const Step step = m_steps.takeFirst();
        QTimer::singleShot(0, [this, act = step.act] {
            m_acting = false;
            act();
        });
    }

    QList<Step> m_steps;
    QTimer m_poll;
    bool m_acting = false;
};

template <typename T> bool modalIs(T *window)
{
    return window && QApplication::activeModalWidget() == window && window->isVisible();
}

// Checks the first items that are not checked yet, by keyboard, as a user would.
void checkItems(QListWidget *list, int count)
{
    list->setFocus();
    for (int i = 0; i < list->count() && count > 0; ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            continue;
        list->setCurrentRow(i);
        QTest::keyClick(list, Qt::Key_Space);
        --count;
    }
}

// An identification through both windows: Initial facts, three checks, Generate; then two further checks
// and Search. Reports the two halves.
void identify(const char *generateName, const char *searchName)
{
    Script script({
        {[] { return true; },
         [] {
             heartbeat->restart();
             QTest::mouseClick(FR_principal->BitBtn5, Qt::LeftButton);
         }},
        {[] { return modalIs(Hechos_Ini); },
         [] {
             checkItems(Hechos_Ini->CheckHec, 3);
             QTest::mouseClick(Hechos_Ini->BitBtn1, Qt::LeftButton);
         }},
        {[] { return modalIs(FRM_Busqueda); },
         [generateName] {
             settle(100);
             report(generateName, heartbeat->longestMs());
             heartbeat->restart();
             checkItems(FRM_Busqueda->CheckHechos, 2);
             QTest::mouseClick(FRM_Busqueda->BitBtn1, Qt::LeftButton);
         }},
        {[] { return QApplication::activeModalWidget() == nullptr; }, [] {}},
    });
    if (!script.run(60000)) {
        std::fprintf(stderr, "responsiveness: the identification did not end\n");
        std::exit(1);
    }
    settle();
    report(searchName, heartbeat->longestMs());
}

// How long the work of one user action took on the GUI thread, against its own bar: printed as "cost:".
void reportCost(const char *name, double ms)
{
    std::printf("cost: %s %.2f\n", name, ms);
    std::fflush(stdout);
}

// Checks the next unchecked items one by one; the longest a check mark's own handling took, in ms.
double timedChecks(QListWidget *list, int count)
{
    double longest = 0;
    list->setFocus();
    for (int i = 0; i < list->count() && count > 0; ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            continue;
        list->setCurrentRow(i);
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(list, Qt::Key_Space); // the counts, the order and the strip follow at once
        longest = std::max(longest, double(timer.nsecsElapsed()) / 1e6);
        QTest::qWait(30);
        --count;
        i = -1; // the most informative order may have moved the unchecked ones
    }
    return longest;
}

bool counted(const QLabel *note)
{
    return note && !note->text().isEmpty() && !note->text().contains(QStringLiteral("..."));
}

// The identification as it guides: three check marks in the initial facts, each counting the glyphs
// remaining; Generate; the search in the most informative order with the pictures unfolded, and three
// check marks there, each recounting every offered feature, reordering them and showing the pictures.
void guidedIdentification()
{
    double factsCost = 0;
    double searchCost = 0;
    QElapsedTimer unfolded;
    Script script({
        {[] { return true; }, [] { QTest::mouseClick(FR_principal->BitBtn5, Qt::LeftButton); }},
        {[] { return modalIs(Hechos_Ini) && counted(Hechos_Ini->remainingNote()); },
         [&factsCost] {
             heartbeat->restart();
             factsCost = timedChecks(Hechos_Ini->CheckHec, 3);
             settle(100);
             report("guided identification: three check marks in Initial facts", heartbeat->longestMs());
             QTest::mouseClick(Hechos_Ini->BitBtn1, Qt::LeftButton);
         }},
        {[] { return modalIs(FRM_Busqueda) && counted(FRM_Busqueda->remainingNote()); },
         [&unfolded] {
             heartbeat->restart();
             QComboBox *order = FRM_Busqueda->orderChoice();
             order->setCurrentIndex(1);
             emit order->activated(1);
             if (!FRM_Busqueda->showGlyphsButton()->isChecked())
                 QTest::mouseClick(FRM_Busqueda->showGlyphsButton(), Qt::LeftButton);
             unfolded.start();
         }},
        // The wait is the next step's condition, not a settle inside this step: the script runs a step
        // that is ready while an earlier one is still settling.
        {[&unfolded] { return FRM_Busqueda->pictures().orderReady() && unfolded.elapsed() >= 200; },
         [&searchCost] {
             report("guided identification: most informative first, pictures unfolded",
                    heartbeat->longestMs());
             heartbeat->restart();
             searchCost = timedChecks(FRM_Busqueda->CheckHechos, 3);
             settle(200);
             report("guided identification: three check marks in Search (counts, order, pictures)",
                    heartbeat->longestMs());
             FRM_Busqueda->reject();
         }},
        {[] { return QApplication::activeModalWidget() == nullptr; }, [] {}},
    });
    if (!script.run(120000)) {
        std::fprintf(stderr, "responsiveness: the guided identification did not end\n");
        std::exit(1);
    }
    reportCost("a check mark in Initial facts", factsCost);
    reportCost("a check mark in Search", searchCost);
}

// The check of the chosen set from the Features page: how long the window could not answer, and how long
// until the report was there.
void checkTheSet()
{
    QElapsedTimer untilDone;
    double doneMs = -1;
    Script script({
        {[] { return true; },
         [&untilDone] {
             heartbeat->restart();
             untilDone.start();
             QTest::mouseClick(FR_principal->findChild<QPushButton *>(QStringLiteral("checkSet")),
                               Qt::LeftButton);
         }},
        {[] {
             auto *window = qobject_cast<SetCheckWindow *>(QApplication::activeModalWidget());
             return window && window->done();
         },
         [&] {
             doneMs = double(untilDone.nsecsElapsed()) / 1e6;
             settle(100);
             report("check the feature set (until the report)", heartbeat->longestMs());
             QApplication::activeModalWidget()->close();
         }},
        {[] { return QApplication::activeModalWidget() == nullptr; }, [] {}},
    });
    if (!script.run(120000)) {
        std::fprintf(stderr, "responsiveness: the check of the set did not end\n");
        std::exit(1);
    }
    std::printf("setcheck: the report of the set's check %.1f\n", doneMs);
    std::fflush(stdout);
}

void keys(QWidget *target, Qt::Key key, int times, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(target, key, modifiers);
        QTest::qWait(30);
    }
}

void pick(RadioGroup *group, int item)
{
    QTest::mouseClick(group->item(item), Qt::LeftButton);
}

// A dictionary from elsewhere may hold a comment far longer than its field: moves onto and off that glyph,
// onto the glyph two rows after it (bench_size longcomment draws that one as large as a picture may be), and
// the detail window, opened with Enter and closed again. Nothing is measured for a dictionary whose comments
// all fit.
void longComment(TFR_principal &w)
{
    QSqlQuery longest = DM1->DTB_DICCIONARIO.exec(
        QStringLiteral("SELECT Th_num, length(Kestrelund) FROM t_glifos ORDER BY length(Kestrelund) DESC "
                       "LIMIT 1"));
    if (!longest.next() || longest.value(1).toInt() <= 255)
        return;
    const QString number = longest.value(0).toString();
    longest.finish();
    QTest::mouseClick(w.BitBtn6, Qt::LeftButton); // the whole list in Thompson order
    settle();
    measure("onto the glyph with the long comment (quick search)", [&] {
        w.ED_QS->setFocus();
        QTest::keyClicks(w.ED_QS, number);
    });
    w.DBGrid1->setFocus();
    measure("off the glyph with the long comment (Up)", [&] { keys(w.DBGrid1, Qt::Key_Up, 1); });
    measure("onto the glyph with the long comment (Down)", [&] { keys(w.DBGrid1, Qt::Key_Down, 1); });
    keys(w.DBGrid1, Qt::Key_Down, 1);
    measure(
        "onto a glyph whose picture is 4096 by 4096 (Down)", [&] { keys(w.DBGrid1, Qt::Key_Down, 1); }, 1000);
    keys(w.DBGrid1, Qt::Key_Up, 2);
    Script script({
        {[] { return true; },
         [] {
             heartbeat->restart();
             QTest::keyClick(FR_principal->DBGrid1, Qt::Key_Return);
         }},
        {[] { return modalIs(FR_INFORMATION); },
         [] {
             settle(200);
             report("detail window of the glyph with the long comment (Enter)", heartbeat->longestMs());
             FR_INFORMATION->reject();
         }},
        {[] { return QApplication::activeModalWidget() == nullptr; }, [] {}},
    });
    if (!script.run(60000)) {
        std::fprintf(stderr, "responsiveness: the detail window did not close\n");
        std::exit(1);
    }
    w.ED_QS->clear();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvanel-bench"));
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: responsiveness FOLDER\n");
        return 2;
    }
    // The program's own boxes and modal loops; a box nobody expected is closed and fails the run.
    static WidgetDialogs widgets;
    setDialogs(&widgets);
    int unexpectedBoxes = 0;
    QTimer boxWatch;
    QObject::connect(&boxWatch, &QTimer::timeout, [&unexpectedBoxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            std::fprintf(stderr, "responsiveness: a box said \"%s\"\n", qPrintable(box->text()));
            ++unexpectedBoxes;
            box->reject();
        }
    });
    boxWatch.start(50);

    // The choices the windows remember go to a folder of the run's own, not to the user's.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());

    Heartbeat beat;
    heartbeat = &beat;
    try {
        createInstances(args.at(1));
    } catch (...) {
        std::fprintf(stderr, "responsiveness: the dictionary did not open\n");
        return 1;
    }
    TFR_principal &w = *FR_principal;
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowExposed(&w))
        return 1;
    settle(1000); // start-up's own work is no action

    // The firsts come first: each is the first of its kind after start.
    w.DBGrid1->setFocus();
    measure("three PageDown from the top", [&] { keys(w.DBGrid1, Qt::Key_PageDown, 3); });
    measure("first quick-search keystroke", [&] {
        w.ED_QS->setFocus();
        QTest::keyClick(w.ED_QS, Qt::Key_T);
    });
    measure("second quick-search keystroke", [&] { QTest::keyClick(w.ED_QS, Qt::Key_7); });
    w.ED_QS->clear();
    w.PageControl2->setCurrentIndex(2);
    identify("first identification: Initial facts, three checks, Generate", "first identification: Search");
    identify("second identification: Generate", "second identification: Search");
    guidedIdentification();
    checkTheSet();

    measure("Clear (the whole list again)", [&] { QTest::mouseClick(w.BitBtn6, Qt::LeftButton); });
    measure("Ctrl+End in the grid, the first deep move", [&] {
        w.DBGrid1->setFocus();
        keys(w.DBGrid1, Qt::Key_End, 1, Qt::ControlModifier);
    });
    measure("Ctrl+Home in the grid", [&] { keys(w.DBGrid1, Qt::Key_Home, 1, Qt::ControlModifier); });
    measure("next glyph (Down)", [&] { keys(w.DBGrid1, Qt::Key_Down, 1); });
    w.PageControl2->setCurrentIndex(0);
    measure("reorder by translation", [&] { pick(w.RG_SEARCH, 1); });
    measure("three PageDown after reordering", [&] {
        w.DBGrid1->setFocus();
        keys(w.DBGrid1, Qt::Key_PageDown, 3);
    });
    measure("quick search after reordering", [&] {
        QTest::keyClick(w.ED_QS, Qt::Key_M);
        w.ED_QS->clear();
    });
    measure("reorder by Thompson number", [&] { pick(w.RG_SEARCH, 0); });
    measure("filter", [&] {
        QTest::keyClicks(w.edSearch, QStringLiteral("a"));
        QTest::mouseClick(w.BTN_SEARCH, Qt::LeftButton);
    });
    measure("Ctrl+End in the filtered list", [&] {
        w.DBGrid1->setFocus();
        keys(w.DBGrid1, Qt::Key_End, 1, Qt::ControlModifier);
    });
    measure("whole list again", [&] { QTest::mouseClick(w.BTN_SEARCH, Qt::LeftButton); });
    measure("language", [&] { pick(w.RG_LANGUAGE, 1); });
    pick(w.RG_LANGUAGE, 0);
    w.PageControl2->setCurrentIndex(1);
    measure("choose a feature set", [&] {
        w.CB1->setFocus();
        QTest::keyClick(w.CB1, Qt::Key_Down);
    });
    measure("gallery", [&] { w.PageControl1->setCurrentIndex(1); });
    w.PageControl1->setCurrentIndex(0);
    longComment(w);

    FR_principal->close();
    destroyInstances();
    setDialogs(nullptr);
    return unexpectedBoxes == 0 ? 0 : 1;
}
