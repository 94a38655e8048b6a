#pragma once

#include "Field.h"
#include "Locate.h"
#include "RowBlocks.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Connection;
class DataSource;

enum class LocateOption { None = 0, PartialKey = 1 };

// Where a row's picture is stored, for a reader on another thread: the database file, the table, the column
// and the row, with the picture's length in bytes.
struct StoredPicture
{
    QString file;
    QString table;
    QString column;
    qint64 rowid = 0;
    qint64 length = 0;
    bool operator==(const StoredPicture &) const = default;
};

// A cursor over rows, with the scroll events callers rely on:
//  - open positions on the first row and fires after-scroll once when there are rows; close fires nothing;
//  - first and last fire before-scroll, move, then after-scroll;
//  - next (prior) fires before-scroll, then moves and fires after-scroll unless end-of-data
//    (beginning-of-data) was already set; next from the last row sets end-of-data and stays there;
//  - locate fires before-scroll always and after-scroll only when it found a row.
// End-of-data is true after next has passed the last row, and on an empty dataset; any other move
// clears it. Rows are read from the engine when they are needed, a block at a time, and only a few blocks
// are kept; the record count comes from the engine. Calculated fields are computed each time a row is
// read, with the record number of that row.
class Dataset
{
public:
    using Handler = std::function<void(Dataset &)>;

    Dataset(Connection &connection, QString name);
    virtual ~Dataset();
    Dataset(const Dataset &) = delete;
    Dataset &operator=(const Dataset &) = delete;

    const QString &name() const { return m_name; }
    Connection &connection() const;

    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    // Reads the rows again and keeps the cursor's position; fires no event.
    void refresh();

    void first();
    void last();
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    void moveBy(int distance);
    bool eof() const;
    bool bof() const;
    bool isEmpty();
    int recordCount();
    // 1-based position of the active row; inside the calculated-fields event, of the row being computed.
    int recNo() const;

    // fieldNames are joined by ";", one value each. Finds the first matching row in the dataset's order;
    // case-sensitive; with PartialKey the last field matches when its text begins with its value.
    bool locate(const QString &fieldNames, const QVariantList &values,
                LocateOption option = LocateOption::None);

    // An unknown name is an error that names it.
    Field &fieldByName(const QString &name);
    Field *findField(const QString &name) const;
    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int index) const { return *m_fields.at(std::size_t(index)); }

    // Bound controls stop following the cursor until as many enables as disables; events still fire.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    void setBeforeScroll(Handler handler) { m_beforeScroll = std::move(handler); }
    void setAfterScroll(Handler handler) { m_afterScroll = std::move(handler); }
    void setOnCalcFields(Handler handler) { m_onCalcFields = std::move(handler); }

    // For bound views, which show rows without counting them all: how many rows there are as far as
    // read, after reading up to wanted rows; all of them once the end has been read.
    int rowsKnown(int wanted);
    bool allRowsKnown() const { return m_rows.knownCount() >= 0; }
    // For bound views: whether the count, far rows and a locate would now wait for work still going on in
    // the background; the data sources say rowsReady once they no longer would.
    bool rowsPending() const { return isOpen() && backgroundPending(); }
    // For bound views: any row by its 0-based position, without moving the cursor.
    int currentRow() const { return m_current; }
    QVariant valueAt(int row, int field);
    // Whether valueAt reads that row from memory, asking nothing of the engine.
    bool rowInMemory(int row) const { return isOpen() && m_rows.holds(row); }
    QByteArray pictureAt(int row, int field);
    // Where that picture is stored, asking the engine for its length only; none when the row has no
    // picture there, when the picture travels with the row, or when it is longer than the connection reads.
    std::optional<StoredPicture> storedPictureAt(int row, int field);

    void attach(DataSource *source);
    void detach(DataSource *source);

protected:
    using Row = RowBlocks::Row;

    // Where a picture column's bytes are read from when they are not carried in the row: the row's value
    // is then the rowid of the row in that table.
    struct PictureSource
    {
        QString table;
        QString column;
    };

    // The rows read so far, for a reader that goes on from the nearest one.
    const RowBlocks &rowBlocks() const { return m_rows; }
    bool hasConnection() const { return m_connection != nullptr; }

    void defineFields(const QList<FieldDef> &defs);
    void setPictureSource(int field, PictureSource source);
    void clearPictureSources();
    bool hasFields() const { return !m_fields.empty(); }
    void requireOpen() const;
    [[noreturn]] void fail(const QString &what) const;
    // The fields named by fieldNames, joined by ";"; an error unless there is one value for each.
    QList<Field *> keyFields(const QString &fieldNames, qsizetype values, const QString &action);

    // A new row of nulls that fields write until it is stored or dropped.
    void beginInsert();
    bool inserting() const { return m_state == State::Insert; }
    const Row &insertRow() const { return m_insertRow; }
    // Ends the insert: the stored row is at position and becomes the current row.
    void endInsert(int position);
    // Ends the insert without keeping the row.
    void dropInsert();
    qint64 rowidAt(int row);
    // The following row becomes current; after the last row, the previous one, at end-of-data.
    void removeCurrentRow();
    // Rows went elsewhere than at the cursor, leaving remaining: the last row becomes current, at
    // end-of-data.
    void rowsRemoved(int remaining);
    // The rows are now another program's: every row read is forgotten, the cursor keeps its position
    // where it can, and bound controls show everything anew once the current call is done.
    void resultReplaced();
    // The key values a locate keeps, and the ones read elsewhere for it.
    const KeyColumns &keyColumns() const { return m_keys; }
    void keepKeyColumns(KeyColumns keys) { m_keys = std::move(keys); }
    // The background work rowsPending waits for is done; bound controls hear it once the current call is.
    void rowsReady();

private:
    friend class Connection;
    friend class Field;

    enum class State { Inactive, Browse, Insert };

    // Starts reading the rows (on open and on a re-read); defines the fields the first time.
    virtual void startReading() = 0;
    // The rows at positions first .. first + count - 1, fewer only at the end of the rows.
    virtual std::vector<Row> readRows(int first, int count) = 0;
    // How many rows there are, asked of the engine.
    virtual int countRows() = 0;
    virtual void stopReading() {}
    // Called before the rows are counted or all read: keep them as they are now.
    virtual void holdRows() {}
    virtual void checkBrowseMode() {}
    // Whether locate may keep the key fields' values of every row until the rows are read again: for
    // results that do not change while open, not for tables.
    virtual bool cachesKeys() const { return false; }
    virtual bool backgroundPending() const { return false; }
    // The first row matching the key, -1 when none, found by the engine without reading every row; nothing
    // when it cannot be found so.
    virtual std::optional<int> findByEngine(const LocateKey &) { return std::nullopt; }

    // Called by the connection after it rolled back: rows read before may differ from what is stored.
    virtual void afterRollback() {}
    // Called by the connection before a table is written: rows still to be read could differ.
    virtual void beforeWrite(const QString &) {}
    // The connection is going away before the dataset.
    void forgetConnection();

    // The active row's values, for Field.
    QVariant activeValue(int field);
    // Where the active row comes from, for an error that names it: the table and the row's rowid, or the
    // dataset and the record number when the rows are no table's own.
    std::pair<QString, qint64> activeRowPlace();
    // The table whose stored rows the dataset's rows are; none for a query.
    virtual QString tableOfRows() const { return {}; }
    QByteArray activePicture(int field);
    void setActiveValue(int field, const QVariant &value);

    // The row at a position, read when it is not cached; null beyond the last row.
    Row *rowAt(int position);
    int total();
    void forgetRows();
    void forgetRowsFrom(int position);

    Row *activeRow();
    void ensureCalculated(int row);
    QByteArray pictureOf(Row &row, int field);
    void fireBeforeScroll();
    void fireAfterScroll();
    void notifyDataChanged();
    void notifyScrolled();

    Connection *m_connection;
    QString m_name;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<std::optional<PictureSource>> m_pictureSources;
    RowBlocks m_rows;
    KeyColumns m_keys;
    int m_current = -1;
    State m_state = State::Inactive;
    Row m_insertRow;
    bool m_eof = true;
    bool m_bof = true;
    int m_calcRow = -1;
    int m_disableCount = 0;
    Handler m_beforeScroll;
    Handler m_afterScroll;
    Handler m_onCalcFields;
    QList<DataSource *> m_sources;
};
