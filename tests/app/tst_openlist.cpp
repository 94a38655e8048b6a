// A glyph list and a gallery of more rows than are read at a time, shown in the window: the file stays
// free for other programs, and our own stores wait out another program's short lock.
#include "MainWindowFixture.h"

#include "DBNavigator.h"
#include "TestDictionary.h"

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int GlyphCount = 100;

// 100 glyphs, each in the list and in the gallery; one feature set of ten features.
void dictionary(TestDictionary &d)
{
    d.featureSet(1, QStringLiteral("Default Feature Set"));
    d.exec(QStringLiteral("BEGIN"));
    for (int f = 1; f <= 10; ++f)
        d.feature(1, f, QStringLiteral("F%1").arg(f));
    for (int g = 1; g <= GlyphCount; ++g) {
        const QString th = QStringLiteral("T%1").arg(g, 3, 10, QLatin1Char('0'));
        d.entry(g, th, QStringLiteral("r%1").arg(g), QStringLiteral("s%1").arg(g),
                QStringLiteral("t%1").arg(g));
        d.general(g, th, QStringLiteral("r%1").arg(g), QStringLiteral("s%1").arg(g),
                  QStringLiteral("t%1").arg(g), QString());
    }
    d.exec(QStringLiteral("COMMIT"));
    d.distinction(1, 1, 1);
}

// Another program that waits for no lock stores a distinction; the engine's result code of the first
// statement that fails, SQLITE_OK when all worked.
int otherProgramStores(const QString &file)
{
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (const char *sql :
         {"BEGIN IMMEDIATE",
          "INSERT INTO t_distinction (Id_glifo, Id_usuario, Id_attribute) VALUES (50, 1, 7)", "COMMIT"}) {
        if (rc != SQLITE_OK)
            break;
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc;
}

enum class Shown { JustShown, ListMoved, GalleryMoved };

} // namespace

class TestOpenList : public QObject
{
    Q_OBJECT
private slots:
    void anotherProgramStoresWhileTheListIsShown_data();
    void anotherProgramStoresWhileTheListIsShown();
    void aShortLockIsWaitedForWithALongList();
};

void TestOpenList::anotherProgramStoresWhileTheListIsShown_data()
{
    QTest::addColumn<Shown>("shown");
    QTest::newRow("just shown") << Shown::JustShown;
    QTest::newRow("list moved down") << Shown::ListMoved;
    QTest::newRow("gallery moved down") << Shown::GalleryMoved;
}

void TestOpenList::anotherProgramStoresWhileTheListIsShown()
{
    QFETCH(Shown, shown);
    TestDictionary dict;
    dictionary(dict);
    MainWindowFixture p(dict.folder());
    TFR_principal &w = p.window();
    p.dialogs.clear();
    if (shown == Shown::ListMoved) {
        for (int i = 0; i < 40; ++i)
            w.DBNavigator1->findChild<QToolButton *>(QStringLiteral("Next"))->click();
        QCOMPARE(p.dm().QueryDM.recNo(), 41);
    } else if (shown == Shown::GalleryMoved) {
        for (int i = 0; i < 40; ++i)
            w.DBNavigator2->findChild<QToolButton *>(QStringLiteral("Next"))->click();
        QCOMPARE(p.dm().Query_General.recNo(), 41);
    }
    // The rows past the first ones are copied in the background, under a read lock of its own, and the
    // note beside the list says so; once they are counted the file is free.
    QTRY_VERIFY(!p.dm().QueryDM.rowsPending() && !p.dm().Query_General.rowsPending());

    QCOMPARE(otherProgramStores(dict.file()), SQLITE_OK);
    QCOMPARE(dict.distinctionsOf(50, 1), QList<qint32>{7});
    QVERIFY(p.dialogs.errors().isEmpty());
}

void TestOpenList::aShortLockIsWaitedForWithALongList()
{
    TestDictionary dict;
    dictionary(dict);
    MainWindowFixture p(dict.folder());
    TFR_principal &w = p.window();
    const QString set = QStringLiteral("Default Feature Set");
    w.CB1->setCurrentIndex(w.CB1->findText(set));
    emit w.CB1->textActivated(set);
    w.LB2->clear();
    w.LB2->addItems({QStringLiteral("F5")});
    p.dialogs.clear();

    // Another program holds the write lock for a moment, far shorter than the wait.
    std::atomic<bool> locked = false;
    std::thread other([&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(dict.file().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    while (!locked)
        std::this_thread::yield();
    w.BitBtn2->click();
    other.join();
    QCOMPARE(p.dialogs.errors().size(), 0);
    QCOMPARE(p.dialogs.shown().size(), 1);
    QCOMPARE(p.dialogs.shown().first().text, QStringLiteral("The register was stored"));
    QCOMPARE(dict.distinctionsOf(1, 1), QList<qint32>{5});
}

QTEST_MAIN(TestOpenList)
#include "tst_openlist.moc"
