/*
 * Holds a cursor over rows that are read on demand and cached in m_rows, and tells the attached
 * data sources when rows or position change. rowAt fetches a row through readRows; total counts
 * them all, which moveBy puts off until it runs past the end. m_current is the zero-based
 * position, or -1 with no rows; m_eof and m_bof say that a move or removal ran past an end, or
 * that there are no rows. Calculated fields are filled when a row is first read, and m_calcRow
 * then redirects the active-row methods to the row being computed.
 */
#include "Dataset.h"

#include "Connection.h"
#include "DataSource.h"
#include "DatabaseError.h"

#include <algorithm>
#include <climits>

Dataset::Dataset(Connection &connection, QString name)
    : m_connection(&connection), m_name(std::move(name)),
      m_rows([this](int first, int count) { return readRows(first, count); })
{
    m_connection->registerDataset(this);
}

Dataset::~Dataset()
{
    // A copy, because setDataset(nullptr) calls detach, which takes the source out of m_sources.
    const QList<DataSource *> sources = m_sources;
    for (DataSource *source : sources)
        source->setDataset(nullptr);
    if (m_connection)
        m_connection->unregisterDataset(this);
}

Connection &Dataset::connection() const
{
    if (!m_connection)
        fail(QStringLiteral("its connection is gone"));
    return *m_connection;
}

void Dataset::open()
{
    if (isOpen())
        return;
    if (!connection().isOpen())
        connection().open();
    forgetRows();
    bool empty = true;
    try {
        startReading();
        // Fetching the first row already here lets an error surface while the dataset is still
        // closed, with the reading undone.
        empty = rowAt(0) == nullptr;
    } catch (...) {
        forgetRows();
        stopReading();
        throw;
    }
    m_state = State::Browse;
    m_current = empty ? -1 : 0;
    m_eof = m_bof = empty;
    notifyDataChanged();
    if (!empty)
        fireAfterScroll();
}

void Dataset::close()
{
    if (!isOpen())
        return;
    m_state = State::Inactive;
    forgetRows();
    stopReading();
    m_insertRow = Row();
    m_current = -1;
    m_eof = m_bof = true;
    notifyDataChanged();
}

void Dataset::refresh()
{
    requireOpen();
    dropInsert(); // what was being inserted is never stored by a re-read
    // The position is kept, not the row. At position 7 of a result that shrinks to 5 rows,
    // rowAt(7) is null and the cursor goes to 4; an empty result that gained rows starts at 0; no
    // rows give -1 and both ends.
    const int keep = std::max(m_current, 0);
    forgetRows();
    startReading();
    if (rowAt(keep))
        m_current = keep;
    else
        m_current = total() - 1;
    m_eof = m_bof = m_current < 0;
    notifyDataChanged();
}

void Dataset::forgetRows()
{
    m_rows.forget();
    m_keys.forget();
}

void Dataset::forgetRowsFrom(int position)
{
    m_rows.forgetFrom(position);
    m_keys.forget();
}

Dataset::Row *Dataset::rowAt(int position)
{
    // Neither the current row nor the one being computed goes to make room.
    return m_rows.rowAt(position, {m_current, m_calcRow});
}

int Dataset::rowsKnown(int wanted)
{
    if (!isOpen())
        return 0;
    // With 20 rows known, 50 wanted and no count yet, the 50th row is tried at rowAt(49); only if
    // it is missing are the rows counted.
    if (wanted > m_rows.rowsKnown() && m_rows.knownCount() < 0 && !rowAt(wanted - 1))
        total(); // fewer rows than wanted: how many, then
    return m_rows.rowsKnown();
}

int Dataset::total()
{
    if (m_rows.knownCount() < 0) {
        holdRows();
        m_rows.setCount(countRows());
    }
    return m_rows.knownCount();
}

qint64 Dataset::rowidAt(int row)
{
    const Row *found = rowAt(row);
    if (!found)
        fail(QStringLiteral("there is no row %1").arg(row + 1));
    return found->rowid;
}

void Dataset::beginInsert()
{
    m_insertRow = Row();
    // One null value for each field, since setActiveValue writes by index.
    for (int f = 0; f < fieldCount(); ++f)
        m_insertRow.values.append(QVariant());
    m_state = State::Insert;
}

// The count is raised without counting again; if unknown, it stays so. Rows from position on have
// shifted by one and are read anew: inserting at 3 among 10 gives 11 and keeps rows 0 to 2.
void Dataset::endInsert(int position)
{
    if (m_rows.knownCount() >= 0)
        m_rows.setCount(m_rows.knownCount() + 1);
    forgetRowsFrom(position);
    m_current = position;
    m_eof = m_bof = false;
    m_insertRow = Row();
    m_state = State::Browse;
    notifyDataChanged();
}

void Dataset::dropInsert()
{
    if (m_state != State::Insert)
        return;
    m_insertRow = Row();
    m_state = State::Browse;
}

// Unless the last row went, m_current stays and now means the following row. With 5 rows, removing
// position 2 leaves the cursor at 2, on the former row 3; removing position 4 puts it at 3 with
// eof set.
void Dataset::removeCurrentRow()
{
    const int rows = total();
    const bool wasLast = m_current == rows - 1;
    const int remaining = rows - 1;
    forgetRowsFrom(m_current);
    m_rows.setCount(remaining);
    if (remaining == 0) {
        m_current = -1;
        m_eof = m_bof = true;
    } else if (wasLast) {
        m_current = remaining - 1;
        m_eof = true; // a read loop that deletes as it goes ends here
    }
    notifyDataChanged();
}

void Dataset::rowsRemoved(int remaining)
{
    forgetRows();
    m_rows.setCount(remaining);
    m_current = remaining - 1;
    m_eof = true;
    m_bof = remaining == 0;
    notifyDataChanged();
}

void Dataset::resultReplaced()
{
    forgetRows();
    if (m_current >= 0 && m_state != State::Inactive) {
        m_current = std::min(m_current, total() - 1);
        m_eof = m_bof = m_current < 0;
    }
    // Not at once: the call may come from a control that is painting.
    for (DataSource *source : std::as_const(m_sources)) {
        // The source is the context object, so a call still queued is dropped if the source is
        // destroyed.
        QMetaObject::invokeMethod(
            source, [source] { source->notifyDataChanged(); }, Qt::QueuedConnection);
    }
}

void Dataset::rowsReady()
{
    for (DataSource *source : std::as_const(m_sources)) {
        QMetaObject::invokeMethod(
            source, [source] { source->notifyRowsReady(); }, Qt::QueuedConnection);
    }
}

void Dataset::first()
{
    requireOpen();
    checkBrowseMode();
    fireBeforeScroll();
    const bool empty = rowAt(0) == nullptr;
    m_current = empty ? -1 : 0;
    m_eof = m_bof = empty;
    notifyScrolled();
    fireAfterScroll();
}

void Dataset::last()
{
    requireOpen();
    checkBrowseMode();
    fireBeforeScroll();
    m_current = total() - 1;
    m_eof = m_bof = m_current < 0;
    notifyScrolled();
    fireAfterScroll();
}

// eof is set by trying to pass the last row, not by reaching it, so a loop until eof handles that
// row too. On the last of 3 rows, moveBy(1) aims at 3, finds none and stays at 2 with eof set;
// from 1, moveBy(-3) aims at -2 and stops at 0 with bof set. beforeScroll fires even when no move
// follows.
void Dataset::moveBy(int distance)
{
    requireOpen();
    checkBrowseMode();
    fireBeforeScroll();
    if ((distance > 0 && !m_eof) || (distance < 0 && !m_bof)) {
        // In 64 bits, as position plus distance can exceed an int.
        const qint64 target = qint64(m_current) + distance;
        if (distance > 0) {
            m_bof = false;
            if (target <= INT_MAX && rowAt(int(target))) {
                m_eof = false;
                m_current = int(target);
            } else {
                m_eof = true;
                m_current = total() - 1;
            }
        } else {
            m_eof = false;
            m_bof = target < 0;
            m_current = int(std::max<qint64>(target, 0));
        }
        notifyScrolled();
        fireAfterScroll();
    }
}

bool Dataset::eof() const
{
    return !isOpen() || m_eof;
}

bool Dataset::bof() const
{
    return !isOpen() || m_bof;
}

bool Dataset::isEmpty()
{
    requireOpen();
    return rowAt(0) == nullptr;
}

int Dataset::recordCount()
{
    requireOpen();
    return total();
}

// Counted from 1; 0 while inserting or without rows. Inside the calculation handler it is the row
// being computed, wherever the cursor stands.
int Dataset::recNo() const
{
    if (m_calcRow >= 0)
        return m_calcRow + 1;
    if (m_state != State::Browse || m_current < 0)
        return 0;
    return m_current + 1;
}

bool Dataset::locate(const QString &fieldNames, const QVariantList &values, LocateOption option)
{
    requireOpen();
    fireBeforeScroll();
    checkBrowseMode();
    const QList<Field *> keyFields = this->keyFields(fieldNames, values.size(), QStringLiteral("locate on"));

    LocateKey key;
    key.values = values;
    key.partial = option == LocateOption::PartialKey;
    for (const Field *field : std::as_const(keyFields)) {
        key.fields.append(field->index());
        key.types.append(field->type());
        // Calculated values, and pictures, which a row may hold as a mere rowid, are not handed to
        // the engine; a key with such a field is searched row by row.
        key.shownOnly = key.shownOnly || field->isCalculated() || field->type() == FieldType::Picture;
    }
    holdRows(); // every row from one moment
    const LocateRows rows{[this](int first, int count) { return readRows(first, count); },
                          [this](int position) { return rowAt(position) != nullptr; },
                          [this](int position, int field) { return valueAt(position, field); }};
    const std::optional<int> found = key.shownOnly ? std::nullopt : findByEngine(key);
    // No value means the engine gave no answer and the rows are gone through; a negative one is a
    // completed search without a match.
    const int row = found ? *found : Locate::findRow(key, rows, cachesKeys() ? &m_keys : nullptr);
    if (row < 0)
        return false;
    m_current = row;
    m_eof = m_bof = false;
    notifyScrolled();
    fireAfterScroll();
    return true;
}

Field &Dataset::fieldByName(const QString &name)
{
    if (Field *field = findField(name))
        return *field;
    fail(QStringLiteral("Field '%1' not found").arg(name));
}

Field *Dataset::findField(const QString &name) const
{
    for (const auto &field : m_fields) {
        if (field->name().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

void Dataset::disableControls()
{
    ++m_disableCount;
}

void Dataset::enableControls()
{
    // Calls nest; only the one that brings the count to 0 notifies, once for all that was held
    // back. A surplus call does nothing.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0)
        notifyDataChanged();
}

// A row or field out of range gives a null value, not an error. While the handler is computing one
// row, others not computed yet stay so, and their calculated fields read as they are.
QVariant Dataset::valueAt(int row, int field)
{
    if (!isOpen() || field < 0 || field >= fieldCount())
        return QVariant();
    Row *found = rowAt(row);
    if (!found)
        return QVariant();
    if (m_fields[std::size_t(field)]->type() == FieldType::Picture)
        return pictureOf(*found, field);
    ensureCalculated(row);
    return found->values.value(field);
}

QByteArray Dataset::pictureAt(int row, int field)
{
    if (!isOpen() || field < 0 || field >= fieldCount())
        return QByteArray();
    Row *found = rowAt(row);
    return found ? pictureOf(*found, field) : QByteArray();
}

std::optional<StoredPicture> Dataset::storedPictureAt(int row, int field)
{
    if (!isOpen() || field < 0 || field >= fieldCount())
        return std::nullopt;
    const std::optional<PictureSource> &source = m_pictureSources.at(std::size_t(field));
    const Row *found = rowAt(row);
    if (!found || !source || found->values.value(field).isNull())
        return std::nullopt;
    const qint64 rowid = found->values.value(field).toLongLong();
    const qint64 length = connection().pictureLength(source->table, source->column, rowid);
    if (length <= 0)
        return std::nullopt;
    return StoredPicture{connection().databaseFile(), source->table, source->column, rowid, length};
}

void Dataset::attach(DataSource *source)
{
    if (!m_sources.contains(source))
        m_sources.append(source);
}

void Dataset::detach(DataSource *source)
{
    m_sources.removeAll(source);
}

std::pair<QString, qint64> Dataset::activeRowPlace()
{
    const QString table = tableOfRows();
    if (!table.isEmpty() && m_state == State::Browse) {
        if (const Row *row = activeRow())
            return {table, row->rowid};
    }
    return {m_name, recNo()};
}

// The row being computed comes first, then the one being inserted, then the current one. The first
// is returned without ensureCalculated, so a handler can read and write its own row.
Dataset::Row *Dataset::activeRow()
{
    if (m_calcRow >= 0)
        return rowAt(m_calcRow);
    if (m_state == State::Insert)
        return &m_insertRow;
    if (m_state == State::Browse && m_current >= 0) {
        ensureCalculated(m_current);
        return rowAt(m_current);
    }
    return nullptr;
}

QVariant Dataset::activeValue(int field)
{
    const Row *row = activeRow();
    return row ? row->values.value(field) : QVariant();
}

QByteArray Dataset::activePicture(int field)
{
    Row *row = activeRow();
    return row ? pictureOf(*row, field) : QByteArray();
}

void Dataset::setActiveValue(int field, const QVariant &value)
{
    const Field &target = *m_fields.at(std::size_t(field));
    if (m_calcRow >= 0) {
        if (!target.isCalculated())
            fail(QStringLiteral("Field '%1' cannot be modified while calculating fields").arg(target.name()));
        if (Row *row = rowAt(m_calcRow))
            row->values[field] = value;
        return;
    }
    if (m_state != State::Insert)
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    m_insertRow.values[field] = value;
}

void Dataset::ensureCalculated(int row)
{
    Row *target = rowAt(row);
    // The last test keeps a handler that reads fields from starting another calculation.
    if (!target || target->calculated || m_calcRow >= 0)
        return;
    if (!m_onCalcFields) {
        target->calculated = true;
        return;
    }
    // From here on recNo, activeRow and setActiveValue mean this row, which is how the handler
    // works on it without moving the cursor.
    m_calcRow = row;
    try {
        m_onCalcFields(*this);
    } catch (...) {
        m_calcRow = -1; // the row is computed again at its next read
        throw;
    }
    m_calcRow = -1;
    // The row's block is never dropped while it is being computed.
    if ((target = rowAt(row)))
        target->calculated = true;
}

QByteArray Dataset::pictureOf(Row &row, int field)
{
    const QVariant stored = row.values.value(field);
    if (stored.isNull())
        return QByteArray();
    const std::optional<PictureSource> &source = m_pictureSources.at(std::size_t(field));
    // Without a source, or in the row being inserted, the value is the picture's bytes; otherwise
    // it is the rowid to read them by.
    if (!source || &row == &m_insertRow)
        return stored.toByteArray();
    return connection().readPicture(source->table, source->column, stored.toLongLong());
}

void Dataset::fireBeforeScroll()
{
    if (m_beforeScroll)
        m_beforeScroll(*this);
}

void Dataset::fireAfterScroll()
{
    if (m_afterScroll)
        m_afterScroll(*this);
}

void Dataset::forgetConnection()
{
    m_connection = nullptr;
}

void Dataset::defineFields(const QList<FieldDef> &defs)
{
    // Destroys the earlier Field objects, so no pointer or reference to one may be kept across
    // this. m_pictureSources is resized with them, as both are indexed by field.
    m_fields.clear();
    m_pictureSources.assign(std::size_t(defs.size()), std::nullopt);
    for (int i = 0; i < defs.size(); ++i)
        m_fields.push_back(std::make_unique<Field>(*this, i, defs.at(i)));
}

void Dataset::setPictureSource(int field, PictureSource source)
{
    m_pictureSources.at(std::size_t(field)) = std::move(source);
}

void Dataset::clearPictureSources()
{
    m_pictureSources.assign(m_fields.size(), std::nullopt);
}

void Dataset::requireOpen() const
{
    if (!isOpen())
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// Names are separated by semicolons and may have spaces around them: 'Name; City' with one value
// fails with needs 2 values, got 1.
QList<Field *> Dataset::keyFields(const QString &fieldNames, qsizetype values, const QString &action)
{
    QList<Field *> fields;
    for (const QString &name : fieldNames.split(QLatin1Char(';')))
        fields.append(&fieldByName(name.trimmed()));
    if (fields.size() != values)
        fail(QStringLiteral("%1 '%2' needs %3 values, got %4")
                 .arg(action, fieldNames)
                 .arg(fields.size())
                 .arg(values));
    return fields;
}

void Dataset::fail(const QString &what) const
{
    // Never returns, which callers such as connection and rowidAt rely on: they go on to use what
    // they have just checked.
    throw ProgramError(m_name + QStringLiteral(": ") + what);
}

void Dataset::notifyDataChanged()
{
    if (controlsDisabled())
        return;
    for (DataSource *source : std::as_const(m_sources))
        source->notifyDataChanged();
}

void Dataset::notifyScrolled()
{
    // Not made up for as a scroll: enableControls sends dataChanged, after which controls show
    // everything anew.
    if (controlsDisabled())
        return;
    for (DataSource *source : std::as_const(m_sources))
        source->notifyScrolled();
}
