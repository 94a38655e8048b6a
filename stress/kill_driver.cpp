// Stores glyph features and creates feature sets in a loop through the data module, logging each store
// before and after it, so that a run killed at any moment can be checked against what it meant to store.
//
//   kill_driver init  FOLDER LOG PART        log the features every glyph of PART shows now
//   kill_driver run   FOLDER LOG PART SEED   store until killed
//   kill_driver check FOLDER LOG PART        compare the dictionary with the log; settle the store the kill
//                                            interrupted; print one line of figures; exit 1 on a partial
//                                            state
// PART is all, even or odd: the glyphs a driver stores (by the parity of their number), so that two drivers
// can work on one file at once, each with its own log; each names its feature sets "Kill set PART-...".
//
// Log lines (one write each, so a kill never leaves half a line that matters):
//   G <glyph> <set> <numbers>     the glyph shows exactly these features under the set (settled)
//   g <glyph> <set> <numbers>     a store of these features has begun
//   S <n> <name>                  a feature set of this name is being created
//   F <n> <set> <count>           its <count> features are being stored
//   f <n> <set> <count>           they are stored (settled)
// A run may end after a begun line without its settling one: the check decides what the file holds.

#include "Dm.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr qint32 DefaultSet = 1;

bool inPart(qint32 glyph, const QString &part)
{
    if (part == QLatin1String("even"))
        return glyph % 2 == 0;
    if (part == QLatin1String("odd"))
        return glyph % 2 != 0;
    return true;
}

QString numbers(QList<qint32> list)
{
    std::sort(list.begin(), list.end());
    QStringList parts;
    for (qint32 n : list)
        parts.append(QString::number(n));
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char(','));
}

class Log
{
public:
    explicit Log(const QString &path)
        : m_fd(::open(path.toLocal8Bit().constData(), O_WRONLY | O_APPEND | O_CREAT, 0644))
    {
    }
    ~Log() { ::close(m_fd); }
    void line(const QString &text)
    {
        const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
        if (::write(m_fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            std::abort();
    }

private:
    int m_fd;
};

int init(const QString &folder, const QString &logPath, const QString &part)
{
    TDM1 dm(folder);
    dm.TBL_GLIFO.open();
    dm.TBL_DISTINCTION.open();
    Log log(logPath);
    QMap<qint32, QList<qint32>> shown;
    dm.TBL_GLIFO.first();
    while (!dm.TBL_GLIFO.eof()) {
        const qint32 glyph = dm.TBL_GLIFO.fieldByName(QStringLiteral("Id_glifo")).asInteger();
        if (inPart(glyph, part))
            shown[glyph];
        dm.TBL_GLIFO.next();
    }
    dm.TBL_DISTINCTION.first();
    while (!dm.TBL_DISTINCTION.eof()) {
        if (dm.TBL_DISTINCTION.fieldByName(QStringLiteral("Id_usuario")).asInteger() == DefaultSet &&
            shown.contains(dm.TBL_DISTINCTION.fieldByName(QStringLiteral("Id_glifo")).asInteger()))
            shown[dm.TBL_DISTINCTION.fieldByName(QStringLiteral("Id_glifo")).asInteger()].append(
                dm.TBL_DISTINCTION.fieldByName(QStringLiteral("Id_attribute")).asInteger());
        dm.TBL_DISTINCTION.next();
    }
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        log.line(QStringLiteral("G %1 %2 %3").arg(it.key()).arg(DefaultSet).arg(numbers(it.value())));
    return 0;
}

int run(const QString &folder, const QString &logPath, const QString &part, quint32 seed)
{
    QRandomGenerator random(seed);
    TDM1 dm(folder);
    for (Table *table : {&dm.TBL_GLIFO, &dm.TBL_ATTRIBUTES, &dm.TBL_DISTINCTION, &dm.TBL_USUARIOS})
        table->open();
    Log log(logPath);

    QList<qint32> glyphs;
    dm.TBL_GLIFO.first();
    while (!dm.TBL_GLIFO.eof()) {
        const qint32 glyph = dm.TBL_GLIFO.fieldByName(QStringLiteral("Id_glifo")).asInteger();
        if (inPart(glyph, part))
            glyphs.append(glyph);
        dm.TBL_GLIFO.next();
    }
    // The default set's features by number; a text is taken by its first feature, as a store does.
    QList<std::pair<qint32, QString>> features;
    dm.TBL_ATTRIBUTES.first();
    while (!dm.TBL_ATTRIBUTES.eof()) {
        if (dm.TBL_ATTRIBUTES.fieldByName(QStringLiteral("Id_usuario")).asInteger() == DefaultSet) {
            const QString text = dm.TBL_ATTRIBUTES.fieldByName(QStringLiteral("Attribute")).asString();
            bool taken = false;
            for (const auto &feature : std::as_const(features))
                taken = taken || feature.second == text;
            if (!taken)
                features.append(
                    {dm.TBL_ATTRIBUTES.fieldByName(QStringLiteral("Id_attribute")).asInteger(), text});
        }
        dm.TBL_ATTRIBUTES.next();
    }

    for (int step = 0;; ++step) {
        if (random.bounded(8) != 0) {
            const qint32 glyph = glyphs.at(int(random.bounded(quint32(glyphs.size()))));
            QStringList names;
            QList<qint32> expected;
            const int count = 1 + int(random.bounded(quint32(std::min<qsizetype>(features.size(), 12))));
            for (int i = 0; i < count; ++i) {
                const auto &feature = features.at(int(random.bounded(quint32(features.size()))));
                names.append(feature.second);
                if (!expected.contains(feature.first))
                    expected.append(feature.first);
            }
            log.line(QStringLiteral("g %1 %2 %3").arg(glyph).arg(DefaultSet).arg(numbers(expected)));
            dm.replaceGlyphFeatures(glyph, DefaultSet, names);
            log.line(QStringLiteral("G %1 %2 %3").arg(glyph).arg(DefaultSet).arg(numbers(expected)));
        } else {
            const QString tag = QStringLiteral("%1-%2-%3").arg(part).arg(seed).arg(step);
            const QString name = QStringLiteral("Kill set ") + tag;
            log.line(QStringLiteral("S %1 %2").arg(tag, name));
            const qint32 set = dm.addFeatureSet(name);
            QStringList texts;
            const int count = 1 + int(random.bounded(40u));
            for (int i = 1; i <= count; ++i)
                texts.append(QStringLiteral("feature %1 of %2").arg(i).arg(tag));
            log.line(QStringLiteral("F %1 %2 %3").arg(tag).arg(set).arg(count));
            dm.addFeatures(set, texts);
            log.line(QStringLiteral("f %1 %2 %3").arg(tag).arg(set).arg(count));
        }
    }
}

struct Figures
{
    int interruptedGlyphStores = 0;
    int interruptedCommitted = 0;
    int interruptedSetStores = 0;
    int setsWithoutFeatures = 0;
    int partial = 0;
    QString integrity;
};

int check(const QString &folder, const QString &logPath, const QString &part)
{
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 2;
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    file.close();

    Figures figures;
    QStringList settle;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(folder + QStringLiteral("/") + TDM1::DatabaseFileName);
        if (!db.open())
            return 2;
        QSqlQuery query(db);
        query.exec(QStringLiteral("PRAGMA integrity_check"));
        figures.integrity = query.next() ? query.value(0).toString() : query.lastError().text();

        // What the file holds.
        QMap<std::pair<qint32, qint32>, QList<qint32>> shown;
        query.exec(QStringLiteral("SELECT Id_glifo, Id_usuario, Id_attribute FROM t_distinction"));
        while (query.next())
            shown[{query.value(0).toInt(), query.value(1).toInt()}].append(query.value(2).toInt());
        QMap<QString, qint32> setByName;
        query.exec(QStringLiteral("SELECT Usuario, Id_usuario FROM t_usuarios"));
        while (query.next())
            setByName[query.value(0).toString()] = query.value(1).toInt();
        QMap<qint32, int> featureCount;
        query.exec(
            QStringLiteral("SELECT a.Id_usuario, count(*), max(a.Id_attribute) FROM t_attributes a JOIN "
                           "t_usuarios u ON u.Id_usuario = a.Id_usuario WHERE u.Usuario LIKE 'Kill set %' "
                           "GROUP BY a.Id_usuario"));
        while (query.next()) {
            featureCount[query.value(0).toInt()] = query.value(1).toInt();
            if (query.value(2).toInt() != query.value(1).toInt())
                ++figures.partial; // numbered 1..n with a gap: not one whole list
        }

        // What the log says each glyph shows, and the store a kill interrupted, if any.
        QMap<std::pair<qint32, qint32>, QString> settled;
        QMap<QString, std::pair<qint32, int>> sets; // tag -> set, count of a settled feature store
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QStringList f = lines.at(i).split(QLatin1Char(' '));
            const bool last = i == lines.size() - 1;
            if (f.at(0) == QLatin1String("G")) {
                settled[{f.at(1).toInt(), f.at(2).toInt()}] = f.at(3);
            } else if (f.at(0) == QLatin1String("g") && last) {
                ++figures.interruptedGlyphStores;
                const std::pair<qint32, qint32> key{f.at(1).toInt(), f.at(2).toInt()};
                const QString now = numbers(shown.value(key));
                if (now == f.at(3)) {
                    ++figures.interruptedCommitted;
                    settle.append(QStringLiteral("G %1 %2 %3").arg(key.first).arg(key.second).arg(now));
                } else if (now != settled.value(key, QStringLiteral("-"))) {
                    ++figures.partial;
                    std::fprintf(stderr, "partial: glyph %d shows %s, neither %s nor %s\n", key.first,
                                 qPrintable(now), qPrintable(settled.value(key)), qPrintable(f.at(3)));
                }
                settled.remove(key); // checked here already
            } else if (f.at(0) == QLatin1String("F")) {
                if (last) {
                    ++figures.interruptedSetStores;
                    const int count = featureCount.value(f.at(2).toInt());
                    if (count != 0 && count != f.at(3).toInt())
                        ++figures.partial;
                    if (count == f.at(3).toInt())
                        settle.append(QStringLiteral("f %1 %2 %3").arg(f.at(1), f.at(2), f.at(3)));
                }
                sets[f.at(1)] = {f.at(2).toInt(), last ? -1 : 0};
            } else if (f.at(0) == QLatin1String("f")) {
                sets[f.at(1)] = {f.at(2).toInt(), f.at(3).toInt()};
            } else if (f.at(0) == QLatin1String("S") && last) {
                ++figures.interruptedSetStores;
            }
        }
        for (auto it = settled.cbegin(); it != settled.cend(); ++it) {
            if (numbers(shown.value(it.key())) != it.value()) {
                ++figures.partial;
                std::fprintf(stderr, "lost: glyph %d shows %s, stored %s\n", it.key().first,
                             qPrintable(numbers(shown.value(it.key()))), qPrintable(it.value()));
            }
        }
        for (auto it = sets.cbegin(); it != sets.cend(); ++it) {
            const int count = featureCount.value(it.value().first);
            if (it.value().second > 0 && count != it.value().second)
                ++figures.partial;
            if (it.value().second == 0 && count != 0)
                ++figures.partial; // begun in an earlier run, never settled, yet features appeared
        }
        // Every set the file holds was one the driver created, or one the dictionary had.
        for (auto it = setByName.cbegin(); it != setByName.cend(); ++it) {
            if (!it.key().startsWith(QStringLiteral("Kill set %1-").arg(part)))
                continue;
            if (featureCount.value(it.value()) == 0)
                ++figures.setsWithoutFeatures; // killed between storing the name and storing the features
            else if (!sets.contains(it.key().mid(9)))
                ++figures.partial;
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));

    if (!settle.isEmpty()) {
        Log log(logPath);
        for (const QString &line : std::as_const(settle))
            log.line(line);
    }
    std::printf("integrity=%s interrupted_glyph_stores=%d committed_before_kill=%d interrupted_set_stores=%d "
                "sets_without_features=%d partial=%d\n",
                qPrintable(figures.integrity), figures.interruptedGlyphStores, figures.interruptedCommitted,
                figures.interruptedSetStores, figures.setsWithoutFeatures, figures.partial);
    return figures.integrity == QLatin1String("ok") && figures.partial == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 5 && args.at(1) == QLatin1String("init"))
            return init(args.at(2), args.at(3), args.at(4));
        if (args.size() == 6 && args.at(1) == QLatin1String("run"))
            return run(args.at(2), args.at(3), args.at(4), args.at(5).toUInt());
        if (args.size() == 5 && args.at(1) == QLatin1String("check"))
            return check(args.at(2), args.at(3), args.at(4));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    std::fprintf(stderr, "usage: kill_driver init|run|check FOLDER LOG PART [SEED]\n");
    return 2;
}
