#pragma once

#include "Identification.h"

#include <QList>

#include <memory>

class TDM1;

// What an identification counts over the distinctions of one feature set. The set's feature index answers
// when it is ready, indexed queries otherwise; both give the same results in the same order.
class FeatureCounts
{
public:
    virtual ~FeatureCounts() = default;

    // The set's features in the stored order of t_attributes.
    virtual const QList<FeatureRow> &features() const = 0;

    // The glyphs that show every item, in the order of their first occurrence when the items' features
    // are read in turn, each feature's glyphs in the stored order of t_distinction; an item is shown by a
    // glyph that shows any of its features. No items: none.
    virtual QList<qint32> glyphsShowingAll(const QList<QList<qint32>> &items) const = 0;

    // For each feature of the set that at least one of the glyphs shows, how many of them show it: the
    // rarest first, equal counts in the stored order of the features.
    virtual QList<FeatureFrequency> frequencies(const QList<qint32> &glyphs) const = 0;

protected:
    // The rarest first, equal counts as they came.
    static void sortRarestFirst(QList<FeatureFrequency> &rows);
};

// The counts read from the dictionary by queries on the data module's connection, each an indexed search.
class SqlFeatureCounts : public FeatureCounts
{
public:
    // Reads the set's features.
    SqlFeatureCounts(TDM1 &dm, qint32 featureSet);

    const QList<FeatureRow> &features() const override { return m_features; }
    QList<qint32> glyphsShowingAll(const QList<QList<qint32>> &items) const override;
    QList<FeatureFrequency> frequencies(const QList<qint32> &glyphs) const override;

private:
    TDM1 &m_dm;
    qint32 m_set;
    QList<FeatureRow> m_features;
};

namespace Identify {

// The counts of the set: its feature index when it is ready and current, queries otherwise, while the index
// is prepared in the background.
std::shared_ptr<const FeatureCounts> featureCounts(TDM1 &dm, qint32 featureSet);

} // namespace Identify
