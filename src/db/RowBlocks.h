#pragma once

#include <QList>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

// One row of a dataset as read from the engine.
struct DatasetRow
{
    QVariantList values;
    qint64 rowid = 0;
    bool calculated = false;
};

// The rows a dataset has read, kept a block at a time: a row is read with the rest of its block when it is
// first wanted, and only the most recently used blocks are kept. The record count becomes known when a read
// comes back short, or when it is set.
class RowBlocks
{
public:
    using Row = DatasetRow;
    // The rows at positions first .. first + count - 1, fewer only at the end of the rows.
    using Reader = std::function<std::vector<Row>(int first, int count)>;

    static constexpr int kBlockRows = 32;
    static constexpr std::size_t kCachedBlocks = 64;

    // A kept row and its position, to read on from; position -1 when there is none.
    struct Anchor
    {
        int position = -1;
        qint64 rowid = 0;
    };

    explicit RowBlocks(Reader read) : m_read(std::move(read)) {}

    // The row at a position, its block read when it is not kept; null beyond the last row. To make room,
    // the least recently used block goes, never one that holds a position of inUse (negative ones hold none).
    Row *rowAt(int position, std::initializer_list<int> inUse = {});

    // The kept rows nearest before first and after last.
    void cachedNeighbours(int first, int last, Anchor &before, Anchor &after) const;
    // Whether every row is kept, so that none will be read again.
    bool allRowsCached() const;
    // Whether the row at a position is kept, so that reading it asks nothing of the engine.
    bool holds(int position) const;

    // The record count when it is known without asking the engine; -1 otherwise.
    int knownCount() const { return m_count; }
    void setCount(int count) { m_count = count; }
    // How many rows there are as far as read: all of them once the count is known.
    int rowsKnown() const { return m_count >= 0 ? m_count : m_rowsSeen; }

    // Every row and the count are forgotten.
    void forget();
    // The rows from position on are forgotten; the count stays.
    void forgetFrom(int position);

private:
    struct Block
    {
        std::vector<Row> rows;
        quint64 lastUse = 0;
    };

    Reader m_read;
    std::map<int, Block> m_blocks;
    quint64 m_useClock = 0;
    int m_count = -1;
    int m_rowsSeen = 0; // one past the highest position read
};
