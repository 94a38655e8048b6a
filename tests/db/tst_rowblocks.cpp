// The row block cache alone, over rows held in memory: what it reads, keeps and drops.
#include "RowBlocks.h"

#include <QTest>

namespace {

// The data rows below spell out block starts such as 32, 64 and 480, so they hold only for blocks
// of 32 rows.
constexpr int kBlock = RowBlocks::kBlockRows;
// The offset keeps the two numbers apart, so a mix-up of rowid and position shows in the
// comparisons.
constexpr qint64 kRowidBase = 1000; // a row's rowid is its position plus this

// Rows 0 .. size - 1 whose first value is their position; every read is recorded as "first".
struct Source
{
    explicit Source(int size) : size(size) {}

    // The returned function captures this, so the Source must outlive the RowBlocks that reads
    // through it and must not move. The tests declare it first for that reason.
    RowBlocks::Reader reader()
    {
        return [this](int first, int count) {
            reads.append(QString::number(first));
            std::vector<RowBlocks::Row> rows;
            // Stops at the end of the rows, so the last block can be short or empty: with 40 rows,
            // a read of 32 from position 32 gives 8.
            for (int position = first; position < first + count && position < size; ++position)
                rows.push_back({{position}, kRowidBase + position, false});
            return rows;
        };
    }
    // Emptying the log on each call lets a test check only the reads made since the previous call.
    QString takeReads() { return std::exchange(reads, {}).join(QLatin1Char(' ')); }

    int size;
    QStringList reads;
};

// Asks for every position and checks what comes back against the source.
void askFor(RowBlocks &blocks, const Source &source, const QList<int> &positions)
{
    // A failed check returns from this helper only; the calling test goes on to its next
    // statement.
    for (int position : positions) {
        const RowBlocks::Row *row = blocks.rowAt(position);
        if (position < 0 || position >= source.size) {
            QVERIFY2(!row, qPrintable(QStringLiteral("a row at %1").arg(position)));
            continue;
        }
        QVERIFY2(row, qPrintable(QStringLiteral("no row at %1").arg(position)));
        QCOMPARE(row->values.value(0).toInt(), position);
        QCOMPARE(row->rowid, kRowidBase + position);
    }
}

// One row of each block from first to last.
QList<int> blocksFrom(int first, int last)
{
    QList<int> positions;
    // Both ends are included: blocks 0 to 2 give positions 0, 32 and 64, and equal ends give one
    // position.
    for (int block = first; block <= last; ++block)
        positions.append(block * kBlock);
    return positions;
}

} // namespace

class TestRowBlocks : public QObject
{
    Q_OBJECT
private slots:
    void readsABlockAtATime_data();
    void readsABlockAtATime();
    void dropsTheLeastRecentlyUsedBlock();
    void neverDropsABlockInUse_data();
    void neverDropsABlockInUse();
    void cachedNeighbours_data();
    void cachedNeighbours();
    void allRowsCached_data();
    void allRowsCached();
    void forgetting_data();
    void forgetting();
    void rowsKnownGrowsAsRead();
};

void TestRowBlocks::readsABlockAtATime_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QString>("reads");
    QTest::addColumn<int>("count"); // known afterwards; -1 unknown

    QTest::newRow("a row reads its block") << 100 << QList<int>{5} << "0" << -1;
    QTest::newRow("rows of one block are read once") << 100 << QList<int>{0, 31, 5, 0} << "0" << -1;
    QTest::newRow("the next block") << 100 << QList<int>{31, 32, 33} << "0 32" << -1;
    // 500 / 32 is 15, so the block starts at 15 * 32 = 480; the blocks before it are not read.
    QTest::newRow("a far block alone") << 1000 << QList<int>{500} << "480" << -1;
    // The block at 32 returns 8 rows instead of 32, which puts the end at 32 + 8 = 40.
    QTest::newRow("a short block ends the rows") << 40 << QList<int>{35} << "32" << 40;
    // Rows 32 to 63 fill their block, so nothing shows yet that no more follow.
    QTest::newRow("a full last block does not") << 64 << QList<int>{40} << "32" << -1;
    QTest::newRow("an empty first block: no rows") << 0 << QList<int>{0} << "0" << 0;
    // An empty block at 64 shows only that the rows end somewhere before it, not where.
    QTest::newRow("an empty later block says nothing") << 40 << QList<int>{70} << "64" << -1;
    QTest::newRow("nothing is read beyond a known count") << 40 << QList<int>{35, 50, 40} << "32" << 40;
    // Position 40 falls in the block already read for 39, past its 8 rows, so it gives no row and
    // no further read.
    QTest::newRow("past the end inside the last block") << 40 << QList<int>{0, 39, 40} << "0 32" << 40;
    QTest::newRow("no row before the first") << 100 << QList<int>{-1} << "" << -1;
}

void TestRowBlocks::readsABlockAtATime()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, positions);
    QFETCH(QString, reads);
    QFETCH(int, count);

    Source source(rows);
    RowBlocks blocks(source.reader());
    askFor(blocks, source, positions);
    QCOMPARE(source.takeReads(), reads);
    QCOMPARE(blocks.knownCount(), count);
}

void TestRowBlocks::dropsTheLeastRecentlyUsedBlock()
{
    const int kept = int(RowBlocks::kCachedBlocks);
    // Ten blocks more than the cache holds, so the block that forces one out is a full one.
    Source source(kBlock * (kept + 10));
    RowBlocks blocks(source.reader());
    askFor(blocks, source, blocksFrom(0, kept - 1));
    askFor(blocks, source, {0}); // block 0 used again: block 1 is now the oldest
    source.takeReads();

    askFor(blocks, source, blocksFrom(kept, kept));
    QCOMPARE(source.takeReads(), QString::number(kept * kBlock));
    // The kept blocks are checked first, because reading block 1 again would push out another one.
    askFor(blocks, source, {0, 2 * kBlock, (kept - 1) * kBlock});
    QCOMPARE(source.takeReads(), QString()); // still kept
    askFor(blocks, source, {kBlock + 3});
    QCOMPARE(source.takeReads(), QString::number(kBlock)); // dropped, read again
}

void TestRowBlocks::neverDropsABlockInUse_data()
{
    // Positions of rows, whereas the two lists after it hold block numbers.
    QTest::addColumn<QList<int>>("inUse");
    QTest::addColumn<QList<int>>("kept");    // blocks still held after the new one came in
    QTest::addColumn<QList<int>>("dropped"); // blocks read again

    // Position 5 lies in block 0, the oldest, so block 1 has to go in its place.
    QTest::newRow("the oldest in use: the next oldest goes")
        << QList<int>{5} << QList<int>{0, 2} << QList<int>{1};
    // The positions are in blocks 1 and 0, which makes block 2 the oldest that may go.
    QTest::newRow("two in use") << QList<int>{kBlock + 1, 2} << QList<int>{0, 1, 3} << QList<int>{2};
    QTest::newRow("nothing in use: the oldest goes")
        << QList<int>{-1, -1} << QList<int>{1} << QList<int>{0}; // no position holds no block
}

void TestRowBlocks::neverDropsABlockInUse()
{
    QFETCH(QList<int>, inUse);
    QFETCH(QList<int>, kept);
    QFETCH(QList<int>, dropped);
    QVERIFY(inUse.size() <= 2);

    const int full = int(RowBlocks::kCachedBlocks);
    Source source(kBlock * (full + 10));
    RowBlocks blocks(source.reader());
    askFor(blocks, source, blocksFrom(0, full - 1));
    source.takeReads();

    // A missing entry becomes -1, which protects no block; with only a and b passed on, a data row
    // can name at most two.
    const int a = inUse.value(0, -1);
    const int b = inUse.value(1, -1);
    // The second argument lists positions whose blocks must survive the read. The cache is full,
    // so this read has to drop one of the others.
    QVERIFY(blocks.rowAt(full * kBlock, {a, b}));
    QCOMPARE(source.takeReads(), QString::number(full * kBlock));
    for (int block : kept) {
        QVERIFY(blocks.rowAt(block * kBlock, {a, b, full * kBlock}));
        QCOMPARE(source.takeReads(), QString());
    }
    for (int block : dropped) {
        // Reading a dropped block again drops yet another, so this loop must come after the kept
        // ones. The new block is listed as in use too.
        QVERIFY(blocks.rowAt(block * kBlock, {a, b, full * kBlock}));
        QCOMPARE(source.takeReads(), QString::number(block * kBlock));
    }
}

void TestRowBlocks::cachedNeighbours_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("read");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // The nearest held row below first, and in the next column the nearest above last.
    QTest::addColumn<int>("before"); // position; -1 none
    QTest::addColumn<int>("after");

    QTest::newRow("nothing read") << 1000 << QList<int>{} << 64 << 95 << -1 << -1;
    QTest::newRow("only before") << 1000 << QList<int>{0} << 100 << 131 << 31 << -1;
    // Position 500 brings in rows 480 to 511, so the first of them is the nearest after the range.
    QTest::newRow("only after") << 1000 << QList<int>{500} << 100 << 131 << -1 << 480;
    QTest::newRow("both sides") << 1000 << QList<int>{0, 160} << 64 << 95 << 31 << 160;
    // Rows 0 to 63 and 96 to 159 are held, with 576 to 607 further off; the closest to 64 to 95
    // are 63 and 96.
    QTest::newRow("the nearest on each side")
        << 1000 << QList<int>{0, 32, 96, 128, 600} << 64 << 95 << 63 << 96;
    // Neighbours can come from the same block as the range itself: 10 - 1 and 20 + 1.
    QTest::newRow("inside a kept block") << 1000 << QList<int>{0} << 10 << 20 << 9 << 21;
    QTest::newRow("a short last block") << 40 << QList<int>{35} << 0 << 31 << -1 << 32;
    // The held rows 32 to 63 all lie within 20 to 70, which leaves none on either side.
    QTest::newRow("the range covers every kept row") << 1000 << QList<int>{32} << 20 << 70 << -1 << -1;
}

void TestRowBlocks::cachedNeighbours()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, read);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, before);
    QFETCH(int, after);

    Source source(rows);
    RowBlocks blocks(source.reader());
    askFor(blocks, source, read);
    // 7 is no expected answer in the data, so an anchor left untouched fails the check, also where
    // -1 is due.
    RowBlocks::Anchor foundBefore{7, 7}; // whatever was there is replaced
    RowBlocks::Anchor foundAfter{7, 7};
    blocks.cachedNeighbours(first, last, foundBefore, foundAfter);
    QCOMPARE(foundBefore.position, before);
    QCOMPARE(foundAfter.position, after);
    if (before >= 0)
        QCOMPARE(foundBefore.rowid, kRowidBase + before);
    if (after >= 0)
        QCOMPARE(foundAfter.rowid, kRowidBase + after);
}

void TestRowBlocks::allRowsCached_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("read");
    QTest::addColumn<int>("forgetFrom"); // -1: nothing forgotten
    QTest::addColumn<bool>("all");

    // Rows 0 to 95 are held, but each block was full, so the end has not been seen.
    QTest::newRow("the count unknown") << 100 << QList<int>{0, 32, 64} << -1 << false;
    QTest::newRow("every block read") << 40 << QList<int>{0, 32} << -1 << true;
    // The short block at 32 gives the count 40, yet rows 0 to 31 were never read.
    QTest::newRow("the end read, not the start") << 40 << QList<int>{35} << -1 << false;
    // The empty first block sets the count to 0, and then nothing is left to hold.
    QTest::newRow("no rows") << 0 << QList<int>{0} << -1 << true;
    QTest::newRow("the last block forgotten") << 40 << QList<int>{0, 32} << 32 << false;
    // Losing only the last row is enough, though the count itself stays known.
    QTest::newRow("a row at the end forgotten") << 40 << QList<int>{0, 32} << 39 << false;
}

void TestRowBlocks::allRowsCached()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, read);
    QFETCH(int, forgetFrom);
    QFETCH(bool, all);

    Source source(rows);
    RowBlocks blocks(source.reader());
    askFor(blocks, source, read);
    if (forgetFrom >= 0)
        blocks.forgetFrom(forgetFrom);
    QCOMPARE(blocks.allRowsCached(), all);
}

void TestRowBlocks::forgetting_data()
{
    QTest::addColumn<int>("forgetFrom"); // -1: forget everything
    QTest::addColumn<QString>("reads");  // asking for rows 0, 40 and 70 again
    QTest::addColumn<int>("count");      // right after forgetting
    QTest::addColumn<int>("rowsKnown");

    // 80 rows, all read: the count is known.
    QTest::newRow("from the middle of a block") << 40 << "32 64" << 80 << 80;
    // 64 starts a block, so the block at 32 stays whole; from 40 it has to be read again, since 40
    // lies inside it.
    QTest::newRow("from the start of a block") << 64 << "64" << 80 << 80;
    // All blocks go but the count stays, unlike in the next row, where forget() clears both.
    QTest::newRow("from the first row") << 0 << "0 32 64" << 80 << 80;
    QTest::newRow("everything, the count too") << -1 << "0 32 64" << -1 << 0;
}

void TestRowBlocks::forgetting()
{
    QFETCH(int, forgetFrom);
    QFETCH(QString, reads);
    QFETCH(int, count);
    QFETCH(int, rowsKnown);

    Source source(80);
    RowBlocks blocks(source.reader());
    // One row from each of the three blocks; the last holds 80 - 64 = 16 rows, which makes the
    // count known.
    askFor(blocks, source, {0, 40, 70});
    QCOMPARE(blocks.knownCount(), 80);
    source.takeReads();
    if (forgetFrom >= 0)
        blocks.forgetFrom(forgetFrom);
    else
        blocks.forget();
    // Checked before asking again, since reading the block at 64 would bring the count back.
    QCOMPARE(blocks.knownCount(), count);
    QCOMPARE(blocks.rowsKnown(), rowsKnown);
    askFor(blocks, source, {0, 40, 70});
    QCOMPARE(source.takeReads(), reads);
}

void TestRowBlocks::rowsKnownGrowsAsRead()
{
    Source source(100);
    RowBlocks blocks(source.reader());
    QCOMPARE(blocks.rowsKnown(), 0);
    askFor(blocks, source, {40});
    QCOMPARE(blocks.rowsKnown(), 64); // one past the highest row read
    askFor(blocks, source, {5});
    // Reading an earlier block must not lower the figure.
    QCOMPARE(blocks.rowsKnown(), 64);
    blocks.forgetFrom(50);
    // The count is still unknown here, so the figure falls to the position forgotten from; with a
    // known count it would stay.
    QCOMPARE(blocks.rowsKnown(), 50);
    blocks.setCount(99); // a count set is what is known from then on
    QCOMPARE(blocks.rowsKnown(), 99);
    // The source does have a row 99, but the count now set ends the rows before it. The read log
    // confirms that the source was not asked.
    QVERIFY(!blocks.rowAt(99));
    QCOMPARE(source.takeReads(), QStringLiteral("32 0"));
}

QTEST_GUILESS_MAIN(TestRowBlocks)
#include "tst_rowblocks.moc"
