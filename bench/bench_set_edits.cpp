// How long the stores that change a feature set take on a large dictionary: an edit that renames and adds
// (rows kept in place), one that moves a feature (the set's rows written again), one that removes a feature
// with its marks, the deletion of a whole set, and the glyph counts the edit dialog reads in the background;
// the deletion beside the same three DELETE statements in one transaction through the SQLite API.
#include "SyntheticDictionary.h"

#include "Dm.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>

namespace {

// A copy of the dictionary for one measurement, which changes it.
QString freshCopy(const QString &source, const QTemporaryDir &work, const QString &name)
{
    const QString folder = work.filePath(name);
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("diccionario.sqlite"));
    QFile::remove(file);
    QFile::copy(source, file);
    return folder;
}

// Milliseconds the action takes on the data module opened on a fresh copy, its tables open.
double timed(const QString &source, const QTemporaryDir &work, const QString &name,
             const std::function<void(TDM1 &)> &action)
{
    TDM1 dm(freshCopy(source, work, name));
    for (Table *table : {&dm.TBL_USUARIOS, &dm.TBL_ATTRIBUTES, &dm.TBL_DISTINCTION})
        table->open();
    QElapsedTimer timer;
    timer.start();
    action(dm);
    return double(timer.nsecsElapsed()) / 1e6;
}

FeatureSetEdit unchanged(TDM1 &dm, qint32 set)
{
    FeatureSetEdit edit;
    for (const FeatureRow &feature : dm.featuresOfSet(set))
        edit.features.append({feature.number, feature.text});
    return edit;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int glyphs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir work;
    const QString folder =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : work.filePath(QStringLiteral("source"));
    SyntheticShape shape;
    shape.glyphs = glyphs;
    shape.pictureBytes = 2 * 1024;
    shape.featureSets = 2;
    shape.features = 100;
    shape.distinctionsPerGlyph = 50;
    const QString source = makeSyntheticDictionary(folder, shape);

    const double counts =
        timed(source, work, QStringLiteral("counts"), [](TDM1 &dm) { dm.glyphCountsOfSet(2); });
    const double inPlace = timed(source, work, QStringLiteral("inplace"), [](TDM1 &dm) {
        FeatureSetEdit edit = unchanged(dm, 2);
        edit.features[10].text += QStringLiteral(" (renamed)");
        edit.features.append({std::nullopt, QStringLiteral("Infix")});
        dm.storeFeatureSetEdit(2, edit);
    });
    const double moved = timed(source, work, QStringLiteral("moved"), [](TDM1 &dm) {
        FeatureSetEdit edit = unchanged(dm, 2);
        edit.features.move(99, 0);
        dm.storeFeatureSetEdit(2, edit);
    });
    const double removed = timed(source, work, QStringLiteral("removed"), [](TDM1 &dm) {
        FeatureSetEdit edit = unchanged(dm, 2);
        edit.removed.append(edit.features.takeAt(50).number.value());
        dm.storeFeatureSetEdit(2, edit);
    });
    const double deleted =
        timed(source, work, QStringLiteral("deleted"), [](TDM1 &dm) { dm.deleteFeatureSet(2); });

    const QString plainFolder = freshCopy(source, work, QStringLiteral("plain"));
    sqlite3 *db = nullptr;
    sqlite3_open(QDir(plainFolder).filePath(QStringLiteral("diccionario.sqlite")).toUtf8().constData(), &db);
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db,
                 "BEGIN IMMEDIATE; DELETE FROM t_distinction WHERE Id_usuario = 2; DELETE FROM t_attributes "
                 "WHERE Id_usuario = 2; DELETE FROM t_usuarios WHERE Id_usuario = 2; COMMIT;",
                 nullptr, nullptr, nullptr);
    const double plain = double(timer.nsecsElapsed()) / 1e6;
    sqlite3_close(db);

    std::printf("%d glyphs, about %d marks per set\n", glyphs, glyphs * 50);
    std::printf("glyph counts of a set (read in the background)  %8.1f ms\n", counts);
    std::printf("edit: rename one, add one (rows in place)      %8.1f ms\n", inPlace);
    std::printf("edit: move one (the set's rows written again)  %8.1f ms\n", moved);
    std::printf("edit: remove one with its marks                %8.1f ms\n", removed);
    std::printf("delete a set                                   %8.1f ms   (the same DELETEs through SQLite: "
                "%.1f ms, ratio %.2f)\n",
                deleted, plain, plain > 0 ? deleted / plain : 0.0);
    return 0;
}
