#include "Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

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

private:
    // Runs the real chooser, acts on it once it is up and records what it showed; anything else left open
    // is closed, so that nothing hangs.
    QString run(const QString &start, const std::function<void(QFileDialog &)> &act, Seen &seen);
};

QString TestFolderChooser::run(const QString &start, const std::function<void(QFileDialog &)> &act,
                               Seen &seen)
{
    QTimer poll;
    int tries = 0;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (chooser) {
            seen.found = true;
            seen.title = chooser->windowTitle();
            seen.directory = chooser->directory().absolutePath();
            poll.stop();
            act(*chooser);
        } else if (++tries > 500) {
            poll.stop();
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
        }
    });
    poll.start(10);
    WidgetDialogs real;
    return real.chooseFolder(QStringLiteral("Choose the dictionary folder"), start);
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

QTEST_MAIN(TestFolderChooser)
#include "tst_folderchooser.moc"
