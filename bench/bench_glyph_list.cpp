// How long reopening the sorted glyph list takes on a large dictionary, with the picture column and
// without it: close, prepare, open (which fetches every row) and one move to the last row. No picture and
// no calculated field is read, as none is shown; the layer fetches pictures only when one is read, so the
// two should cost about the same. Scrolling, and the pictures it shows, are not measured.
#include "SyntheticDictionary.h"

#include "Dm.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {

const QString kColumns = QStringLiteral(
    "t_glifos.Id_glifo,%1t_glifos.Kestrelund,t_glifos.Th_num,t_refo.Des_refo,t_traduccion.Des_traduccion,"
    "t_transcripcion.Des_transcripcion,t_traduccion.Num_traduccion");
const QString kRest = QStringLiteral(
    " FROM t_glifos,t_traduccion,t_transcripcion,t_refo WHERE t_glifos.Id_glifo=t_transcripcion.Id_glifo AND "
    "t_glifos.Id_glifo=t_refo.Id_glifo AND t_glifos.Id_glifo=t_traduccion.Id_glifo ORDER BY t_glifos.Th_num");

double medianMs(const std::function<void()> &run, int times)
{
    QList<double> samples;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        samples.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(samples.begin(), samples.end());
    return samples.at(samples.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int glyphs = args.size() > 1 ? args.at(1).toInt() : 10000;
    const QString folder =
        args.size() > 2 ? args.at(2) : QDir::temp().filePath(QStringLiteral("orvanel-bench-%1").arg(glyphs));
    const int runs = 7;

    std::printf("dictionary: %d glyphs, pictures of about 50 KB, in %s\n", glyphs, qPrintable(folder));
    makeSyntheticDictionary(folder, glyphs, 50 * 1024);

    TDM1 dm(folder);
    Query &withPicture = dm.QueryDM;
    withPicture.setSql(
        {QStringLiteral("SELECT ") + kColumns.arg(QStringLiteral("t_glifos.Graph_glifo,")) + kRest});

    Query withoutPicture(dm.DTB_DICCIONARIO, QStringLiteral("QueryNoPicture"));
    QList<FieldDef> defs;
    for (int f = 0; f < dm.QueryDM.fieldCount(); ++f) {
        const Field &field = dm.QueryDM.field(f);
        if (field.type() != FieldType::Picture)
            defs.append({field.name(), field.type(), field.width(), field.isCalculated()});
    }
    withoutPicture.declareFields(defs);
    withoutPicture.setSql({QStringLiteral("SELECT ") + kColumns.arg(QString()) + kRest});

    const auto reopen = [](Query &query) {
        return [&query] {
            query.close();
            query.prepare();
            query.open();
            query.last();
        };
    };
    reopen(withPicture)(); // warm the file cache for both
    reopen(withoutPicture)();
    const int readsBefore = dm.DTB_DICCIONARIO.pictureReads();
    const double with = medianMs(reopen(withPicture), runs);
    const double without = medianMs(reopen(withoutPicture), runs);
    const int reads = dm.DTB_DICCIONARIO.pictureReads() - readsBefore;

    // What carrying the bytes with every row would cost: the same statement through Qt SQL alone.
    const QString carried =
        QStringLiteral("SELECT ") + kColumns.arg(QStringLiteral("t_glifos.Graph_glifo,")) + kRest;
    const double naive = medianMs(
        [&] {
            QSqlQuery q = dm.DTB_DICCIONARIO.exec(carried);
            while (q.next()) {
            }
        },
        3);

    const double ratio = with / without;
    std::printf("rows: %d\n", withPicture.recordCount());
    std::printf("reopen with the picture column:    %8.1f ms (median of %d)\n", with, runs);
    std::printf("reopen without the picture column: %8.1f ms (median of %d)\n", without, runs);
    std::printf("ratio: %.2f (target at most 1.50): %s\n", ratio, ratio <= 1.5 ? "met" : "NOT MET");
    std::printf("pictures read while reopening: %d\n", reads);
    std::printf("for comparison, rows carrying their picture bytes: %8.1f ms (median of 3)\n", naive);
    return ratio <= 1.5 ? 0 : 1;
}
