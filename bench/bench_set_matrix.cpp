// A feature set as a CSV matrix on a large dictionary: "Export set as CSV..." and "Import set from CSV..."
// through the real main window, each timed from the click to the last box, with the longest gap between two
// beats of a 5 ms timer on the GUI thread meanwhile (how long the window could not answer).
#include "Heartbeat.h"
#include "SyntheticDictionary.h"

#include "Diccionario.h"
#include "Dm.h"
#include "ScriptedDialogs.h"
#include "SetNameDialog.h"
#include "Startup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

qint64 count(const QString &sql)
{
    QSqlQuery query = DM1->DTB_DICCIONARIO.exec(sql);
    const qint64 value = query.next() ? query.value(0).toLongLong() : -1;
    query.finish();
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    SyntheticShape shape;
    shape.glyphs = args.size() > 1 ? args.at(1).toInt() : 10000;
    shape.pictureBytes = 2 * 1024;
    shape.featureSets = 1;
    shape.features = 100;
    shape.distinctionsPerGlyph = 50;
    const QString folder =
        args.size() > 2
            ? args.at(2)
            : QDir::temp().filePath(QStringLiteral("orvanel-bench-setmatrix-%1").arg(shape.glyphs));
    QDir().mkpath(folder);
    makeSyntheticDictionary(folder, shape);
    // Each run starts from the dictionary as made: sets imported by an earlier run go.
    {
        Connection db(QStringLiteral("reset"));
        db.setDatabaseFile(QDir(folder).filePath(QStringLiteral("diccionario.sqlite")));
        db.open();
        Connection::Transaction transaction(db);
        for (const char *table : {"t_distinction", "t_attributes", "t_usuarios"})
            db.exec(QStringLiteral("DELETE FROM %1 WHERE Id_usuario > 1").arg(QLatin1String(table)));
        transaction.commit();
    }

    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    createInstances(folder);
    FR_principal->show();
    QTest::qWait(200); // the start's own reads in the background are over
    std::printf("dictionary: %lld glyphs, %lld features, %lld marks, in %s\n",
                count(QStringLiteral("SELECT count(*) FROM t_glifos")),
                count(QStringLiteral("SELECT count(*) FROM t_attributes")),
                count(QStringLiteral("SELECT count(*) FROM t_distinction")), qPrintable(folder));

    Heartbeat heartbeat;
    const QString file = QDir(folder).filePath(QStringLiteral("matrix.csv"));
    QFile::remove(file);
    auto *exportButton = FR_principal->findChild<QPushButton *>(QStringLiteral("exportSet"));
    auto *importButton = FR_principal->findChild<QPushButton *>(QStringLiteral("importSet"));

    dialogs.chooseNextSaveFile(file);
    QElapsedTimer timer;
    heartbeat.restart();
    timer.start();
    exportButton->click();
    const double exportMs = timer.nsecsElapsed() / 1e6;
    const double exportGap = heartbeat.longestMs();
    std::printf("export:  %8.1f ms in all, the window held at most %6.1f ms; %s, %lld bytes\n", exportMs,
                exportGap, qPrintable(dialogs.shown().value(0).text.left(40)),
                qlonglong(QFileInfo(file).size()));

    dialogs.clear();
    dialogs.chooseNextOpenFile(file);
    double namingMs = 0;
    dialogs.onNextModal([&](QDialog &dialog) {
        QElapsedTimer naming;
        naming.start();
        auto &asked = static_cast<SetNameDialog &>(dialog);
        asked.setName->setText(QStringLiteral("Imported copy"));
        asked.buttons->button(QDialogButtonBox::Ok)->click();
        namingMs = naming.nsecsElapsed() / 1e6;
    });
    heartbeat.restart();
    timer.start();
    importButton->click();
    const double importMs = timer.nsecsElapsed() / 1e6 - namingMs;
    const double importGap = heartbeat.longestMs();
    std::printf("import:  %8.1f ms in all, the window held at most %6.1f ms; %s\n", importMs, importGap,
                qPrintable(dialogs.shown().value(0).text));
    const qint64 copied = count(QStringLiteral("SELECT count(*) FROM t_distinction WHERE Id_usuario = 2"));
    const qint64 original = count(QStringLiteral("SELECT count(*) FROM t_distinction WHERE Id_usuario = 1"));
    std::printf("marks of the copy: %lld of %lld\n", copied, original);

    FR_principal->close();
    destroyInstances();
    setDialogs(nullptr);
    return copied == original ? 0 : 1;
}
