// How long an identification takes on a large dictionary: "&Generate" with three checked features and
// "&Search" with two more, through the real windows, beside one hand-written query that finds the same
// final candidates.
#include "SyntheticDictionary.h"

#include "Busqueda.h"
#include "Connection.h"
#include "Diccionario.h"
#include "Dm.h"
#include "FeatureIndex.h"
#include "HechosIni.h"
#include "ScriptedDialogs.h"
#include "Startup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFeatures = 100;

QString featureText(int number)
{
    return QStringLiteral("Feature %1").arg(number, 3, 10, QLatin1Char('0'));
}

// One feature set named as the start-up expects, its features, and each glyph showing each feature with
// probability one half: about glyphs * 50 distinctions.
void addFeatures(const QString &folder, int glyphs)
{
    Connection db(QStringLiteral("features"));
    db.setDatabaseFile(QDir(folder).filePath(QStringLiteral("diccionario.sqlite")));
    db.open();
    QSqlQuery count = db.exec(QStringLiteral("SELECT count(*) FROM t_distinction"));
    if (count.next() && count.value(0).toInt() > 0)
        return;
    Connection::Transaction transaction(db);
    db.exec(QStringLiteral("INSERT INTO t_usuarios VALUES (1, 'Default Feature Set')"));
    for (int f = 1; f <= kFeatures; ++f)
        db.exec(QStringLiteral("INSERT INTO t_attributes VALUES (1, ?, ?)"), {f, featureText(f)});
    QSqlQuery insert(db.database());
    insert.prepare(
        QStringLiteral("INSERT INTO t_distinction (Id_glifo, Id_usuario, Id_attribute) VALUES (?, 1, ?)"));
    QRandomGenerator random(8);
    for (int glyph = 1; glyph <= glyphs; ++glyph) {
        for (int f = 1; f <= kFeatures; ++f) {
            if (random.bounded(2) == 0)
                continue;
            insert.addBindValue(glyph);
            insert.addBindValue(f);
            insert.exec();
        }
    }
    transaction.commit();
}

void check(QListWidget *list, const QStringList &texts)
{
    for (int i = 0; i < list->count(); ++i) {
        if (texts.contains(list->item(i)->text()))
            list->item(i)->setCheckState(Qt::Checked);
    }
}

double median(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.at(samples.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int glyphs = args.size() > 1 ? args.at(1).toInt() : 10000;
    const QString folder =
        args.size() > 2 ? args.at(2)
                        : QDir::temp().filePath(QStringLiteral("orvanel-bench-identify-%1").arg(glyphs));
    const int runs = 7;
    const QStringList initial = {featureText(1), featureText(2), featureText(3)};
    const QStringList further = {featureText(4), featureText(5)};

    // A dictionary made by bench/run already has its features.
    if (!QFile::exists(QDir(folder).filePath(QStringLiteral("diccionario.sqlite"))))
        makeSyntheticDictionary(folder, glyphs, 200);
    addFeatures(folder, glyphs);

    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    createInstances(folder);
    FR_principal->show();
    QTest::qWait(0);
    QSqlQuery total = DM1->DTB_DICCIONARIO.exec(QStringLiteral("SELECT count(*) FROM t_distinction"));
    total.next();
    const int distinctions = total.value(0).toInt();
    total.finish(); // an unfinished statement would hold a read lock through the measurements
    std::printf("dictionary: %d glyphs, %d features, %d distinctions, in %s\n", glyphs, kFeatures,
                distinctions, qPrintable(folder));

    // One identification through the windows, timing the two clicks and not the user's checks.
    const auto throughWindows = [&dialogs, &initial, &further] {
        QElapsedTimer timer;
        double elapsed = 0;
        dialogs.onNextModal([&](QDialog &) {
            check(Hechos_Ini->CheckHec, initial);
            timer.start();
            Hechos_Ini->BitBtn1->click();
        });
        dialogs.onNextModal([&](QDialog &) {
            elapsed += timer.nsecsElapsed() / 1e6; // Generate, up to the search window being shown
            check(FRM_Busqueda->CheckHechos, further);
            timer.start();
            FRM_Busqueda->BitBtn1->click();
            elapsed += timer.nsecsElapsed() / 1e6;
        });
        FR_principal->BitBtn5->click();
        return elapsed;
    };
    QSet<qint32> expected;
    const auto singleQuery = [&expected] {
        QElapsedTimer timer;
        timer.start();
        QSqlQuery query = DM1->DTB_DICCIONARIO.exec(
            QStringLiteral("SELECT Id_glifo FROM t_distinction WHERE Id_usuario = 1 AND Id_attribute IN "
                           "(1,2,3,4,5) GROUP BY Id_glifo HAVING COUNT(*) = 5"));
        expected.clear();
        while (query.next())
            expected.insert(query.value(0).toInt());
        return timer.nsecsElapsed() / 1e6;
    };

    const auto listed = [] {
        QSet<qint32> glyphs;
        for (DM1->QueryDM.first(); !DM1->QueryDM.eof(); DM1->QueryDM.next())
            glyphs.insert(DM1->QueryDM.fieldByName(QStringLiteral("Id_glifo")).asInteger());
        return glyphs;
    };

    // Right after start the index is still being read in the background: the identification asks the
    // dictionary by queries. Then, once it is ready, every identification counts over it.
    FeatureIndexBuild &build = FeatureIndexBuild::prepare(*DM1, 1);
    const bool wasPreparing = build.preparing();
    const double first = throughWindows();
    const QSet<qint32> foundFirst = listed();
    QElapsedTimer preparing;
    preparing.start();
    while (build.preparing())
        QTest::qWait(5);
    const double ready = preparing.nsecsElapsed() / 1e6;
    QList<double> windows;
    QList<double> single;
    for (int run = 0; run < runs; ++run) {
        single.append(singleQuery());
        windows.append(throughWindows());
    }
    const QSet<qint32> found = listed();

    const double w = median(windows);
    const double s = median(single);
    std::printf("first identification while the index is still being prepared%s: %.1f ms, %s\n",
                wasPreparing ? "" : " (it was ready already)", first,
                foundFirst == expected ? "the same glyphs" : "DIFFERENT glyphs");
    std::printf("the index ready %.1f ms after that identification\n", ready);
    std::printf("Generate + Search through the windows: %.1f ms (median of %d)\n", w, runs);
    std::printf("one GROUP BY ... HAVING COUNT query:   %.1f ms (median of %d)\n", s, runs);
    std::printf("ratio %.2f; %lld final candidates, %s\n", w / s, qlonglong(expected.size()),
                found == expected ? "the same glyphs" : "DIFFERENT glyphs");
    FR_principal->close();
    destroyInstances();
    setDialogs(nullptr);
    return found == expected && foundFirst == expected ? 0 : 1;
}
