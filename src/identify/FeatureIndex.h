#pragma once

#include "FeatureCounts.h"
#include "Identification.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <memory>
#include <vector>

class TDM1;

// Some of the glyphs an index knows, one bit each; made and read by the index it came from.
class GlyphSet
{
public:
    // How many glyphs it holds.
    int size() const;
    bool isEmpty() const { return size() == 0; }
    // The glyphs of both.
    GlyphSet united(const GlyphSet &other) const;

private:
    friend class FeatureIndex;
    std::vector<quint64> m_bits;
};

class FeatureIndex;

// The glyphs still in the running under a tolerance of mismatches, and the nearest ones when none is.
struct Remaining
{
    int tolerance = 0;
    // The glyphs lacking exactly j of the checked items, for j from 0 to the number of items.
    QList<GlyphSet> byLacking;
    // Those lacking at most the tolerance.
    GlyphSet within;
    // When none is within: how many items the nearest glyphs lack (their set is byLacking at it); else -1.
    int nearest = -1;

    // How many of the checked items the glyph lacks; -1 when it is in no set.
    int lackingOf(const FeatureIndex &index, qint32 glyph) const;
};

// The glyphs that show each feature of one feature set, read from t_distinction in one pass and kept for
// as long as the dictionary is unchanged. Every count of an identification is taken over these sets.
class FeatureIndex : public FeatureCounts
{
public:
    // The index of the set, read anew on this thread when anything in the dictionary changed since it was
    // last read.
    static const FeatureIndex &of(TDM1 &dm, qint32 featureSet);
    // The index of the set when it has been read and nothing in the dictionary changed since; null
    // otherwise.
    static std::shared_ptr<const FeatureIndex> ready(TDM1 &dm, qint32 featureSet);

    // No distinctions yet.
    explicit FeatureIndex(const QList<FeatureRow> &features);
    // Builds the index from distinctions of the set in stored order and the set's features.
    FeatureIndex(const QList<Occurrence> &distinctions, const QList<FeatureRow> &features);

    // The next distinction of the set in stored order.
    void add(qint32 glyph, qint32 feature);
    // The glyph's distinctions replaced by one of each feature, stored in that order after every other row.
    void replaceGlyphFeatures(qint32 glyph, const QList<qint32> &features);

    const QList<FeatureRow> &features() const override { return m_features; }
    // The glyphs that show the feature, in the stored order of t_distinction.
    QList<qint32> glyphsShowing(qint32 feature) const;
    QList<qint32> glyphsShowingAll(const QList<QList<qint32>> &items) const override;
    QList<FeatureFrequency> frequencies(const QList<qint32> &glyphs) const override;

    // How many glyphs the dictionary holds, whether they show a feature of the set or not; by default the
    // glyphs that do.
    int glyphTotal() const { return m_glyphTotal < 0 ? int(m_glyphOfSlot.size()) : m_glyphTotal; }
    void setGlyphTotal(int total) { m_glyphTotal = total; }

    // Every glyph that shows a feature of the set.
    GlyphSet all() const;
    // The glyphs of the list that show a feature of the set (no other glyph can show one).
    GlyphSet setOf(const QList<qint32> &glyphs) const;
    // Those of the glyphs that show every item; an item is shown by a glyph that shows any of its features.
    GlyphSet showingAll(const GlyphSet &among, const QList<QList<qint32>> &items) const;
    // The glyphs by how many of the items they lack: the set at j lacks exactly j of them, for j from 0 to
    // most; a glyph lacking more is in none. An item is shown by a glyph that shows any of its features.
    QList<GlyphSet> byLacking(const GlyphSet &among, const QList<QList<qint32>> &items, int most) const;
    // The glyphs of among that lack at most tolerance of the items, by how many they lack.
    Remaining remaining(const GlyphSet &among, const QList<QList<qint32>> &items, int tolerance) const;
    // How many of the glyphs show the item.
    int countShowing(const GlyphSet &among, const QList<qint32> &item) const;
    // Whether the glyph shows the item.
    bool shows(qint32 glyph, const QList<qint32> &item) const;
    // The glyphs of the set, in the order the index first met them.
    QList<qint32> glyphsOf(const GlyphSet &glyphs) const;
    // The features the glyph shows, in the stored order of the set's features.
    QList<qint32> featuresOf(qint32 glyph) const;
    bool contains(const GlyphSet &glyphs, qint32 glyph) const;

private:
    // One bit per slot of a glyph; words past the end of a shorter vector are zero.
    using Bits = std::vector<quint64>;
    Bits bitsOf(const QList<qint32> &glyphs) const;
    // The glyphs that show any of the features.
    Bits showingAny(const QList<qint32> &features) const;
    std::size_t words() const { return (m_glyphOfSlot.size() + 63) / 64; }

    QList<FeatureRow> m_features;
    QHash<qint32, int> m_slotOfGlyph;
    QList<qint32> m_glyphOfSlot;
    QHash<qint32, QList<qint32>> m_glyphsOfFeature;
    QHash<qint32, Bits> m_bitsOfFeature;
    int m_glyphTotal = -1;
};

// The reading of a set's feature index in the background, for one opening of the dictionary: on a thread of
// its own, with a connection of its own, handed to the data module's cache once read unless the dictionary
// changed meanwhile, and read again then. Our own writes interrupt it and it starts again after them.
class FeatureIndexBuild : public QObject
{
    Q_OBJECT
public:
    // Starts reading the index of the set unless it is ready or being read; the build of this opening.
    static FeatureIndexBuild &prepare(TDM1 &dm, qint32 featureSet);

    // Whether an index is being read, or is to be read again.
    virtual bool preparing() const = 0;

signals:
    void preparingChanged(bool preparing);
};
