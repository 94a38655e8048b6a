#include "FeatureIndex.h"

#include "Dm.h"

#include <QSqlQuery>

#include <algorithm>
#include <bit>
#include <memory>

namespace {

// What tells whether the dictionary changed: this connection's changes and other connections' commits.
struct Stamp
{
    qint64 ownChanges = -1;
    qint64 othersCommits = -1;
    bool operator==(const Stamp &) const = default;
};

Stamp stampOf(TDM1 &dm)
{
    Stamp stamp;
    QSqlQuery own = dm.DTB_DICCIONARIO.exec(QStringLiteral("SELECT total_changes()"));
    if (own.next())
        stamp.ownChanges = own.value(0).toLongLong();
    stamp.othersCommits = dm.DTB_DICCIONARIO.othersCommits();
    return stamp;
}

QList<Occurrence> distinctionsOfSet(TDM1 &dm, qint32 featureSet)
{
    QList<Occurrence> rows;
    dm.DTB_DICCIONARIO.read(
        QStringLiteral(
            "SELECT Id_glifo, Id_attribute FROM t_distinction WHERE Id_usuario = ? ORDER BY rowid"),
        {featureSet}, [&rows](const QSqlQuery &row) {
            rows.append({row.value(0).toInt(), row.value(1).toInt()});
        });
    return rows;
}

// The index of one set and the state of the dictionary it was read in.
class FeatureIndexCache : public DerivedData
{
public:
    qint32 featureSet = 0;
    Stamp stamp;
    std::unique_ptr<FeatureIndex> index;
};

} // namespace

const FeatureIndex &FeatureIndex::of(TDM1 &dm, qint32 featureSet)
{
    // First, as it opens a closed dictionary, and what was kept goes with the closing.
    const Stamp now = stampOf(dm);
    auto *cache = dynamic_cast<FeatureIndexCache *>(dm.featureIndexCache.get());
    if (!cache) {
        auto made = std::make_unique<FeatureIndexCache>();
        cache = made.get();
        dm.featureIndexCache.keep(std::move(made));
    }
    if (!cache->index || cache->featureSet != featureSet || !(cache->stamp == now)) {
        cache->index.reset();
        cache->index =
            std::make_unique<FeatureIndex>(distinctionsOfSet(dm, featureSet), dm.featuresOfSet(featureSet));
        cache->featureSet = featureSet;
        cache->stamp = now;
    }
    return *cache->index;
}

FeatureIndex::FeatureIndex(const QList<Occurrence> &distinctions, const QList<FeatureRow> &features)
    : m_features(features)
{
    for (const Occurrence &row : distinctions) {
        if (!m_slotOfGlyph.contains(row.glyph)) {
            m_slotOfGlyph.insert(row.glyph, int(m_glyphOfSlot.size()));
            m_glyphOfSlot.append(row.glyph);
        }
        m_glyphsOfFeature[row.feature].append(row.glyph);
    }
    for (auto it = m_glyphsOfFeature.cbegin(); it != m_glyphsOfFeature.cend(); ++it)
        m_bitsOfFeature.insert(it.key(), bitsOf(it.value()));
}

FeatureIndex::Bits FeatureIndex::bitsOf(const QList<qint32> &glyphs) const
{
    Bits bits((m_glyphOfSlot.size() + 63) / 64, 0);
    for (const qint32 glyph : glyphs) {
        const auto slot = m_slotOfGlyph.constFind(glyph);
        if (slot != m_slotOfGlyph.constEnd())
            bits[std::size_t(*slot) / 64] |= quint64(1) << (*slot % 64);
    }
    return bits;
}

QList<qint32> FeatureIndex::glyphsShowing(qint32 feature) const
{
    return m_glyphsOfFeature.value(feature);
}

QList<qint32> FeatureIndex::glyphsShowingAll(const QList<QList<qint32>> &items) const
{
    const std::size_t words = (m_glyphOfSlot.size() + 63) / 64;
    Bits all(words, ~quint64(0));
    for (const QList<qint32> &item : items) {
        Bits any(words, 0);
        for (const qint32 feature : item) {
            const auto bits = m_bitsOfFeature.constFind(feature);
            if (bits == m_bitsOfFeature.constEnd())
                continue;
            for (std::size_t w = 0; w < words; ++w)
                any[w] |= (*bits)[w];
        }
        for (std::size_t w = 0; w < words; ++w)
            all[w] &= any[w];
    }

    QList<qint32> glyphs;
    Bits listed(words, 0);
    for (const QList<qint32> &item : items) {
        for (const qint32 feature : item) {
            for (const qint32 glyph : m_glyphsOfFeature.value(feature)) {
                const int slot = m_slotOfGlyph.value(glyph);
                const quint64 bit = quint64(1) << (slot % 64);
                if ((all[std::size_t(slot) / 64] & bit) && !(listed[std::size_t(slot) / 64] & bit)) {
                    listed[std::size_t(slot) / 64] |= bit;
                    glyphs.append(glyph);
                }
            }
        }
    }
    return glyphs;
}

QList<FeatureFrequency> FeatureIndex::frequencies(const QList<qint32> &glyphs) const
{
    const Bits among = bitsOf(glyphs);
    QList<FeatureFrequency> rows;
    for (const FeatureRow &feature : m_features) {
        const auto bits = m_bitsOfFeature.constFind(feature.number);
        if (bits == m_bitsOfFeature.constEnd())
            continue;
        qint32 rep = 0;
        for (std::size_t w = 0; w < among.size(); ++w)
            rep += std::popcount((*bits)[w] & among[w]);
        if (rep > 0)
            rows.append({feature.text, feature.number, rep});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const FeatureFrequency &a, const FeatureFrequency &b) { return a.rep < b.rep; });
    return rows;
}
