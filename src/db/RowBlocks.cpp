/*
 * Serves rows by position from a map of fixed-size blocks, filled through the reader given at
 * construction. A lookup that misses reads the whole block, may learn the record count from it,
 * and evicts older blocks before storing it. Each lookup stamps its block from a running clock,
 * which decides what goes next. The other methods only inspect or drop what is kept, and none of
 * them reads.
 */
#include "RowBlocks.h"

#include <algorithm>

RowBlocks::Row *RowBlocks::rowAt(int position, std::initializer_list<int> inUse)
{
    if (position < 0 || (m_count >= 0 && position >= m_count))
        return nullptr;
    const int block = position / kBlockRows;
    auto found = m_blocks.find(block);
    if (found == m_blocks.end()) {
        // Position 70 falls in block 2, so rows 64 to 95 are requested; if 10 come back, the count
        // becomes 74.
        std::vector<Row> rows = m_read(block * kBlockRows, kBlockRows);
        // A short block ends the rows; an empty one says so only at the start.
        if (int(rows.size()) < kBlockRows && (!rows.empty() || block == 0))
            m_count = block * kBlockRows + int(rows.size());
        // Past the start, an empty block shows only that the rows end somewhere earlier, so the
        // count stays as it was.
        if (rows.empty())
            return nullptr;
        while (m_blocks.size() >= kCachedBlocks) {
            auto oldest = m_blocks.end();
            for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
                const bool used = std::any_of(inUse.begin(), inUse.end(), [&](int kept) {
                    return kept >= 0 && it->first == kept / kBlockRows;
                });
                if (!used && (oldest == m_blocks.end() || it->second.lastUse < oldest->second.lastUse))
                    oldest = it;
            }
            // Every kept block is in use, so the cache grows past its limit instead.
            if (oldest == m_blocks.end())
                break;
            m_blocks.erase(oldest);
        }
        m_rowsSeen = std::max(m_rowsSeen, block * kBlockRows + int(rows.size()));
        found = m_blocks.emplace(block, Block{std::move(rows), 0}).first;
    }
    found->second.lastUse = ++m_useClock;
    const std::size_t offset = std::size_t(position - block * kBlockRows);
    return offset < found->second.rows.size() ? &found->second.rows[offset] : nullptr;
}

void RowBlocks::cachedNeighbours(int first, int last, Anchor &before, Anchor &after) const
{
    before = Anchor();
    after = Anchor();
    for (const auto &[block, cached] : m_blocks) {
        if (cached.rows.empty())
            continue;
        const int start = block * kBlockRows;
        const int end = start + int(cached.rows.size()) - 1;
        if (start < first) {
            // With first 40, a block holding 32 to 63 still offers row 39.
            const int position = std::min(end, first - 1);
            if (position > before.position)
                before = {position, cached.rows[std::size_t(position - start)].rowid};
        }
        if (end > last) {
            const int position = std::max(start, last + 1);
            if (after.position < 0 || position < after.position)
                after = {position, cached.rows[std::size_t(position - start)].rowid};
        }
    }
}

bool RowBlocks::allRowsCached() const
{
    if (m_count < 0)
        return false;
    for (int block = 0; block * kBlockRows < m_count; ++block) {
        if (!m_blocks.contains(block))
            return false;
    }
    return true;
}

void RowBlocks::forget()
{
    m_blocks.clear();
    m_count = -1;
    m_rowsSeen = 0;
}

void RowBlocks::forgetFrom(int position)
{
    m_rowsSeen = std::min(m_rowsSeen, position);
    // The block holding position goes whole: from 40 on, rows 32 to 39 are dropped too.
    m_blocks.erase(m_blocks.lower_bound(position / kBlockRows), m_blocks.end());
}

bool RowBlocks::holds(int position) const
{
    if (position < 0)
        return false;
    // Leaves lastUse alone, so asking does not affect eviction.
    const auto found = m_blocks.find(position / kBlockRows);
    return found != m_blocks.end() && std::size_t(position % kBlockRows) < found->second.rows.size();
}
