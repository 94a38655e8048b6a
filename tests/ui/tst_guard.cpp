#include "DatabaseError.h"
#include "Guard.h"
#include "GuardedApplication.h"
#include "ScriptedDialogs.h"

#include <QTest>
#include <QWidget>

namespace {

// A control whose event handler fails.
class Failing : public QWidget
{
protected:
    void mousePressEvent(QMouseEvent *) override { throw DatabaseError(QStringLiteral("engine says no")); }
    void keyPressEvent(QKeyEvent *) override { throw 42; }
};

} // namespace

class TestGuard : public QObject
{
    Q_OBJECT
private slots:
    void init() { setDialogs(&m_dialogs); }
    void cleanup()
    {
        setDialogs(nullptr);
        m_dialogs.clear();
    }

    void handlerErrorsGoToTheErrorBox()
    {
        QVERIFY(!runGuarded([] { throw DatabaseError(QStringLiteral("no such table: t_general")); }));
        QVERIFY(runGuarded([] {}));
        QCOMPARE(m_dialogs.errors().size(), 1);
        QCOMPARE(m_dialogs.errors().first().text, QStringLiteral("no such table: t_general"));
    }

    void errorsEscapingAnEventAreShownAndTheProgramGoesOn()
    {
        Failing widget;
        widget.show();
        QTest::mouseClick(&widget, Qt::LeftButton);
        QTest::keyClick(&widget, Qt::Key_A);
        QCOMPARE(m_dialogs.errors().size(), 2);
        QCOMPARE(m_dialogs.errors().at(0).text, QStringLiteral("engine says no"));
        QCOMPARE(m_dialogs.errors().at(1).text, QString()); // no error object: an empty text
        QVERIFY(widget.isVisible());
    }

private:
    ScriptedDialogs m_dialogs;
};

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    TestGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guard.moc"
