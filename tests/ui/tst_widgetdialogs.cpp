/*
 * Tests the WidgetDialogs question with freely named buttons, and the name of the bar in its
 * progress dialog. For the question, a timer started before the blocking call finds the box,
 * records it in an AskedBox and performs the row's action; the call then returns the index of the
 * chosen button. The progress dialog does not block, so it is looked up directly among the
 * top-level widgets.
 */
#include "Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

class TestWidgetDialogs : public QObject
{
    Q_OBJECT
private slots:
    void askAnswersTheButtonPressed_data();
    void askAnswersTheButtonPressed();
    void progressBarIsRenamed();
};

namespace {

struct AskedBox
{
    bool found = false;
    QString title;
    QString text;
    QStringList buttons; // in the order they were given
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultButton;
};

// Runs the real box with buttons, acts on it once it is up and notes what it showed; a box that never comes
// or stays open fails the test instead of hanging it.
int runAsk(const QStringList &buttons, Dialogs::Icon icon, const std::function<void(QMessageBox &)> &act,
           AskedBox &seen)
{
    QTimer poll;
    int tries = 0;
    // Runs inside the nested event loop of the box, since ask() below does not return until the
    // box closes.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box) {
            poll.stop();
            seen.found = true;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            // Walking the given texts on the outside restores their order whatever order the box
            // keeps: a box holding Quit, Later, Choose is still noted as Choose, Later, Quit. A
            // button that is missing leaves the list short, and the comparison fails.
            for (const QString &text : buttons) {
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text() == text)
                        seen.buttons.append(text);
                }
            }
            seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            act(*box);
        } else if (++tries > 500) {
            // About five seconds at 10 ms a try; found then stays false.
            poll.stop();
        }
    });
    poll.start(10);
    // Covers an act that left the box open, when the poll has already stopped: done(0) ends the
    // modal loop so that ask() returns.
    QTimer::singleShot(10000, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->done(0); // never hang
    });
    WidgetDialogs real;
    return real.ask(QStringLiteral("Caption"), QStringLiteral("The folder /x holds no dictionary."), buttons,
                    icon);
}

} // namespace

void TestWidgetDialogs::askAnswersTheButtonPressed_data()
{
    QTest::addColumn<QString>("action"); // "click N", "Escape" or "Return"
    QTest::addColumn<int>("answer");
    QTest::newRow("first clicked") << "click 0" << 0;
    QTest::newRow("second clicked") << "click 1" << 1;
    QTest::newRow("third clicked") << "click 2" << 2;
    // Escape answers with the last button, index 2 of three, and Return with the first, so the
    // order in which a caller lists its buttons matters.
    QTest::newRow("Escape: the last") << "Escape" << 2;
    QTest::newRow("Return: the first, the default") << "Return" << 0;
}

void TestWidgetDialogs::askAnswersTheButtonPressed()
{
    QFETCH(QString, action);
    QFETCH(int, answer);
    const QStringList buttons{"Choose another folder", "Later", "Quit"};
    AskedBox seen;
    const int pressed = runAsk(
        buttons, Dialogs::Icon::Warning,
        [&](QMessageBox &box) {
            if (action.startsWith("click ")) {
                // "click " is six characters long, so "click 2" leaves "2", and index 2 is "Quit".
                const QString text = buttons.value(action.mid(6).toInt());
                for (QAbstractButton *button : box.buttons()) {
                    if (button->text() == text)
                        QTest::mouseClick(button, Qt::LeftButton);
                }
            } else {
                QTest::keyClick(&box, action == "Escape" ? Qt::Key_Escape : Qt::Key_Return);
            }
        },
        seen);
    QVERIFY(seen.found);
    QCOMPARE(seen.title, QStringLiteral("Caption"));
    QCOMPARE(seen.text, QStringLiteral("The folder /x holds no dictionary."));
    QCOMPARE(seen.buttons, buttons);
    QCOMPARE(seen.icon, QMessageBox::Warning);
    // The default is marked on the box itself, which is what makes Return answer 0.
    QCOMPARE(seen.defaultButton, buttons.first());
    QCOMPARE(pressed, answer);
}

void TestWidgetDialogs::progressBarIsRenamed()
{
    WidgetDialogs real;
    // Has to stay alive to the end of the test, as the dialog and bar examined below belong to the
    // progress it controls.
    std::unique_ptr<Dialogs::Progress> progress =
        real.progress({QStringLiteral("Work"), QStringLiteral("Working"), QStringLiteral("Starting"),
                       QStringLiteral("Rows of the current table")},
                      [] {});
    QProgressDialog *dialog = nullptr;
    // The dialog must therefore exist as soon as progress() returns, before any work is reported.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<QProgressDialog *>(widget))
            dialog = found;
    }
    QVERIFY(dialog);
    auto *bar = dialog->findChild<QProgressBar *>();
    QVERIFY(bar);
    QCOMPARE(bar->accessibleName(), QStringLiteral("Rows of the current table"));
    // The new name must reach the bar already found, not a replacement, because the same pointer
    // is read again.
    progress->setBarName(QStringLiteral("Rows of all the tables"));
    QCOMPARE(bar->accessibleName(), QStringLiteral("Rows of all the tables"));
}

QTEST_MAIN(TestWidgetDialogs)
#include "tst_widgetdialogs.moc"
