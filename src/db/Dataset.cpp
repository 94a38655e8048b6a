#include "Dataset.h"

#include "Connection.h"
#include "DataSource.h"
#include "DatabaseError.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int kBlockRows = 32;
constexpr std::size_t kCachedBlocks = 64;
constexpr int kScanRows = 4096; // rows read at a time by a locate that reads every row
} // namespace

Dataset::Dataset(Connection &connection, QString name) : m_connection(&connection), m_name(std::move(name))
{
    m_connection->registerDataset(this);
}

Dataset::~Dataset()
{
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
    m_blocks.clear();
    m_count = -1;
    m_rowsSeen = 0;
    m_keyColumns.clear();
    m_keyFields.clear();
    m_keysRead = false;
}

void Dataset::forgetRowsFrom(int position)
{
    m_rowsSeen = std::min(m_rowsSeen, position);
    m_blocks.erase(m_blocks.lower_bound(position / kBlockRows), m_blocks.end());
    m_keyColumns.clear();
    m_keyFields.clear();
    m_keysRead = false;
}

Dataset::Row *Dataset::rowAt(int position)
{
    if (position < 0 || (m_count >= 0 && position >= m_count))
        return nullptr;
    const int block = position / kBlockRows;
    auto found = m_blocks.find(block);
    if (found == m_blocks.end()) {
        std::vector<Row> rows = readRows(block * kBlockRows, kBlockRows);
        // A short block ends the rows; an empty one says so only at the start.
        if (int(rows.size()) < kBlockRows && (!rows.empty() || block == 0))
            m_count = block * kBlockRows + int(rows.size());
        if (rows.empty())
            return nullptr;
        while (m_blocks.size() >= kCachedBlocks) {
            auto oldest = m_blocks.end();
            for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
                const bool inUse = it->first == m_current / kBlockRows ||
                                   (m_calcRow >= 0 && it->first == m_calcRow / kBlockRows);
                if (!inUse && (oldest == m_blocks.end() || it->second.lastUse < oldest->second.lastUse))
                    oldest = it;
            }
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

void Dataset::cachedNeighbours(int first, int last, Anchor &before, Anchor &after) const
{
    before = Anchor();
    after = Anchor();
    for (const auto &[block, cached] : m_blocks) {
        if (cached.rows.empty())
            continue;
        const int start = block * kBlockRows;
        const int end = start + int(cached.rows.size()) - 1;
        if (start < first) {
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

int Dataset::rowsKnown(int wanted)
{
    if (!isOpen())
        return 0;
    if (wanted > m_rowsSeen && m_count < 0 && !rowAt(wanted - 1))
        total(); // fewer rows than wanted: how many, then
    return m_count >= 0 ? m_count : m_rowsSeen;
}

bool Dataset::allRowsCached() const
{
    if (m_count < 0)
        return false;
    for (int block = 0; block * kBlockRows < m_count; ++block) {
        if (!m_blocks.contains(block))
            return false;
    }
    return true;
}

int Dataset::total()
{
    if (m_count < 0) {
        holdRows();
        m_count = countRows();
    }
    return m_count;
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
    for (int f = 0; f < fieldCount(); ++f)
        m_insertRow.values.append(QVariant());
    m_state = State::Insert;
}

void Dataset::endInsert(int position)
{
    if (m_count >= 0)
        ++m_count;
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

void Dataset::removeCurrentRow()
{
    const int rows = total();
    const bool wasLast = m_current == rows - 1;
    forgetRowsFrom(m_current);
    m_count = rows - 1;
    if (m_count == 0) {
        m_current = -1;
        m_eof = m_bof = true;
    } else if (wasLast) {
        m_current = m_count - 1;
        m_eof = true; // a read loop that deletes as it goes ends here
    }
    notifyDataChanged();
}

void Dataset::rowsRemoved(int remaining)
{
    forgetRows();
    m_count = remaining;
    m_rowsSeen = remaining;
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
        QMetaObject::invokeMethod(
            source, [source] { source->notifyDataChanged(); }, Qt::QueuedConnection);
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

void Dataset::moveBy(int distance)
{
    requireOpen();
    checkBrowseMode();
    fireBeforeScroll();
    if ((distance > 0 && !m_eof) || (distance < 0 && !m_bof)) {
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
    QList<Field *> keyFields;
    for (const QString &name : fieldNames.split(QLatin1Char(';')))
        keyFields.append(&fieldByName(name.trimmed()));
    if (keyFields.size() != values.size())
        fail(QStringLiteral("locate on '%1' needs %2 values, got %3")
                 .arg(fieldNames)
                 .arg(keyFields.size())
                 .arg(values.size()));

    const int row = findRow(keyFields, values, option == LocateOption::PartialKey);
    if (row < 0)
        return false;
    m_current = row;
    m_eof = m_bof = false;
    notifyScrolled();
    fireAfterScroll();
    return true;
}

int Dataset::findRow(const QList<Field *> &keyFields, const QVariantList &values, bool partial)
{
    holdRows(); // every row from one moment
    bool calculated = false;
    for (const Field *field : keyFields)
        calculated = calculated || field->isCalculated() || field->type() == FieldType::Picture;
    if (calculated) {
        // Calculated values exist only for rows that were read: read them one by one.
        for (int row = 0; rowAt(row); ++row) {
            if (matches(row, keyFields, values, partial))
                return row;
        }
        return -1;
    }

    if (const std::vector<KeyColumn> *columns = cachesKeys() ? keyColumns(keyFields) : nullptr) {
        const std::size_t rows = columns->empty() ? 0 : columns->front().kinds.size();
        const int fields = int(keyFields.size());
        if (fields == 1 && partial) {
            // The quick search: the first text that begins with the value. In a list ordered by that text
            // the texts that begin with it follow one another from the first one not below it (a missing
            // text begins with nothing, not even with the empty text).
            const QString wanted = FieldValue::toText(values.front());
            const std::vector<QString> &texts = columns->front().texts;
            if (columns->front().sorted && !wanted.isEmpty()) {
                const auto at = std::lower_bound(
                    texts.begin(), texts.end(), wanted,
                    [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseSensitive) < 0; });
                return at != texts.end() && at->startsWith(wanted, Qt::CaseSensitive)
                           ? int(at - texts.begin())
                           : -1;
            }
            for (std::size_t row = 0; row < rows; ++row) {
                if (texts[row].startsWith(wanted, Qt::CaseSensitive))
                    return int(row);
            }
            return -1;
        }
        QList<QString> wantedTexts;
        for (const QVariant &value : values)
            wantedTexts.append(FieldValue::toText(value));
        for (std::size_t row = 0; row < rows; ++row) {
            bool all = true;
            for (int i = 0; all && i < fields; ++i) {
                const KeyColumn &column = (*columns)[std::size_t(i)];
                const QVariant &wanted = values.at(i);
                const bool partialHere = partial && i == fields - 1;
                if (keyFields.at(i)->type() == FieldType::Integer && !partialHere) {
                    const char kind = column.kinds[row];
                    if (kind == 0 || wanted.isNull()) {
                        all = (kind == 0) == wanted.isNull();
                        continue;
                    }
                    bool ok = false;
                    const qlonglong number = wanted.toLongLong(&ok);
                    if (ok) {
                        all = column.numbers[row] == number;
                        continue;
                    }
                }
                const QString &stored = column.texts[row];
                all = partialHere ? stored.startsWith(wantedTexts.at(i), Qt::CaseSensitive)
                                  : stored.compare(wantedTexts.at(i), Qt::CaseSensitive) == 0;
            }
            if (all)
                return int(row);
        }
        return -1;
    }

    // Every row in turn, a large slice at a time, keeping none of them.
    for (int first = 0;; first += kScanRows) {
        const std::vector<Row> rows = readRows(first, kScanRows);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            bool all = true;
            for (int i = 0; all && i < keyFields.size(); ++i) {
                const Field &field = *keyFields.at(i);
                all = matchesValue(field, rows[r].values.value(field.index()), values.at(i),
                                   partial && i == keyFields.size() - 1);
            }
            if (all)
                return first + int(r);
        }
        if (int(rows.size()) < kScanRows)
            return -1;
    }
}

const std::vector<Dataset::KeyColumn> *Dataset::keyColumns(const QList<Field *> &keyFields)
{
    QList<int> indexes;
    for (const Field *field : keyFields)
        indexes.append(field->index());
    if (m_keysRead && m_keyFields == indexes)
        return &m_keyColumns;
    m_keyColumns.assign(std::size_t(indexes.size()), KeyColumn());
    m_keyFields = indexes;
    m_keysRead = false;
    for (int first = 0;; first += kScanRows) {
        const std::vector<Row> rows = readRows(first, kScanRows);
        for (const Row &row : rows) {
            for (int i = 0; i < indexes.size(); ++i) {
                KeyColumn &column = m_keyColumns[std::size_t(i)];
                const QVariant value = row.values.value(indexes.at(i));
                QString text = FieldValue::toText(value);
                if (column.sorted && !column.texts.empty())
                    column.sorted = column.texts.back().compare(text, Qt::CaseSensitive) <= 0;
                column.texts.push_back(std::move(text));
                column.numbers.push_back(value.toLongLong());
                column.kinds.push_back(value.isNull() ? 0 : 1);
            }
        }
        if (int(rows.size()) < kScanRows)
            break;
    }
    m_keysRead = true;
    return &m_keyColumns;
}

bool Dataset::matches(int row, const QList<Field *> &keyFields, const QVariantList &values, bool partial)
{
    for (int i = 0; i < keyFields.size(); ++i) {
        const Field &field = *keyFields.at(i);
        if (!matchesValue(field, valueAt(row, field.index()), values.at(i),
                          partial && i == keyFields.size() - 1))
            return false;
    }
    return true;
}

bool Dataset::matchesValue(const Field &field, const QVariant &stored, const QVariant &wanted, bool partial)
{
    if (field.type() == FieldType::Integer && !partial) {
        // A missing number equals only a missing value, not 0.
        if (stored.isNull() || wanted.isNull())
            return stored.isNull() == wanted.isNull();
        bool ok = false;
        const qlonglong number = wanted.toLongLong(&ok);
        if (ok)
            return stored.toLongLong() == number;
    }
    const QString storedText = FieldValue::toText(stored);
    const QString wantedText = FieldValue::toText(wanted);
    return partial ? storedText.startsWith(wantedText, Qt::CaseSensitive)
                   : storedText.compare(wantedText, Qt::CaseSensitive) == 0;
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
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0)
        notifyDataChanged();
}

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

void Dataset::attach(DataSource *source)
{
    if (!m_sources.contains(source))
        m_sources.append(source);
}

void Dataset::detach(DataSource *source)
{
    m_sources.removeAll(source);
}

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
    if (!target || target->calculated || m_calcRow >= 0)
        return;
    if (!m_onCalcFields) {
        target->calculated = true;
        return;
    }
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

void Dataset::fail(const QString &what) const
{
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
    if (controlsDisabled())
        return;
    for (DataSource *source : std::as_const(m_sources))
        source->notifyScrolled();
}
