/*
 * Tests what the user is shown when a handler throws: that one box appears, with which text and in
 * which language, and that the program goes on. Exceptions take two routes here: through
 * runGuarded, and out of a widget's event handler under the GuardedApplication made in main.
 * ScriptedDialogs takes the place of the real boxes and records them. init puts it in, and cleanup
 * removes it together with the message language and the recorded boxes, so that each data row
 * starts from nothing.
 */
#include "DatabaseError.h"
#include "FixedLanguage.h"
#include "Guard.h"
#include "GuardedApplication.h"
#include "Message.h"
#include "ProgramError.h"
#include "ScriptedDialogs.h"
#include "StorageMessages.h"

#include <QTest>
#include <QWidget>

#include <functional>

namespace {

// A control whose event handler fails.
class Failing : public QWidget
{
protected:
    void mousePressEvent(QMouseEvent *) override { throw DatabaseError(QStringLiteral("engine says no")); }
    // An int carries no message, which covers the case of something thrown that is no error
    // object.
    void keyPressEvent(QKeyEvent *) override { throw 42; }
};

// A control whose mouse press runs what it is given.
class Throwing : public QWidget
{
public:
    explicit Throwing(std::function<void()> press) : m_press(std::move(press)) {}

protected:
    void mousePressEvent(QMouseEvent *) override { m_press(); }

private:
    // Has to hold a callable: pressing with an empty one would throw std::bad_function_call in
    // place of the error under test.
    std::function<void()> m_press;
};

} // namespace

class TestGuard : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each data row, not just once per test function.
    void init() { setDialogs(&m_dialogs); }
    void cleanup()
    {
        setDialogs(nullptr);
        // The tests pass the address of a local FixedLanguage, which is gone once they return, so
        // the pointer must not stay set for the next row.
        setMessageLanguage(nullptr);
        m_dialogs.clear();
    }

    void handlerErrorsGoToTheErrorBox()
    {
        // runGuarded answers false when the callable threw and true when it ran through. The
        // second call must add no box, so the count below stays at one.
        QVERIFY(!runGuarded([] { throw DatabaseError(QStringLiteral("no such table: t_general")); }));
        QVERIFY(runGuarded([] {}));
        QCOMPARE(m_dialogs.errors().size(), 1);
        QCOMPARE(m_dialogs.errors().first().text, QStringLiteral("no such table: t_general"));
    }

    void errorsEscapingAnEventAreShownAndTheProgramGoesOn()
    {
        Failing widget;
        widget.show();
        // The press throws, yet the exception must not come out of mouseClick: the key click after
        // it still has to run and bring the second box.
        QTest::mouseClick(&widget, Qt::LeftButton);
        QTest::keyClick(&widget, Qt::Key_A);
        QCOMPARE(m_dialogs.errors().size(), 2);
        QCOMPARE(m_dialogs.errors().at(0).text, QStringLiteral("engine says no"));
        QCOMPARE(m_dialogs.errors().at(1).text, QString()); // no error object: an empty text
        QVERIFY(widget.isVisible());
    }

    // Faults the program finds itself reach the same box as the engine's errors, with their text as it is,
    // whatever the language, and the program goes on.
    void ownErrorsAreShownLikeTheEngines_data()
    {
        QTest::addColumn<bool>("own"); // a ProgramError, or else a DatabaseError without a code
        QTest::addColumn<QString>("text");
        // Cast to Language in the test; the rows with 1 are the ones named Spanish.
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("fromEvent"); // escaping an event, or else ending a guarded handler
        const QString list = QStringLiteral("\"T1 x\" is no list of glyph numbers");
        // Accents, angle quotes and a line break in one text, to show that none of them is changed
        // on the way to the box.
        const QString wide =
            QString::fromUtf8("\"señor «uno»\" is longer than the 5 characters\nDes_refo holds");
        const QString file = QStringLiteral("The folder \"/data\" holds no file \"diccionario.sqlite\"");
        QTest::newRow("engine, handler") << false << QStringLiteral("no such table: t_general") << 0 << false;
        QTest::newRow("own, handler") << true << list << 0 << false;
        QTest::newRow("own, handler, Spanish") << true << list << 1 << false;
        QTest::newRow("own, accents and two lines") << true << wide << 0 << false;
        // This text names the dictionary file but comes without an engine code, so it must not be
        // replaced by one of the storage explanations.
        QTest::newRow("own, names a file, Spanish") << true << file << 1 << false;
        QTest::newRow("engine, event") << false << QStringLiteral("no such table: t_general") << 0 << true;
        QTest::newRow("own, event") << true << list << 0 << true;
        QTest::newRow("own, event, Spanish") << true << wide << 1 << true;
    }

    void ownErrorsAreShownLikeTheEngines()
    {
        QFETCH(bool, own);
        QFETCH(QString, text);
        QFETCH(int, language);
        QFETCH(bool, fromEvent);
        const FixedLanguage source(static_cast<Language>(language));
        setMessageLanguage(&source);
        // Both routes get the same callable, so a row differs from its twin only in who catches
        // the exception. It captures by value, which lets the widget keep a copy of its own.
        const std::function<void()> fail = [own, text] {
            if (own)
                throw ProgramError(text);
            throw DatabaseError(text);
        };
        if (fromEvent) {
            Throwing widget(fail);
            widget.show();
            QTest::mouseClick(&widget, Qt::LeftButton);
            QVERIFY(widget.isVisible());
        } else {
            QVERIFY(!runGuarded(fail));
        }
        QVERIFY(runGuarded([] {})); // the next handler runs
        // Read from shown() to check the error flag and the caption along with the text. Exactly
        // one box may appear, so an error caught twice on its way out would fail here.
        QCOMPARE(m_dialogs.shown().size(), 1);
        QVERIFY(m_dialogs.shown().first().isError);
        QCOMPARE(m_dialogs.shown().first().caption, defaultTitle());
        QCOMPARE(m_dialogs.shown().first().text, text);
    }

    // The engine's result code picks the explanation; extended codes count as their primary one.
    void storageFaultsAreExplainedInTheLanguageOfTheMoment_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("expected");
        // The same path is thrown with the error in the test below; the two literals have to
        // agree, since the path is part of the expected texts.
        const QString file = QStringLiteral("/data/diccionario.sqlite");
        // An explained error ends with a blank line and the engine's own words, which stay
        // untranslated in the Spanish rows too.
        const QString engine = QStringLiteral("\n\nengine text");
        const QString full =
            QStringLiteral("The dictionary file \"%1\" cannot be written: the disk is full. Nothing "
                           "was stored; free some space and try again.")
                .arg(file);
        const QString readOnly =
            QStringLiteral("The dictionary file \"%1\" is read-only: the file or its folder "
                           "may not be written. Nothing was stored.")
                .arg(file);
        const QString locked =
            QStringLiteral(
                "The dictionary file \"%1\" is locked by another program (another copy of this "
                "dictionary or a database browser). Nothing was stored; close the other program or "
                "wait, then try again.")
                .arg(file);
        const QString io =
            QStringLiteral("The disk reported a read or write error on the dictionary file \"%1\". "
                           "Check the disk or the network folder, then try again.")
                .arg(file);
        QTest::newRow("full") << 13 << 0 << full + engine;
        QTest::newRow("read-only") << 8 << 0 << readOnly + engine;
        // SQLite keeps the primary code in the low byte of an extended one: 1544 is 6 * 256 + 8,
        // so it counts as 8, read-only. In the same way 517 is 2 * 256 + 5, busy, and 778 is 3 *
        // 256 + 10, an I/O error.
        QTest::newRow("read-only folder (extended)") << 1544 << 0 << readOnly + engine;
        // A refused permission has a code of its own, 3, but shares the read-only text, as the
        // locked table, 6, shares the one for a busy file.
        QTest::newRow("permission") << 3 << 0 << readOnly + engine;
        QTest::newRow("busy") << 5 << 0 << locked + engine;
        QTest::newRow("busy snapshot (extended)") << 517 << 0 << locked + engine;
        QTest::newRow("locked table") << 6 << 0 << locked + engine;
        QTest::newRow("I/O") << 10 << 0 << io + engine;
        QTest::newRow("I/O write (extended)") << 778 << 0 << io + engine;
        QTest::newRow("full, Spanish")
            << 13 << 1
            << QStringLiteral(
                   "No se puede escribir en el archivo del diccionario \"%1\": el disco está lleno. No "
                   "se guardó nada; libere espacio e inténtelo de nuevo.")
                       .arg(file) +
                   engine;
        QTest::newRow("read-only, Spanish")
            << 8 << 1
            << QStringLiteral(
                   "El archivo del diccionario \"%1\" es de solo lectura: no se permite escribir en el "
                   "archivo o en su carpeta. No se guardó nada.")
                       .arg(file) +
                   engine;
        QTest::newRow("busy, Spanish")
            << 5 << 1
            << QStringLiteral(
                   "Otro programa tiene bloqueado el archivo del diccionario \"%1\" (otra copia de este "
                   "diccionario o un visor de bases de datos). No se guardó nada; cierre el otro "
                   "programa o espere e inténtelo de nuevo.")
                       .arg(file) +
                   engine;
        QTest::newRow("I/O, Spanish")
            << 10 << 1
            << QStringLiteral(
                   "El disco informó de un error de lectura o escritura en el archivo del diccionario "
                   "\"%1\". Revise el disco o la carpeta de red e inténtelo de nuevo.")
                       .arg(file) +
                   engine;
        // Anything else is shown as the engine put it.
        QTest::newRow("constraint") << 19 << 0 << QStringLiteral("engine text");
        // Without an explanation the path is left out as well, and the language makes no
        // difference: the box holds the engine's text alone.
        QTest::newRow("SQL error, Spanish") << 1 << 1 << QStringLiteral("engine text");
        QTest::newRow("no engine code") << 0 << 1 << QStringLiteral("engine text");
    }

    void storageFaultsAreExplainedInTheLanguageOfTheMoment()
    {
        QFETCH(int, code);
        QFETCH(int, language);
        QFETCH(QString, expected);
        const FixedLanguage source(static_cast<Language>(language));
        setMessageLanguage(&source);
        // The result is not looked at here; what counts is the box the guard leaves behind.
        runGuarded([code] {
            throw DatabaseError(QStringLiteral("engine text"), code,
                                QStringLiteral("/data/diccionario.sqlite"));
        });
        // The recorded box holds finished text, so dropping the language before the comparison
        // cannot change it.
        setMessageLanguage(nullptr);
        QCOMPARE(m_dialogs.errors().size(), 1);
        QCOMPARE(m_dialogs.errors().first().text, expected);
    }

private:
    ScriptedDialogs m_dialogs;
};

// Written out instead of using QTEST_MAIN, which would create a plain QApplication; the tests that
// throw from events need GuardedApplication to catch what escapes. The application comes first
// because widgets cannot exist without one.
int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    TestGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guard.moc"
