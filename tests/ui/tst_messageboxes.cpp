/*
 * Drives the message boxes of WidgetDialogs through their real modal loops and measures what
 * appeared on screen. A timer started before each blocking call finds the open box, copies its
 * title, size, icon and buttons into a Seen, then presses something to close it, which lets the
 * call return an answer. The tests compare that record with shownTitle and widthForTitle, both of
 * which depend on the application display name set once before the first test. The last test puts
 * the same kind of question to ConsoleDialogs, where no box opens.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Selects which WidgetDialogs call run() makes; the data rows carry it so that one test body
// covers all the boxes.
enum class Kind { Message, Question, Ask, Error };

// What the real box showed.
struct Seen
{
    // Stays false when the poll gave up, so tests check it before they trust the other fields.
    bool found = false;
    QString title;
    int width = 0;
    int available = 0;
    QStringList buttons;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Opens the real box, records it once it is up and acts on it; anything else left open is closed, so that
// nothing hangs.
Dialogs::Answer run(Kind kind, const QString &caption, const std::function<void(QMessageBox &)> &act,
                    Seen &seen)
{
    // The dialog calls below block in a nested event loop, so the box can only be inspected from a
    // timer that is already running when they are made.
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The width is settled only once the box is shown, so a box that is active but not yet
        // visible counts as another try.
        if (box && box->isVisible()) {
            // Stopping comes before act, because act sends events and a further tick could record
            // the box twice. From here on nothing else closes the box, so act has to.
            poll.stop();
            seen.found = true;
            seen.title = box->windowTitle();
            seen.width = box->width();
            seen.available = box->screen()->availableGeometry().width();
            for (QAbstractButton *button : box->buttons())
                seen.buttons.append(button->text());
            seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            seen.icon = box->icon();
            act(*box);
        } else if (++tries > 500) {
            // 500 tries at 10 ms each give the box about five seconds; then whatever modal widget
            // is open is closed so that the blocked call returns with found still false.
            poll.stop();
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
        }
    });
    poll.start(10);
    WidgetDialogs real;
    const QString text = QStringLiteral("Existing user");
    switch (kind) {
    case Kind::Message:
        return real.message(caption, text, Dialogs::Buttons::Ok, Dialogs::Icon::None);
    case Kind::Question:
        return real.message(caption, text, Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Question);
    case Kind::Ask:
        return real.ask(caption, text, QStringLiteral("Discard"), QStringLiteral("Keep editing"));
    case Kind::Error:
        real.error(text);
        // An error box gives no answer to pass on, so a fixed value stands in and callers of this
        // kind look only at seen.
        return Dialogs::Answer::Ok;
    }
    return Dialogs::Answer::Ok;
}

void pressEscape(QMessageBox &box)
{
    QTest::keyClick(&box, Qt::Key_Escape);
}

// The least width that shows the title in the title bar's font with four buttons of the font's height.
int titleNeeds(const QString &title)
{
    // For example, a title 300 pixels wide in a font 16 pixels high needs 300 + 4 * 16 = 364
    // pixels.
    const QFontMetrics metrics(titleBarFont());
    return metrics.horizontalAdvance(title) + 4 * metrics.height();
}

} // namespace

// QTest runs the private slots in order, initTestCase first; a slot with a _data partner runs once
// for each row of that partner.
class TestMessageBoxes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void shownTitleAddsTheDisplayName_data();
    void shownTitleAddsTheDisplayName();
    void widthForTitleGrowsUpToTheScreen();
    void boxesAreWideEnoughForTheirTitle_data();
    void boxesAreWideEnoughForTheirTitle();
    void askNamesItsButtons_data();
    void askNamesItsButtons();
    void withoutAScreenAskKeepsEverything();
};

void TestMessageBoxes::initTestCase()
{
    // Every expected title below contains this name, so it has to be set before any box is opened
    // or shownTitle is called.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ORVANEL"));
}

void TestMessageBoxes::shownTitleAddsTheDisplayName_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a caption") << "User" << QString::fromUtf8("User \u2014 ORVANEL");
    QTest::newRow("no caption") << ""
                                << "ORVANEL";
    // The name is not added twice: a caption that equals it or ends with it stays as it is, while
    // one that merely starts with it still gets the suffix.
    QTest::newRow("the display name itself") << "ORVANEL"
                                             << "ORVANEL";
    QTest::newRow("ending with the display name") << "About ORVANEL"
                                                  << "About ORVANEL";
    QTest::newRow("holding it elsewhere")
        << "ORVANEL help" << QString::fromUtf8("ORVANEL help \u2014 ORVANEL");
}

void TestMessageBoxes::shownTitleAddsTheDisplayName()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QCOMPARE(shownTitle(caption), shown);
}

void TestMessageBoxes::widthForTitleGrowsUpToTheScreen()
{
    const QFont font = titleBarFont();
    const QString shortTitle = QStringLiteral("User");
    const QString longTitle = QStringLiteral("Description of the glyph and of all its readings");
    QVERIFY(widthForTitle(shortTitle, font, 10000) >= titleNeeds(shortTitle));
    QVERIFY(widthForTitle(longTitle, font, 10000) >= titleNeeds(longTitle));
    QVERIFY(widthForTitle(longTitle, font, 10000) > widthForTitle(shortTitle, font, 10000));
    // The 48 characters of the long title need more than 200 pixels, so the limit itself must come
    // back.
    QCOMPARE(widthForTitle(longTitle, font, 200), 200);
    // Doubling the point size shows that the width follows the font passed in and not a fixed one.
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() * 2);
    QVERIFY(widthForTitle(longTitle, larger, 10000) > widthForTitle(longTitle, font, 10000));
}

void TestMessageBoxes::boxesAreWideEnoughForTheirTitle_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title"); // as the window manager shows it
    const QString dash = QString::fromUtf8(" \u2014 ");
    const QString description = QStringLiteral("Description of the glyph and of all its readings");
    QTest::newRow("message, short caption") << Kind::Message << "User"
                                            << "User" + dash + "ORVANEL";
    QTest::newRow("message, long caption") << Kind::Message << description << description + dash + "ORVANEL";
    QTest::newRow("message without a caption") << Kind::Message << ""
                                               << "ORVANEL";
    QTest::newRow("question, long caption")
        << Kind::Question << description << description + dash + "ORVANEL";
    QTest::newRow("question with buttons of its own")
        << Kind::Ask << description << description + dash + "ORVANEL";
    QTest::newRow("error") << Kind::Error << ""
                           << "ORVANEL";
    // Each of the 40 spaces becomes the five characters "Wide ", which makes a caption of 200
    // characters.
    const QString huge = QString(40, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("Wide "));
    QTest::newRow("caption wider than the screen") << Kind::Message << huge << huge + dash + "ORVANEL";
}

void TestMessageBoxes::boxesAreWideEnoughForTheirTitle()
{
    QFETCH(Kind, kind);
    QFETCH(QString, caption);
    QFETCH(QString, title);
    Seen seen;
    // Escape has to close every kind of box here, including those with a single button, or run()
    // would not return.
    run(kind, caption, pressEscape, seen);
    QVERIFY(seen.found);
    // The box holds only its own caption, so shownTitle is applied to get the text expected in the
    // title bar.
    QCOMPARE(shownTitle(seen.title), title);
    // With a title needing 900 pixels on a screen 800 wide, needed is 800; together with the upper
    // limit below, the box must then be exactly 800 wide.
    const int needed = std::min(titleNeeds(title), seen.available);
    QVERIFY2(seen.width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(seen.width).arg(needed)));
    QVERIFY2(seen.width <= seen.available, qPrintable(QString::number(seen.width)));
}

void TestMessageBoxes::askNamesItsButtons_data()
{
    QTest::addColumn<QString>("press"); // a button's text, or a key
    QTest::addColumn<Dialogs::Answer>("answer");
    QTest::newRow("the button that acts") << "Discard" << Dialogs::Answer::Yes;
    QTest::newRow("the button that keeps") << "Keep editing" << Dialogs::Answer::No;
    QTest::newRow("Escape") << "Escape" << Dialogs::Answer::No;
    QTest::newRow("Enter, the default button") << "Return" << Dialogs::Answer::No;
}

void TestMessageBoxes::askNamesItsButtons()
{
    QFETCH(QString, press);
    QFETCH(Dialogs::Answer, answer);
    Seen seen;
    const Dialogs::Answer given = run(
        Kind::Ask, QStringLiteral("Features"),
        [&](QMessageBox &box) {
            if (press == QStringLiteral("Escape"))
                QTest::keyClick(&box, Qt::Key_Escape);
            else if (press == QStringLiteral("Return"))
                QTest::keyClick(&box, Qt::Key_Return);
            // For the two key rows no button bears the text "Escape" or "Return", so this loop
            // presses nothing more.
            for (QAbstractButton *button : box.buttons()) {
                if (button->text() == press)
                    button->click();
            }
        },
        seen);
    QVERIFY(seen.found);
    QCOMPARE(seen.title, QStringLiteral("Features"));
    QCOMPARE(seen.icon, QMessageBox::Question);
    QStringList buttons = seen.buttons;
    // QMessageBox may list its buttons in another order than they were given, so both sides are
    // compared sorted.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Discard", "Keep editing"}));
    // The default is the button that loses nothing, which is why Enter answers No in the data
    // above.
    QCOMPARE(seen.defaultButton, QStringLiteral("Keep editing"));
    QCOMPARE(given, answer);
}

void TestMessageBoxes::withoutAScreenAskKeepsEverything()
{
    // With nobody to ask, the answer must be the one that discards nothing, and asking must not
    // count as an error.
    ConsoleDialogs console;
    QCOMPARE(console.ask(QStringLiteral("Features"), QStringLiteral("Discard the typed features?"),
                         QStringLiteral("Discard"), QStringLiteral("Keep editing")),
             Dialogs::Answer::No);
    QCOMPARE(console.errorCount(), 0);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
