#include "FeatureCounts.h"

#include "Dm.h"
#include "FeatureIndex.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

void FeatureCounts::sortRarestFirst(QList<FeatureFrequency> &rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const FeatureFrequency &a, const FeatureFrequency &b) { return a.rep < b.rep; });
}

SqlFeatureCounts::SqlFeatureCounts(TDM1 &dm, qint32 featureSet)
    : m_dm(dm), m_set(featureSet), m_features(dm.featuresOfSet(featureSet))
{
}

QList<qint32> SqlFeatureCounts::glyphsShowingAll(const QList<QList<qint32>> &items) const
{
    if (items.isEmpty())
        return {};
    // Each feature's place where the items' features are read in turn: a glyph comes where its first
    // feature in that reading does, glyphs at one place in the stored order of their rows.
    QHash<qint32, int> placeOf;
    QList<qint32> features;
    QString places = QStringLiteral("CASE Id_attribute");
    QStringList showsEach;
    for (const QList<qint32> &item : items) {
        if (item.isEmpty())
            return {}; // nobody shows an item that names no feature
        showsEach.append(QStringLiteral("sum(Id_attribute IN (") + Identify::idList(item) +
                         QStringLiteral(")) > 0"));
        for (const qint32 feature : item) {
            if (placeOf.contains(feature))
                continue;
            placeOf.insert(feature, int(features.size()));
            places += QStringLiteral(" WHEN ") + QString::number(feature) + QStringLiteral(" THEN ") +
                      QString::number(features.size());
            features.append(feature);
        }
    }
    // A glyph has one row per feature: when each item is a feature of its own, counting the rows is enough.
    const bool oneFeatureEach =
        features.size() == items.size() &&
        std::all_of(items.begin(), items.end(), [](const QList<qint32> &item) { return item.size() == 1; });
    const QString showsAll = oneFeatureEach ? QStringLiteral("count(*) = ") + QString::number(features.size())
                                            : showsEach.join(QStringLiteral(" AND "));
    // With one min() in the query, the engine takes rowid from the row that holds the minimum.
    struct Found
    {
        qint32 glyph;
        int place;
        qint64 rowid;
    };
    std::vector<Found> found;
    m_dm.DTB_DICCIONARIO.read(
        QStringLiteral("SELECT Id_glifo, min(") + places +
            QStringLiteral(" END), rowid FROM t_distinction WHERE Id_usuario = ? AND Id_attribute IN (") +
            Identify::idList(features) + QStringLiteral(") GROUP BY Id_glifo HAVING ") + showsAll,
        {m_set}, [&found](const QSqlQuery &row) {
            found.push_back({row.value(0).toInt(), row.value(1).toInt(), row.value(2).toLongLong()});
        });
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return a.place != b.place ? a.place < b.place : a.rowid < b.rowid;
    });
    QList<qint32> glyphs;
    glyphs.reserve(qsizetype(found.size()));
    for (const Found &row : found)
        glyphs.append(row.glyph);
    return glyphs;
}

QList<FeatureFrequency> SqlFeatureCounts::frequencies(const QList<qint32> &glyphs) const
{
    if (glyphs.isEmpty())
        return {};
    QHash<qint32, qint32> countOf;
    // Found by the glyphs: "+" keeps the engine from walking every row of the set in feature order instead.
    m_dm.DTB_DICCIONARIO.read(
        QStringLiteral("SELECT Id_attribute, count(*) FROM t_distinction WHERE Id_glifo "
                       "IN (") +
            Identify::idList(glyphs) + QStringLiteral(") AND +Id_usuario = ? GROUP BY Id_attribute"),
        {m_set},
        [&countOf](const QSqlQuery &row) { countOf.insert(row.value(0).toInt(), row.value(1).toInt()); });
    QList<FeatureFrequency> rows;
    for (const FeatureRow &feature : m_features) {
        const qint32 rep = countOf.value(feature.number);
        if (rep > 0)
            rows.append({feature.text, feature.number, rep});
    }
    sortRarestFirst(rows);
    return rows;
}

namespace Identify {

std::shared_ptr<const FeatureCounts> featureCounts(TDM1 &dm, qint32 featureSet)
{
    if (std::shared_ptr<const FeatureIndex> index = FeatureIndex::ready(dm, featureSet))
        return index;
    FeatureIndexBuild::prepare(dm, featureSet);
    return std::make_shared<SqlFeatureCounts>(dm, featureSet);
}

} // namespace Identify
