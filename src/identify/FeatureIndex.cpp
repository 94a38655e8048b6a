/*
 * Answers which glyphs show which features of one feature set with bit sets, so that intersections
 * and counts work on 64 glyphs at a time, and keeps the index in step with the dictionary. Each
 * row of t_distinction gives a new glyph the next slot, then sets a bit and adds a list entry for
 * its feature: the bits tell who and how many, the lists in what order. The cache held by the data
 * module pairs one index with the dictionary state it matches. FeatureIndex::of fills it at once;
 * prepare fills it through a background read, which is repeated when it is interrupted or the
 * dictionary changed meanwhile. The job is shared with the reading thread, so the GUI thread
 * writes to it only between reads.
 */
#include "FeatureIndex.h"

#include "BackgroundRead.h"
#include "DatabaseError.h"
#include "Dm.h"
#include "ProgramError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <bit>
#include <memory>

namespace {

// Both the background read and FeatureIndex::of use this query. The order by rowid matters: add
// appends to the lists as the rows come, and those lists are what gives results their stored
// order.
const QString kDistinctionsOfSet = QStringLiteral(
    "SELECT Id_glifo, Id_attribute, rowid FROM t_distinction WHERE Id_usuario = ? ORDER BY rowid");

// A row of kDistinctionsOfSet added to the index; a value of the wrong kind is an error naming the row.
void addDistinction(FeatureIndex &index, const QSqlQuery &row)
{
    const qint64 rowid = row.value(2).toLongLong();
    const QString table = QStringLiteral("t_distinction");
    index.add(FieldValue::toInteger(row.value(0), table, QStringLiteral("Id_glifo"), rowid),
              FieldValue::toInteger(row.value(1), table, QStringLiteral("Id_attribute"), rowid));
}

// Counts glyphs without a distinction in the set too; these get no slot, so the index cannot
// derive this number from its rows.
const QString kGlyphTotal = QStringLiteral("SELECT count(*) FROM t_glifos");

using Bits = std::vector<quint64>;

// Bit vectors end at the last word that was needed, so two of them can differ in length; reading
// past the end as zero lets them be combined without resizing.
quint64 wordOf(const Bits &bits, std::size_t word)
{
    return word < bits.size() ? bits[word] : 0;
}

bool hasBit(const Bits &bits, int slot)
{
    return wordOf(bits, std::size_t(slot) / 64) & (quint64(1) << (slot % 64));
}

// Grows the vector up to the slot's word. Slot 70 lies in word 1, bit 6, so an empty vector
// becomes two words long.
void setBit(Bits &bits, int slot)
{
    const std::size_t word = std::size_t(slot) / 64;
    if (bits.size() <= word)
        bits.resize(word + 1, 0);
    bits[word] |= quint64(1) << (slot % 64);
}

// A slot past the end is already clear, so nothing is grown here.
void clearBit(Bits &bits, int slot)
{
    const std::size_t word = std::size_t(slot) / 64;
    if (word < bits.size())
        bits[word] &= ~(quint64(1) << (slot % 64));
}

// What one read in the background works on: written by the GUI thread before the read starts, the index by
// the read's thread before it ends.
struct Job
{
    QString file;
    qint32 set = 0;
    QList<FeatureRow> features;
    std::shared_ptr<FeatureIndex> index;
};

// Runs on the read's thread with that thread's own connection, so it must not touch the data
// module. The index is put into the job as the last step: a read that throws leaves the job's
// index null, as start set it.
void readDistinctions(QSqlDatabase &db, Job &job)
{
    auto index = std::make_shared<FeatureIndex>(job.features);
    QSqlQuery rows(db);
    // Lets the driver drop rows already passed, as the whole set is walked once.
    rows.setForwardOnly(true);
    if (!rows.prepare(kDistinctionsOfSet))
        throw engineError(rows.lastError(), job.file);
    rows.addBindValue(job.set);
    if (!rows.exec())
        throw engineError(rows.lastError(), job.file);
    while (rows.next())
        addDistinction(*index, rows);
    // next() returns false at the end of the rows and on an error alike; without this test a
    // broken read would pass for a complete, shorter index.
    if (rows.lastError().isValid())
        throw engineError(rows.lastError(), job.file);
    QSqlQuery total(db);
    if (!total.exec(kGlyphTotal) || !total.next())
        throw engineError(total.lastError(), job.file);
    index->setGlyphTotal(total.value(0).toInt());
    job.index = std::move(index);
}

// The index of one set and the state of the dictionary it was read in, and its reading in the background.
class FeatureIndexCache : public FeatureIndexBuild, public DerivedData
{
public:
    explicit FeatureIndexCache(TDM1 &dm) : m_dm(dm), m_job(std::make_shared<Job>())
    {
        // The callback holds its own share of the job and no pointer to the cache, so the job
        // lives as long as the callback does.
        m_read =
            std::make_unique<BackgroundRead>(dm.DTB_DICCIONARIO.databaseFile(),
                                             [job = m_job](QSqlDatabase &db) { readDistinctions(db, *job); });
        connect(m_read.get(), &BackgroundRead::finished, this,
                [this](BackgroundRead::Outcome outcome) { arrived(outcome); });
        dm.DTB_DICCIONARIO.addBackgroundRead(m_read.get());
    }

    // Unregistered first, so that the database object no longer holds a pointer to the read when
    // it is destroyed.
    ~FeatureIndexCache() override
    {
        m_dm.DTB_DICCIONARIO.removeBackgroundRead(m_read.get());
        m_read.reset(); // interrupts a read still running and waits for it
    }

    bool preparing() const override { return m_preparing; }

    // The test of m_index comes first because before the first install the set is 0 and the stamp
    // a default one, which say nothing about an index.
    bool currentFor(qint32 set, const DictionaryState &now) const
    {
        return m_index && m_set == set && m_stamp == now;
    }
    std::shared_ptr<FeatureIndex> index() const { return m_index; }

    // The stamp must be a state taken before the rows were read; a later one would make an index
    // that missed a change look current.
    void install(std::shared_ptr<FeatureIndex> index, qint32 set, const DictionaryState &stamp)
    {
        m_index = std::move(index);
        m_set = set;
        m_stamp = stamp;
    }

    // Does nothing more when the index is current, starts a read when none is running, and lets a
    // running read of the same set go on. A running read of another set is interrupted, and
    // arrived then leads back to start, which takes m_wanted.
    void prepare(qint32 set)
    {
        m_wanted = set;
        if (currentFor(set, m_dm.featureIndexCache.state())) {
            setPreparing(false);
            return;
        }
        setPreparing(true);
        // m_preparing is already true here, as the delayed start in startAgain gives up without
        // it.
        if (!m_read->running())
            start();
        else if (m_job->set != set)
            m_read->interrupt(); // it starts again on the set wanted now
    }

    // Follows a store of one glyph's features without reading the set again. It returns false when
    // the index did not match the state before the store, as other changes would then be missing
    // from it. The index is changed in place, so holders of a pointer from ready see the new
    // features as well.
    bool glyphFeaturesReplaced(qint32 glyph, qint32 featureSet, const QList<qint32> &features,
                               const DictionaryState &before, const DictionaryState &after) override
    {
        if (!m_index || !(m_stamp == before))
            return false;
        // Only our own store came between: the index of another set holds as it is.
        if (m_set == featureSet)
            m_index->replaceGlyphFeatures(glyph, features);
        m_stamp = after;
        return true;
    }

private:
    void setPreparing(bool preparing)
    {
        if (m_preparing == preparing)
            return;
        // Set before the signal, so a receiver that asks preparing() gets the new value.
        m_preparing = preparing;
        emit preparingChanged(preparing);
    }

    // Must be called with no read running, since it rewrites the job the thread works on.
    void start()
    {
        if (!m_dm.DTB_DICCIONARIO.isOpen()) {
            setPreparing(false); // read when the dictionary is open again and it is needed
            return;
        }
        // Taken before the features and rows are read: a change during either makes the state
        // differ from m_started in arrived, and the read is repeated.
        const DictionaryState now = m_dm.featureIndexCache.state();
        if (currentFor(m_wanted, now)) {
            setPreparing(false);
            return;
        }
        m_started = now;
        m_opening = m_dm.DTB_DICCIONARIO.openings();
        m_job->file = m_dm.DTB_DICCIONARIO.databaseFile();
        m_job->set = m_wanted;
        // Read here on the calling thread, because the data module's connection is not for the
        // reading thread.
        m_job->features = m_dm.featuresOfSet(m_wanted);
        m_job->index.reset();
        m_read->start();
    }

    // Not from within the delivery: an interrupted read is delivered inside the write that interrupted it,
    // and a read started there would hold a lock that write waits for.
    void startAgain()
    {
        // With this as context, the call is dropped if the cache is destroyed first. By the time
        // it runs, prepare may have found a current index or started a read itself, hence the two
        // tests.
        QTimer::singleShot(0, this, [this] {
            if (!m_preparing || m_read->running())
                return;
            try {
                start();
            } catch (const LayerError &) {
                // The identification reads by queries meanwhile, meets the same fault and shows it.
                setPreparing(false);
            }
        });
    }

    // Delivers each read's outcome to the cache. Apart from starting again, every path ends with
    // preparing set to false, so that those waiting on preparingChanged are released.
    void arrived(BackgroundRead::Outcome outcome)
    {
        if (outcome == BackgroundRead::Outcome::Interrupted) {
            startAgain();
            return;
        }
        // Taken out of the job, so that the job keeps no share of an index the cache may later
        // replace or change.
        std::shared_ptr<FeatureIndex> read = std::exchange(m_job->index, nullptr);
        // isOpen is tested before state() is asked below, because state() would open a closed
        // dictionary again. A different count of openings means the rows came from an earlier
        // opening.
        if (outcome == BackgroundRead::Outcome::Failed || !m_dm.DTB_DICCIONARIO.isOpen() ||
            m_dm.DTB_DICCIONARIO.openings() != m_opening) {
            setPreparing(false);
            return;
        }
        try {
            // Read from a dictionary that changed since it started: read again.
            if (!(m_dm.featureIndexCache.state() == m_started)) {
                startAgain();
                return;
            }
        } catch (const LayerError &) {
            setPreparing(false);
            return;
        }
        // Installed under the job's set, not m_wanted: prepare may have asked for another set too
        // late to interrupt this read. The index is kept even so, and the wanted set is read next.
        install(std::move(read), m_job->set, m_started);
        if (m_wanted != m_set)
            startAgain();
        else
            setPreparing(false);
    }

    TDM1 &m_dm;
    std::shared_ptr<Job> m_job;
    std::unique_ptr<BackgroundRead> m_read;
    // Shared with the callers of ready, who can go on using an index after the cache has replaced
    // it.
    std::shared_ptr<FeatureIndex> m_index;
    qint32 m_set = 0;
    DictionaryState m_stamp;
    qint32 m_wanted = 0;
    bool m_preparing = false;
    // The state when the running read started; it becomes m_stamp if nothing has changed by its
    // arrival.
    DictionaryState m_started;
    quint64 m_opening = 0;
};

// The data module keeps derived data by its base class, so the cast also yields null when nothing
// is kept yet. A new cache is handed over to the data module, which owns it from then on.
FeatureIndexCache &cacheOf(TDM1 &dm)
{
    auto *cache = dynamic_cast<FeatureIndexCache *>(dm.featureIndexCache.get());
    if (!cache) {
        auto made = std::make_unique<FeatureIndexCache>(dm);
        cache = made.get();
        dm.featureIndexCache.keep(std::move(made));
    }
    return *cache;
}

} // namespace

// Reads on the calling thread and blocks until done, without waiting for a background read. The
// reference holds while the cache keeps this index; a later install may end it, so callers that
// need it longer should use ready.
const FeatureIndex &FeatureIndex::of(TDM1 &dm, qint32 featureSet)
{
    // First, as it opens a closed dictionary, and what was kept goes with the closing.
    const DictionaryState now = dm.featureIndexCache.state();
    FeatureIndexCache &cache = cacheOf(dm);
    if (!cache.currentFor(featureSet, now)) {
        auto index = std::make_shared<FeatureIndex>(dm.featuresOfSet(featureSet));
        dm.DTB_DICCIONARIO.read(kDistinctionsOfSet, {featureSet},
                                [&index](const QSqlQuery &row) { addDistinction(*index, row); });
        dm.DTB_DICCIONARIO.read(
            kGlyphTotal, {}, [&index](const QSqlQuery &row) { index->setGlyphTotal(row.value(0).toInt()); });
        cache.install(std::move(index), featureSet, now);
    }
    return *cache.index();
}

// Neither reads rows nor creates a cache, so a null answer is quick and the caller can turn to
// queries.
std::shared_ptr<const FeatureIndex> FeatureIndex::ready(TDM1 &dm, qint32 featureSet)
{
    const DictionaryState now = dm.featureIndexCache.state();
    auto *cache = dynamic_cast<FeatureIndexCache *>(dm.featureIndexCache.get());
    if (!cache || !cache->currentFor(featureSet, now))
        return nullptr;
    return cache->index();
}

FeatureIndexBuild &FeatureIndexBuild::prepare(TDM1 &dm, qint32 featureSet)
{
    dm.featureIndexCache.state(); // opens a closed dictionary before what was kept is looked at
    FeatureIndexCache &cache = cacheOf(dm);
    cache.prepare(featureSet);
    return cache;
}

FeatureIndex::FeatureIndex(const QList<FeatureRow> &features) : m_features(features) {}

FeatureIndex::FeatureIndex(const QList<Occurrence> &distinctions, const QList<FeatureRow> &features)
    : m_features(features)
{
    for (const Occurrence &row : distinctions)
        add(row.glyph, row.feature);
}

// Slots are numbered from 0 in the order glyphs are first met and are not given up again. The
// caller adds a glyph at most once per feature: a repeat would leave one bit but two list entries.
void FeatureIndex::add(qint32 glyph, qint32 feature)
{
    auto slot = m_slotOfGlyph.constFind(glyph);
    if (slot == m_slotOfGlyph.constEnd()) {
        slot = m_slotOfGlyph.insert(glyph, int(m_glyphOfSlot.size()));
        m_glyphOfSlot.append(glyph);
    }
    m_glyphsOfFeature[feature].append(glyph);
    setBit(m_bitsOfFeature[feature], *slot);
}

// The glyph keeps its slot, so a GlyphSet made earlier still names the same glyphs. In the lists
// it moves to the end, as its new rows are stored after the others. A glyph not met before is
// simply added.
void FeatureIndex::replaceGlyphFeatures(qint32 glyph, const QList<qint32> &features)
{
    const auto slot = m_slotOfGlyph.constFind(glyph);
    if (slot != m_slotOfGlyph.constEnd()) {
        for (auto bits = m_bitsOfFeature.begin(); bits != m_bitsOfFeature.end(); ++bits) {
            if (!hasBit(*bits, *slot))
                continue;
            clearBit(*bits, *slot);
            m_glyphsOfFeature[bits.key()].removeOne(glyph);
        }
    }
    for (const qint32 feature : features)
        add(glyph, feature);
}

// Glyphs without a slot are left out, and a glyph listed twice sets the same bit, so later counts
// take it once.
FeatureIndex::Bits FeatureIndex::bitsOf(const QList<qint32> &glyphs) const
{
    Bits bits(words(), 0);
    for (const qint32 glyph : glyphs) {
        const auto slot = m_slotOfGlyph.constFind(glyph);
        if (slot != m_slotOfGlyph.constEnd())
            setBit(bits, *slot);
    }
    return bits;
}

QList<qint32> FeatureIndex::glyphsShowing(qint32 feature) const
{
    return m_glyphsOfFeature.value(feature);
}

// First narrows the bits to the glyphs that show every item, then walks the lists to put them in
// order. An item without features, or with unknown ones alone, leaves no bits, and without items
// there is no list to walk, so both give an empty result.
QList<qint32> FeatureIndex::glyphsShowingAll(const QList<QList<qint32>> &items) const
{
    const std::size_t words = this->words();
    // The unused bits of the last word are set too, which does no harm here: only slots of known
    // glyphs are tested.
    Bits all(words, ~quint64(0));
    for (const QList<qint32> &item : items) {
        Bits any(words, 0);
        for (const qint32 feature : item) {
            const auto bits = m_bitsOfFeature.constFind(feature);
            if (bits == m_bitsOfFeature.constEnd())
                continue;
            for (std::size_t w = 0; w < words; ++w)
                any[w] |= wordOf(*bits, w);
        }
        for (std::size_t w = 0; w < words; ++w)
            all[w] &= any[w];
    }

    QList<qint32> glyphs;
    // A glyph can stand in the lists of several features; the first place it is met decides its
    // position.
    Bits listed(words, 0);
    for (const QList<qint32> &item : items) {
        for (const qint32 feature : item) {
            for (const qint32 glyph : m_glyphsOfFeature.value(feature)) {
                const int slot = m_slotOfGlyph.value(glyph);
                if (hasBit(all, slot) && !hasBit(listed, slot)) {
                    setBit(listed, slot);
                    glyphs.append(glyph);
                }
            }
        }
    }
    return glyphs;
}

int GlyphSet::size() const
{
    int count = 0;
    for (const quint64 word : m_bits)
        count += std::popcount(word);
    return count;
}

GlyphSet GlyphSet::united(const GlyphSet &other) const
{
    GlyphSet both;
    both.m_bits.resize(std::max(m_bits.size(), other.m_bits.size()), 0);
    for (std::size_t w = 0; w < both.m_bits.size(); ++w)
        both.m_bits[w] = wordOf(m_bits, w) | wordOf(other.m_bits, w);
    return both;
}

// For one glyph with most at 1 and three items shown, missed, missed: it stays in set 0, moves to
// set 1, then drops out.
QList<GlyphSet> FeatureIndex::byLacking(const GlyphSet &among, const QList<QList<qint32>> &items,
                                        int most) const
{
    // One set per number of items lacked, kept word by word as each item's misses arrive: a glyph that
    // misses the item moves up one set, out of the last one.
    const std::size_t words = this->words();
    // At least one set is made, even for a negative most, since set 0 is filled below.
    QList<Bits> lacking(std::max(most, 0) + 1, Bits(words, 0));
    for (std::size_t w = 0; w < words; ++w)
        lacking[0][w] = wordOf(among.m_bits, w);
    for (const QList<qint32> &item : items) {
        const Bits shown = showingAny(item);
        for (std::size_t w = 0; w < words; ++w) {
            const quint64 missed = ~shown[w];
            // From the last set down, so that each takes from its neighbour before that one
            // changes; upwards, a glyph missing one item would be carried through all the sets at
            // once.
            for (qsizetype j = lacking.size() - 1; j > 0; --j)
                lacking[j][w] = (lacking[j][w] & ~missed) | (lacking[j - 1][w] & missed);
            lacking[0][w] &= ~missed;
        }
    }
    QList<GlyphSet> sets;
    for (Bits &bits : lacking) {
        GlyphSet set;
        set.m_bits = std::move(bits);
        sets.append(std::move(set));
    }
    return sets;
}

// Splits by every possible number of misses, so each glyph of among lies in exactly one set. With
// three items, a tolerance of 1 and glyphs lacking 2 and 3, within is empty and nearest is 2. If
// among is empty, nearest stays -1.
Remaining FeatureIndex::remaining(const GlyphSet &among, const QList<QList<qint32>> &items,
                                  int tolerance) const
{
    Remaining found;
    found.tolerance = tolerance;
    found.byLacking = byLacking(among, items, int(items.size()));
    found.within.m_bits.assign(words(), 0);
    for (int j = 0; j <= tolerance && j < int(found.byLacking.size()); ++j)
        found.within = found.within.united(found.byLacking.at(j));
    if (found.within.isEmpty()) {
        for (int j = tolerance + 1; j < int(found.byLacking.size()); ++j) {
            if (!found.byLacking.at(j).isEmpty()) {
                found.nearest = j;
                break;
            }
        }
    }
    return found;
}

// The sets do not overlap, so the first that holds the glyph gives the answer. The index must be
// the one the sets came from.
int Remaining::lackingOf(const FeatureIndex &index, qint32 glyph) const
{
    for (int j = 0; j < int(byLacking.size()); ++j) {
        if (index.contains(byLacking.at(j), glyph))
            return j;
    }
    return -1;
}

bool FeatureIndex::shows(qint32 glyph, const QList<qint32> &item) const
{
    const auto slot = m_slotOfGlyph.constFind(glyph);
    if (slot == m_slotOfGlyph.constEnd())
        return false;
    for (const qint32 feature : item) {
        const auto bits = m_bitsOfFeature.constFind(feature);
        if (bits != m_bitsOfFeature.constEnd() && hasBit(*bits, *slot))
            return true;
    }
    return false;
}

QList<qint32> FeatureIndex::glyphsOf(const GlyphSet &glyphs) const
{
    QList<qint32> found;
    for (std::size_t w = 0; w < glyphs.m_bits.size(); ++w) {
        // word &= word - 1 clears the lowest set bit, so the loop runs once per glyph. In word 1,
        // the bits 1010 give slots 65 and 67.
        for (quint64 word = glyphs.m_bits[w]; word != 0; word &= word - 1) {
            const std::size_t slot = w * 64 + std::size_t(std::countr_zero(word));
            if (slot < std::size_t(m_glyphOfSlot.size()))
                found.append(m_glyphOfSlot.at(qsizetype(slot)));
        }
    }
    return found;
}

QList<qint32> FeatureIndex::featuresOf(qint32 glyph) const
{
    QList<qint32> features;
    for (const FeatureRow &feature : m_features) {
        if (shows(glyph, {feature.number}))
            features.append(feature.number);
    }
    return features;
}

// The last word is cut to the slots in use, or size() would count glyphs that do not exist. For 70
// glyphs there are two words and the second is 63, its six low bits. With 64 or none the rest is 0
// and no cut is needed, which also keeps back() off an empty vector.
GlyphSet FeatureIndex::all() const
{
    GlyphSet set;
    set.m_bits.assign(words(), ~quint64(0));
    if (const std::size_t rest = m_glyphOfSlot.size() % 64; rest != 0)
        set.m_bits.back() = (quint64(1) << rest) - 1;
    return set;
}

GlyphSet FeatureIndex::setOf(const QList<qint32> &glyphs) const
{
    GlyphSet set;
    set.m_bits = bitsOf(glyphs);
    return set;
}

FeatureIndex::Bits FeatureIndex::showingAny(const QList<qint32> &features) const
{
    const std::size_t words = this->words();
    Bits any(words, 0);
    for (const qint32 feature : features) {
        const auto bits = m_bitsOfFeature.constFind(feature);
        if (bits == m_bitsOfFeature.constEnd())
            continue;
        for (std::size_t w = 0; w < words; ++w)
            any[w] |= wordOf(*bits, w);
    }
    return any;
}

// Without items the result is among itself, unlike glyphsShowingAll, which then gives none.
GlyphSet FeatureIndex::showingAll(const GlyphSet &among, const QList<QList<qint32>> &items) const
{
    const std::size_t words = this->words();
    GlyphSet set;
    set.m_bits.resize(words);
    for (std::size_t w = 0; w < words; ++w)
        set.m_bits[w] = wordOf(among.m_bits, w);
    for (const QList<qint32> &item : items) {
        const Bits any = showingAny(item);
        for (std::size_t w = 0; w < words; ++w)
            set.m_bits[w] &= any[w];
    }
    return set;
}

// Counts by intersecting word by word, without building the resulting set; an item without
// features counts 0.
int FeatureIndex::countShowing(const GlyphSet &among, const QList<qint32> &item) const
{
    if (item.size() == 1) { // the usual item: no union to build
        const auto bits = m_bitsOfFeature.constFind(item.first());
        if (bits == m_bitsOfFeature.constEnd())
            return 0;
        int count = 0;
        for (std::size_t w = 0; w < among.m_bits.size(); ++w)
            count += std::popcount(wordOf(*bits, w) & among.m_bits[w]);
        return count;
    }
    const Bits any = showingAny(item);
    int count = 0;
    for (std::size_t w = 0; w < among.m_bits.size(); ++w)
        count += std::popcount(wordOf(any, w) & among.m_bits[w]);
    return count;
}

// A bit means a slot of this index, so a set from another index would be read as different glyphs.
bool FeatureIndex::contains(const GlyphSet &glyphs, qint32 glyph) const
{
    const auto slot = m_slotOfGlyph.constFind(glyph);
    return slot != m_slotOfGlyph.constEnd() && hasBit(glyphs.m_bits, *slot);
}

// Walks the features in their stored order, which the stable sort keeps among equal counts. Counts
// of 3, 1 and 3 come out as 1, 3, 3 with the two threes in their stored order.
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
            rep += std::popcount(wordOf(*bits, w) & among[w]);
        if (rep > 0)
            rows.append({feature.text, feature.number, rep});
    }
    sortRarestFirst(rows);
    return rows;
}
