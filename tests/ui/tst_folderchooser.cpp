/*
 * Tests the folder chooser of WidgetDialogs by driving the real dialog from inside its own modal
 * loop. Each test calls run, which starts a timer and then blocks in chooseFolder. The timer's
 * callback finds the open dialog, notes its title and folder and hands it to the test's action,
 * which presses the key that ends it. What the dialog showed is copied out while it is open and
 * checked only after run has returned.
 */
#include "Dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Filled by run while the dialog is up. found stays false when no file dialog ever became the
// active modal widget, and the other fields are then empty, so the tests check it first.
struct Seen
{
    QString title;
    QString directory;
    bool found = false;
};

} // namespace

class TestFolderChooser : public QObject
{
    Q_OBJECT
private slots:
    void choosingReturnsTheFolder();
    void cancellingReturnsNothing();
    void explanationAndGreyedFiles();

private:
    // Runs the real chooser, acts on it once it is up and records what it showed; anything else left open
    // is closed, so that nothing hangs.
    QString run(const QString &start, const std::function<void(QFileDialog &)> &act, Seen &seen,
                const QString &explanation = {});
};

QString TestFolderChooser::run(const QString &start, const std::function<void(QFileDialog &)> &act,
                               Seen &seen, const QString &explanation)
{
    QTimer poll;
    int tries = 0;
    connect(&poll, &QTimer::timeout, this, [&] {
        // The cast gives null both when nothing modal is open and when something other than a file
        // dialog is; either way the polling goes on.
        auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (chooser) {
            seen.found = true;
            seen.title = chooser->windowTitle();
            seen.directory = chooser->directory().absolutePath();
            // Stopped before acting, because the action may run the event loop itself, as qWait
            // does, and another tick would then start the action a second time.
            poll.stop();
            act(*chooser);
        } else if (++tries > 500) {
            // Reached on the 501st tick without a chooser, after about five seconds at 10 ms each.
            // Closing whatever is modal lets chooseFolder return, and the test then fails on
            // found.
            poll.stop();
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
        }
    });
    // The timer has to run before chooseFolder is called, since that call returns only when the
    // dialog is done.
    poll.start(10);
    WidgetDialogs real;
    return real.chooseFolder(QStringLiteral("Choose the dictionary folder"), start, explanation);
}

void TestFolderChooser::choosingReturnsTheFolder()
{
    QTemporaryDir start;
    QVERIFY(QDir(start.path()).mkdir(QStringLiteral("inner"))); // listed, but not what Return picks
    Seen seen;
    const QString chosen = run(
        start.path(), [](QFileDialog &chooser) { QTest::keyClick(chooser.focusWidget(), Qt::Key_Return); },
        seen);
    QVERIFY(seen.found);
    QVERIFY2(seen.title.startsWith(QStringLiteral("Choose the dictionary folder")), qPrintable(seen.title));
    QCOMPARE(seen.directory, QDir(start.path()).absolutePath());
    // Both sides go through QDir to even out the notation. An empty result would stand for the
    // current directory, which is not the temporary folder, so it fails here too.
    QCOMPARE(QDir(chosen).absolutePath(), QDir(start.path()).absolutePath());
}

void TestFolderChooser::cancellingReturnsNothing()
{
    QTemporaryDir start;
    Seen seen;
    const QString chosen = run(
        start.path(), [](QFileDialog &chooser) { QTest::keyClick(chooser.focusWidget(), Qt::Key_Escape); },
        seen);
    QVERIFY(seen.found);
    QVERIFY(chosen.isEmpty());
}

void TestFolderChooser::explanationAndGreyedFiles()
{
    QTemporaryDir start;
    // An empty file is enough, since only its entry in the listing is looked at; the folder made
    // below is the entry to compare it with.
    QFile file(QDir(start.path()).filePath(QStringLiteral("t_glifos.DB")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(start.path()).mkdir(QStringLiteral("inner")));
    const QString explanation = QStringLiteral("A dictionary folder holds diccionario.sqlite.");

    Seen seen;
    QString label;
    // The starting values are the opposite of what is expected, or -1 for the flags, so a callback
    // that never ran or did not find the widgets cannot pass the checks.
    bool labelFirst = false;
    bool native = true;
    bool dirsOnly = true;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QString description;
    int fileFlags = -1;
    int folderFlags = -1;
    const QString chosen = run(
        start.path(),
        [&](QFileDialog &chooser) {
            native = chooser.testOption(QFileDialog::DontUseNativeDialog) == false;
            dirsOnly = chooser.testOption(QFileDialog::ShowDirsOnly);
            mode = chooser.fileMode();
            description = chooser.accessibleDescription();
            const auto *shown = chooser.findChild<QLabel *>(QStringLiteral("explanation"));
            const auto *list = chooser.findChild<QAbstractItemView *>(QStringLiteral("listView"));
            if (shown && list) {
                // A hidden label counts as no text. The two top edges are compared in the dialog's
                // coordinates, since the widgets may have different parents.
                label = shown->isVisible() ? shown->text() : QString();
                labelFirst =
                    shown->mapTo(&chooser, QPoint(0, 0)).y() < list->mapTo(&chooser, QPoint(0, 0)).y();
            }
            // The flags of the entry the listing shows under name, once the listing has arrived from the
            // file system in the background; -1 when it never does.
            const auto flagsOf = [&](const QString &name) {
                if (!list)
                    return -1;
                // Up to 200 rounds of 10 ms, about two seconds for a name. The row count is asked
                // for again in each round, as qWait runs the event loop through which new rows
                // arrive.
                for (int tries = 0; tries < 200; ++tries) {
                    const QAbstractItemModel *model = list->model();
                    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
                        const QModelIndex entry = model->index(row, 0, list->rootIndex());
                        if (entry.data().toString() == name)
                            return int(model->flags(entry));
                    }
                    QTest::qWait(10);
                }
                return -1;
            };
            fileFlags = flagsOf(QStringLiteral("t_glifos.DB"));
            folderFlags = flagsOf(QStringLiteral("inner"));
            // Nothing was selected above, only read, so Return takes the folder the dialog stands
            // in.
            QTest::keyClick(chooser.focusWidget(), Qt::Key_Return);
        },
        seen, explanation);
    QVERIFY(seen.found);
    QVERIFY2(seen.title.startsWith(QStringLiteral("Choose the dictionary folder")), qPrintable(seen.title));
    QCOMPARE(label, explanation);
    QVERIFY(labelFirst); // read before the listing
    QCOMPARE(description, explanation);
    QVERIFY(!native);
    QVERIFY(!dirsOnly);
    QCOMPARE(mode, QFileDialog::Directory);
    // Files are listed, greyed; folders can be chosen.
    QVERIFY(fileFlags >= 0 && !(fileFlags & Qt::ItemIsEnabled));
    // -1 has every bit set, so without the range test a folder that was never listed would count
    // as enabled.
    QVERIFY(folderFlags >= 0 && (folderFlags & Qt::ItemIsEnabled));
    QCOMPARE(QDir(chosen).absolutePath(), QDir(start.path()).absolutePath());
}

QTEST_MAIN(TestFolderChooser)
#include "tst_folderchooser.moc"
