#pragma once

#include "Identification.h"

#include <QHash>
#include <QList>

#include <vector>

class TDM1;

// The glyphs that show each feature of one feature set, read from t_distinction in one pass and kept for
// as long as the dictionary is unchanged. Every count of an identification is taken over these sets.
class FeatureIndex
{
public:
    // The index of the set, read anew when anything in the dictionary changed since it was last read.
    static const FeatureIndex &of(TDM1 &dm, qint32 featureSet);

    // Builds the index from distinctions of the set in stored order and the set's features.
    FeatureIndex(const QList<Occurrence> &distinctions, const QList<FeatureRow> &features);

    // The set's features in the stored order of t_attributes.
    const QList<FeatureRow> &features() const { return m_features; }
    // The glyphs that show the feature, in the stored order of t_distinction.
    QList<qint32> glyphsShowing(qint32 feature) const;

    // The glyphs that show every item, in the order of their first occurrence when the items' features
    // are read in turn; an item is shown by a glyph that shows any of its features. No items: none.
    QList<qint32> glyphsShowingAll(const QList<QList<qint32>> &items) const;

    // For each feature of the set that at least one of the glyphs shows, how many of them show it: the
    // rarest first, equal counts in the stored order of the features.
    QList<FeatureFrequency> frequencies(const QList<qint32> &glyphs) const;

private:
    using Bits = std::vector<quint64>;
    Bits bitsOf(const QList<qint32> &glyphs) const;

    QList<FeatureRow> m_features;
    QHash<qint32, int> m_slotOfGlyph;
    QList<qint32> m_glyphOfSlot;
    QHash<qint32, QList<qint32>> m_glyphsOfFeature;
    QHash<qint32, Bits> m_bitsOfFeature;
};
