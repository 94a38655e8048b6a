#include "Dataset.h"

#include "Connection.h"
#include "DataSource.h"
#include "DatabaseError.h"

#include <algorithm>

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
    std::vector<Row> rows = fetchRows();
    m_rows = std::move(rows);
    m_state = State::Browse;
    m_current = m_rows.empty() ? -1 : 0;
    m_eof = m_bof = m_rows.empty();
    notifyDataChanged();
    if (!m_rows.empty())
        fireAfterScroll();
}

void Dataset::close()
{
    if (!isOpen())
        return;
    m_state = State::Inactive;
    m_rows.clear();
    m_insertRow = Row();
    m_current = -1;
    m_eof = m_bof = true;
    notifyDataChanged();
}

void Dataset::refresh()
{
    requireOpen();
    dropInsert(); // what was being inserted is never stored by a re-read
    const int keep = m_current;
    m_rows = fetchRows();
    m_current = m_rows.empty() ? -1 : std::min(std::max(keep, 0), int(m_rows.size()) - 1);
    m_eof = m_bof = m_rows.empty();
    notifyDataChanged();
}

void Dataset::beginInsert()
{
    m_insertRow = Row();
    for (int f = 0; f < fieldCount(); ++f)
        m_insertRow.values.append(QVariant());
    m_state = State::Insert;
}

void Dataset::endInsert(Row stored)
{
    auto at = std::upper_bound(m_rows.begin(), m_rows.end(), stored.rowid,
                               [](qint64 rowid, const Row &row) { return rowid < row.rowid; });
    at = m_rows.insert(at, std::move(stored));
    m_current = int(at - m_rows.begin());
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
    const bool wasLast = m_current == int(m_rows.size()) - 1;
    m_rows.erase(m_rows.begin() + m_current);
    if (m_rows.empty()) {
        m_current = -1;
        m_eof = m_bof = true;
    } else if (wasLast) {
        m_current = int(m_rows.size()) - 1;
        m_eof = true; // a read loop that deletes as it goes ends here
    }
    notifyDataChanged();
}

void Dataset::first()
{
    requireOpen();
    checkBrowseMode();
    fireBeforeScroll();
    m_current = m_rows.empty() ? -1 : 0;
    m_eof = m_bof = m_rows.empty();
    notifyScrolled();
    fireAfterScroll();
}

void Dataset::last()
{
    requireOpen();
    checkBrowseMode();
    fireBeforeScroll();
    m_current = int(m_rows.size()) - 1;
    m_eof = m_bof = m_rows.empty();
    notifyScrolled();
    fireAfterScroll();
}

void Dataset::moveBy(int distance)
{
    requireOpen();
    checkBrowseMode();
    fireBeforeScroll();
    if ((distance > 0 && !m_eof) || (distance < 0 && !m_bof)) {
        const int lastRow = int(m_rows.size()) - 1;
        const qint64 target = qint64(m_current) + distance;
        if (distance > 0) {
            m_bof = false;
            m_eof = target > lastRow;
            m_current = int(std::min<qint64>(target, lastRow));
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

bool Dataset::isEmpty() const
{
    requireOpen();
    return m_rows.empty();
}

int Dataset::recordCount() const
{
    requireOpen();
    return int(m_rows.size());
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

    const bool partial = option == LocateOption::PartialKey;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (matches(row, keyFields, values, partial)) {
            m_current = row;
            m_eof = m_bof = false;
            notifyScrolled();
            fireAfterScroll();
            return true;
        }
    }
    return false;
}

bool Dataset::matches(int row, const QList<Field *> &keyFields, const QVariantList &values, bool partial)
{
    for (int i = 0; i < keyFields.size(); ++i) {
        const Field &field = *keyFields.at(i);
        const QVariant stored = valueAt(row, field.index());
        const QVariant &wanted = values.at(i);
        const bool partialHere = partial && i == keyFields.size() - 1;
        if (field.type() == FieldType::Integer && !partialHere) {
            // A missing number equals only a missing value, not 0.
            if (stored.isNull() || wanted.isNull()) {
                if (stored.isNull() != wanted.isNull())
                    return false;
                continue;
            }
            bool ok = false;
            const qlonglong number = wanted.toLongLong(&ok);
            if (ok) {
                if (stored.toLongLong() != number)
                    return false;
                continue;
            }
        }
        const QString storedText = FieldValue::toText(stored);
        const QString wantedText = FieldValue::toText(wanted);
        if (partialHere ? !storedText.startsWith(wantedText, Qt::CaseSensitive)
                        : storedText.compare(wantedText, Qt::CaseSensitive) != 0)
            return false;
    }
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
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0)
        notifyDataChanged();
}

QVariant Dataset::valueAt(int row, int field)
{
    if (row < 0 || row >= int(m_rows.size()) || field < 0 || field >= fieldCount())
        return QVariant();
    if (m_fields[std::size_t(field)]->type() == FieldType::Picture)
        return pictureOf(m_rows[std::size_t(row)], field);
    ensureCalculated(row);
    return m_rows[std::size_t(row)].values.value(field);
}

QByteArray Dataset::pictureAt(int row, int field)
{
    if (row < 0 || row >= int(m_rows.size()) || field < 0 || field >= fieldCount())
        return QByteArray();
    return pictureOf(m_rows[std::size_t(row)], field);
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
        return &m_rows[std::size_t(m_calcRow)];
    if (m_state == State::Insert)
        return &m_insertRow;
    if (m_state == State::Browse && m_current >= 0) {
        ensureCalculated(m_current);
        return &m_rows[std::size_t(m_current)];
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
        m_rows[std::size_t(m_calcRow)].values[field] = value;
        return;
    }
    if (m_state != State::Insert)
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    m_insertRow.values[field] = value;
}

void Dataset::ensureCalculated(int row)
{
    Row &target = m_rows[std::size_t(row)];
    if (target.calculated || m_calcRow >= 0)
        return;
    if (!m_onCalcFields) {
        target.calculated = true;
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
    target.calculated = true;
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
    throw DatabaseError(m_name + QStringLiteral(": ") + what);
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
