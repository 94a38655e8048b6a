// The figures of bench/run that are taken inside one process: making the synthetic dictionaries, and timing
// the program's actions beside the same work done with the SQLite API or a plain loop.
//   bench_size make FOLDER GLYPHS PICTURE_BYTES DISTINCTIONS_PER_GLYPH
//   bench_size actions FOLDER
//   bench_size longcomment FROM_FOLDER FOLDER CHARACTERS
// "longcomment" copies the dictionary of FROM_FOLDER into FOLDER with the second glyph of the list
// commented at that length (in t_glifos and t_general) and the fourth drawn as large as a picture may be, as
// another program could have stored them.
// "actions" prints one line per figure: name, the program's milliseconds, the baseline's milliseconds.
#include "SyntheticDictionary.h"

#include "Dm.h"
#include "GlyphList.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Odd, so the middle sample is a true median.
constexpr int kRuns = 7;
constexpr int kShownRows = 30; // the rows the main window's grid paints

// Sorts the samples and takes the one at size / 2: of 7 runs that is index 3, the fourth smallest,
// so a single slow run does not move the figure. times must be at least 1.
double medianMs(const std::function<void()> &run, int times = kRuns)
{
    QList<double> samples;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        samples.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(samples.begin(), samples.end());
    return samples.at(samples.size() / 2);
}

// The QVariant holds a sqlite3 pointer, and data() gives the address of that pointer, hence the
// extra level in the cast. The connection stays the Qt driver's: callers use it but must not close
// it. Baselines run on it share the program's connection and its page cache.
sqlite3 *handleOf(Connection &connection)
{
    const QVariant handle = connection.database().driver()->handle();
    return *static_cast<sqlite3 *const *>(handle.data());
}

// Runs sql to its end through the SQLite API, reading every column of every row; returns the rows.
int runToEnd(sqlite3 *db, const QByteArray &sql, const QByteArray &bound = {})
{
    // A statement that does not compile ends the process, so no figure is printed for work that
    // was not done.
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    // A null array means there is no parameter; an empty but non-null one is still bound, as empty
    // text.
    if (!bound.isNull())
        sqlite3_bind_text(stmt, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
    int rows = 0;
    // volatile keeps the compiler from dropping the column reads, whose result is not otherwise
    // used.
    volatile std::size_t bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            // Integers are read as integers, since asking for their text would charge the baseline
            // with a conversion. A NULL column adds nothing: it has 0 bytes and a null text
            // pointer.
            if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER)
                bytes = bytes + std::size_t(sqlite3_column_int(stmt, c));
            else
                bytes = bytes + std::size_t(sqlite3_column_bytes(stmt, c)) +
                        (sqlite3_column_text(stmt, c) ? 1 : 0);
        }
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

// For statements without results. sql may hold several statements, separated by semicolons, as
// makeLongComment passes them; a failure ends the process with exit code 1.
void exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "");
        std::exit(1);
    }
}

// Three fields separated by spaces, such as "store 1.250 0.800". Flushed at once, so that figures
// already taken get out even if a later one ends the process.
void report(const char *figure, double program, double baseline)
{
    std::printf("%s %.3f %.3f\n", figure, program, baseline);
    std::fflush(stdout);
}

// What the grid and the commentary strip read once the list is shown.
void readShownRows(Query &list)
{
    static const char *const shown[] = {
        "No.", "Th_num", "Des_refo", "Des_transcripcion", "Des_traduccion", "Kestrelund"};
    // volatile again, so that turning the values into text is not optimised away.
    volatile qsizetype bytes = 0;
    // The minimum holds the loop to 30 rows when more are known, and to the length of a shorter
    // list.
    const int rows = std::min(list.rowsKnown(kShownRows), kShownRows); // as the grid asks for them
    for (int row = 0; row < rows; ++row) {
        for (const char *name : shown)
            bytes = bytes +
                    FieldValue::toText(list.valueAt(row, list.fieldByName(QString::fromLatin1(name)).index()))
                        .size();
    }
    // The calculated field is read from the list's current row, which an empty list does not have.
    if (!list.isEmpty())
        bytes = bytes + list.fieldByName(QStringLiteral("fild_cal")).asString().size();
}

// Opens the list anew in the given order; an empty filter asks for the unfiltered list. Closing
// comes first, so a timed call includes giving up the previous result. The statement has to be set
// before its parameter, and both before prepare and open.
void openList(Query &list, int order, const QString &filter)
{
    const GlyphListStatement statement =
        glyphListStatement(GlyphOrder(order), FilterMode::Containing, filter);
    list.close();
    list.setSql(statement.lines);
    if (statement.filtered)
        list.setParam(QStringLiteral("text"), statement.parameter);
    list.prepare();
    list.open();
}

// Times each of the three orders without and with a filter, six figures in all, from "reopen_0" to
// "reopen_2_filtered". The program's side opens the list and reads what is shown at first; the
// baseline reads the same statement to its last row.
void reopenFigures(TDM1 &dm)
{
    sqlite3 *db = handleOf(dm.DTB_DICCIONARIO);
    // Indexed by order, so another order needs a filter text here too.
    static const char *const filters[] = {"12", "ab", "ka"};
    for (int order = 0; order < 3; ++order) {
        for (const bool filtered : {false, true}) {
            const QString filter = filtered ? QString::fromLatin1(filters[order]) : QString();
            const GlyphListStatement statement =
                glyphListStatement(GlyphOrder(order), FilterMode::Containing, filter);
            QString sql = statement.lines.join(QLatin1Char('\n'));
            // The baseline leaves the picture column out, as the program fetches pictures only
            // when one is read. The text must match the statement exactly: otherwise nothing is
            // replaced and the baseline reads every picture.
            sql.replace(QStringLiteral("t_glifos.Graph_glifo,"), QString());
            // runToEnd binds parameter 1 alone, so the statement may contain :text only once.
            sql.replace(QStringLiteral(":text"), QStringLiteral("?"));
            const QByteArray bound = statement.filtered ? statement.parameter.toUtf8() : QByteArray();
            openList(dm.QueryDM, order, filter); // warm both
            runToEnd(db, sql.toUtf8(), bound);
            const double program = medianMs([&] {
                openList(dm.QueryDM, order, filter);
                readShownRows(dm.QueryDM);
            });
            const double baseline = medianMs([&] { runToEnd(db, sql.toUtf8(), bound); });
            const QByteArray name =
                QByteArray("reopen_") + QByteArray::number(order) + (filtered ? "_filtered" : "");
            report(name.constData(), program, baseline);
        }
    }
    // Back to the unfiltered list, so that the count covers every row; the 0 fills the baseline's
    // place in the line.
    openList(dm.QueryDM, 0, QString());
    std::printf("list_rows %d 0\n", dm.QueryDM.recordCount());
}

// Typing a Thompson number into the quick search box, one keystroke at a time, on a list just shown.
void quickSearchFigure(TDM1 &dm)
{
    // Each keystroke is timed twice: as locate on the program's list, and as a plain loop over the
    // same keys in memory. Both go through the rows in the same order only while GlyphOrder's
    // value 0 is ThompsonNumber.
    Query &list = dm.QueryDM;
    openList(list, 0, QString());
    QStringList keys;
    {
        QSqlQuery all = dm.DTB_DICCIONARIO.exec(
            glyphListStatement(GlyphOrder::ThompsonNumber, FilterMode::Containing, QString())
                .lines.join(QLatin1Char('\n')));
        // Takes Th_num by position, as column 3 of the list statement, so a change to its column
        // order must be followed here. The enclosing block ends the query before the timing
        // starts.
        while (all.next())
            keys.append(all.value(3).toString());
    }
    // A number of the list's last fifth, and what the typing passes through on its way there.
    const QString target = keys.at(keys.size() * 4 / 5) + QStringLiteral("x");
    QList<double> program;
    QList<double> baseline;
    QList<double> firstKeys;
    for (int run = 0; run < kRuns; ++run) {
        // Opened again for every run, so the first keystroke meets a fresh list and not one an
        // earlier search has gone through.
        openList(list, 0, QString());
        readShownRows(list);
        // With the target "T512x" the prefixes are "T", "T5", "T51", "T512" and "T512x". Generated
        // numbers are a T and digits, so the last prefix matches no key and the search has to go
        // through the whole list.
        for (int typed = 1; typed <= target.size(); ++typed) {
            const QString prefix = target.left(typed);
            QElapsedTimer timer;
            timer.start();
            list.locate(QStringLiteral("Th_num"), {prefix}, LocateOption::PartialKey);
            // Reads the calculated field of the row arrived at, within the timing, as the
            // commentary strip would.
            volatile qsizetype shown = list.fieldByName(QStringLiteral("fild_cal")).asString().size();
            (void)shown;
            program.append(double(timer.nsecsElapsed()) / 1e6);
            // Kept apart as well, because the first search on a just opened list may cost more
            // than those after it.
            if (typed == 1)
                firstKeys.append(program.last());

            timer.start();
            volatile int found = -1;
            for (int i = 0; i < keys.size(); ++i) {
                if (keys.at(i).startsWith(prefix, Qt::CaseSensitive)) {
                    found = i;
                    break;
                }
            }
            (void)found;
            baseline.append(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(program.begin(), program.end());
    std::sort(baseline.begin(), baseline.end());
    // The median is over the keystrokes of all runs together: five prefixes in 7 runs give 35
    // samples, and index 17 is taken.
    report("quick_search", program.at(program.size() / 2), baseline.at(baseline.size() / 2));
    std::sort(firstKeys.begin(), firstKeys.end());
    // The 0 stands for no baseline.
    report("quick_search_first_key", firstKeys.at(firstKeys.size() / 2), 0);
}

// A glyph's features in set 1, in the order they were stored; empty if it has none. storeBare
// writes a list in its own order, so what this returns can be put back unchanged.
QList<qint32> featuresOf(sqlite3 *db, qint32 glyph)
{
    QList<qint32> features;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT Id_attribute FROM t_distinction WHERE Id_usuario = 1 AND Id_glifo = ? ORDER BY rowid", -1,
        &stmt, nullptr);
    sqlite3_bind_int(stmt, 1, glyph);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        features.append(sqlite3_column_int(stmt, 0));
    sqlite3_finalize(stmt);
    return features;
}

// Replaces a glyph's marks in set 1: deletes them, then inserts the given ones in order. It is the
// baseline of storeFigure and also what restores the dictionary afterwards. One transaction around
// it means one commit, however many features there are.
void storeBare(sqlite3 *db, qint32 glyph, const QList<qint32> &features)
{
    exec(db, "BEGIN");
    sqlite3_stmt *remove = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM t_distinction WHERE Id_usuario = 1 AND Id_glifo = ?", -1, &remove,
                       nullptr);
    sqlite3_bind_int(remove, 1, glyph);
    sqlite3_step(remove);
    sqlite3_finalize(remove);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t_distinction (Id_glifo, Id_usuario, Id_attribute) VALUES (?, 1, ?)",
                       -1, &insert, nullptr);
    for (const qint32 feature : features) {
        sqlite3_bind_int(insert, 1, glyph);
        sqlite3_bind_int(insert, 2, feature);
        sqlite3_step(insert);
        // Without the reset SQLite would refuse to bind the next feature to a statement that has
        // been stepped.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
}

// Must give the text makeSyntheticDictionary stores, as replaceGlyphFeatures is handed names and
// not numbers: 7 becomes "Feature 007".
QString featureText(qint32 number)
{
    return QStringLiteral("Feature %1").arg(number, 3, 10, QLatin1Char('0'));
}

// Storing a glyph's features with one feature dropped and another added, as Save does.
void storeFigure(TDM1 &dm)
{
    sqlite3 *db = handleOf(dm.DTB_DICCIONARIO);
    QSqlQuery sets = dm.DTB_DICCIONARIO.exec(QStringLiteral("SELECT count(*) FROM t_distinction"));
    sets.next();
    if (sets.value(0).toInt() == 0) {
        // Without marks there is nothing to replace; the line is printed all the same, so the
        // figure is not absent from the output.
        std::printf("store n/a n/a\n");
        return;
    }
    QSqlQuery glyphs = dm.DTB_DICCIONARIO.exec(QStringLiteral("SELECT count(*) FROM t_glifos"));
    glyphs.next();
    const int glyphCount = glyphs.value(0).toInt();
    QList<std::pair<qint32, QList<qint32>>> originals;
    QList<double> program;
    QList<double> baseline;
    for (int run = 0; run < kRuns; ++run) {
        // Steps of 7919 spread the runs over the ids, which makeSyntheticDictionary numbers from
        // 1. With 10000 glyphs run 0 takes 1 and 5001, run 1 takes 7920 and 2920. The two lie half
        // the list apart, so the baseline does not rewrite the rows the program has just written.
        const qint32 mine = 1 + (run * 7919) % glyphCount;
        const qint32 bare = 1 + (run * 7919 + glyphCount / 2) % glyphCount;
        for (const qint32 glyph : {mine, bare}) {
            QList<qint32> now = featuresOf(db, glyph);
            // Recorded before either store. In a small dictionary a glyph can come up again,
            // already changed; the list is therefore put back from its end, so that the earliest
            // record is written last. With 2 glyphs, run 1 meets both glyphs of run 0.
            originals.append({glyph, now});
        }
        QList<qint32> changed = featuresOf(db, mine);
        if (!changed.isEmpty())
            changed.removeFirst();
        // 100 is the number of features in SyntheticShape by default, which "make" leaves as it
        // is.
        for (qint32 f = 1; f <= 100; ++f) {
            if (!changed.contains(f)) {
                changed.append(f);
                break;
            }
        }
        QStringList names;
        for (const qint32 f : changed)
            names.append(featureText(f));
        QElapsedTimer timer;
        timer.start();
        dm.replaceGlyphFeatures(mine, 1, names);
        program.append(double(timer.nsecsElapsed()) / 1e6);

        // Brings the other glyph's list to the same length, so both stores insert equally many
        // rows. Against 50, a list of 53 loses its last three and one of 47 gains the three lowest
        // numbers it lacks. This is done before the timer starts.
        QList<qint32> bareChanged = featuresOf(db, bare);
        while (bareChanged.size() > changed.size())
            bareChanged.removeLast();
        for (qint32 f = 1; bareChanged.size() < changed.size() && f <= 100; ++f) {
            if (!bareChanged.contains(f))
                bareChanged.append(f);
        }
        timer.start();
        storeBare(db, bare, bareChanged);
        baseline.append(double(timer.nsecsElapsed()) / 1e6);
    }
    // Leave the dictionary as it was made.
    for (auto it = originals.crbegin(); it != originals.crend(); ++it)
        storeBare(db, it->first, it->second);
    std::sort(program.begin(), program.end());
    std::sort(baseline.begin(), baseline.end());
    report("store", program.at(program.size() / 2), baseline.at(baseline.size() / 2));
}

void makeLongComment(const QString &from, const QString &folder, int characters)
{
    const QString file = QDir(folder).filePath(QStringLiteral("diccionario.sqlite"));
    QDir().mkpath(folder);
    // QFile::copy does not overwrite, so the copy of an earlier run has to go first.
    QFile::remove(file);
    if (!QFile::copy(QDir(from).filePath(QStringLiteral("diccionario.sqlite")), file)) {
        std::fprintf(stderr, "bench_size: cannot copy the dictionary of %s\n", qPrintable(from));
        std::exit(1);
    }
    // The copy takes over the source's permissions; from a read-only source it could not be
    // updated.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "bench_size: cannot open %s\n", qPrintable(file));
        std::exit(1);
    }
    // The second glyph of the list in Thompson order: shown at start, and moves onto and off it are ordinary.
    const QByteArray sql =
        QStringLiteral("UPDATE t_glifos SET Kestrelund = substr(replace(hex(zeroblob(%1)), '00', "
                       "'ab '), 1, %2) WHERE Id_glifo = (SELECT Id_glifo FROM t_glifos ORDER BY "
                       "Th_num LIMIT 1 OFFSET 1); "
                       "UPDATE t_general SET Kestrelund = (SELECT Kestrelund FROM t_glifos WHERE "
                       "length(Kestrelund) = %2) WHERE Id_glifo = (SELECT Id_glifo FROM t_glifos "
                       "WHERE length(Kestrelund) = %2)")
            .arg(characters / 3 + 1)
            .arg(characters)
            .toUtf8();
    exec(db, sql.constData());
    // The fourth glyph of the list, away from the comment: a picture as large as the decoder allows (4096 by
    // 4096 pixels).
    QImage large(4096, 4096, QImage::Format_RGB888);
    // A plain colour does not make the file smaller, as BMP stores each pixel: 4096 * 4096 * 3
    // bytes, about 50 MB.
    large.fill(Qt::darkGreen);
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    large.save(&buffer, "BMP");
    sqlite3_stmt *update = nullptr;
    sqlite3_prepare_v2(db,
                       "UPDATE t_glifos SET Graph_glifo = ? WHERE Id_glifo = (SELECT Id_glifo FROM t_glifos "
                       "ORDER BY Th_num LIMIT 1 OFFSET 3)",
                       -1, &update, nullptr);
    // SQLITE_STATIC spares a copy of the picture, so bitmap must stay alive and unchanged until
    // the statement has run.
    sqlite3_bind_blob64(update, 1, bitmap.constData(), sqlite3_uint64(bitmap.size()), SQLITE_STATIC);
    if (sqlite3_step(update) != SQLITE_DONE) {
        std::fprintf(stderr, "bench_size: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    // Finalized before closing, because sqlite3_close refuses while a statement is still open.
    sqlite3_finalize(update);
    sqlite3_close(db);
}

} // namespace

// The first argument and the exact number of arguments choose the action; args also counts the
// program's name, so "make" with its four values makes 6. The exit code is 2 when nothing fits and
// 1 when a step ends the process.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 6 && args.at(1) == QLatin1String("make")) {
        SyntheticShape shape;
        shape.glyphs = args.at(3).toInt();
        shape.pictureBytes = args.at(4).toInt();
        shape.distinctionsPerGlyph = args.at(5).toInt();
        // A feature set is made only if marks are wanted; without them storeFigure prints its n/a
        // line.
        shape.featureSets = shape.distinctionsPerGlyph > 0 ? 1 : 0;
        makeSyntheticDictionary(args.at(2), shape);
        return 0;
    }
    if (args.size() == 3 && args.at(1) == QLatin1String("actions")) {
        TDM1 dm(args.at(2));
        // Opened before the figures, so that opening the tables is not part of any timing.
        for (Table *table : {&dm.TBL_GLIFO, &dm.TBL_REFO, &dm.TBL_TRAD, &dm.TBL_TRANS, &dm.TBL_ATTRIBUTES,
                             &dm.TBL_USUARIOS, &dm.TBL_DISTINCTION, &dm.TBL_GENERAL})
            table->open();
        reopenFigures(dm);
        quickSearchFigure(dm);
        // Last, as it is the one that writes: the figures before it see the dictionary as it was
        // made.
        storeFigure(dm);
        return 0;
    }
    if (args.size() == 5 && args.at(1) == QLatin1String("longcomment")) {
        makeLongComment(args.at(2), args.at(3), args.at(4).toInt());
        return 0;
    }
    std::fprintf(stderr, "usage: bench_size make FOLDER GLYPHS PICTURE_BYTES DISTINCTIONS_PER_GLYPH\n"
                         "       bench_size actions FOLDER\n"
                         "       bench_size longcomment FROM_FOLDER FOLDER CHARACTERS\n");
    return 2;
}
