/*
 * Finds the first row that matches a key, as a zero-based position or -1. findRow chooses among
 * three ways: walking the rows the dataset shows, searching key columns kept in memory, or
 * scanning slices that are thrown away. matchesValue sets the rule for one field, and
 * KeyColumns::find applies the same rule to its kept texts and numbers without calling it, so a
 * change to one belongs in the other too.
 */
#include "Locate.h"

#include <algorithm>

namespace {

// Only the last key field can be partial. An empty key gives -1 on the right, which no index
// equals.
bool partialAt(const LocateKey &key, qsizetype i)
{
    return key.partial && i == key.fields.size() - 1;
}

// Every row in turn, a large slice at a time, keeping none of them.
int scan(const LocateKey &key, const RowBlocks::Reader &read)
{
    for (int first = 0;; first += Locate::kScanRows) {
        const std::vector<RowBlocks::Row> rows = read(first, Locate::kScanRows);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (Locate::matches(key, [&](int field) { return rows[r].values.value(field); }))
                return first + int(r);
        }
        // A short slice marks the end. With exactly 8192 rows the third read comes back empty and
        // ends the loop.
        if (int(rows.size()) < Locate::kScanRows)
            return -1;
    }
}

} // namespace

namespace Locate {

int findRow(const LocateKey &key, const LocateRows &rows, KeyColumns *keys)
{
    // Comes before the kept columns, since those are filled from rows.read, which has no values
    // for such a key.
    if (key.shownOnly) {
        // Calculated values exist only for rows that were read: read them one by one.
        for (int row = 0; rows.exists(row); ++row) {
            if (matches(key, [&](int field) { return rows.valueAt(row, field); }))
                return row;
        }
        return -1;
    }
    if (keys)
        return keys->find(key, rows.read);
    return scan(key, rows.read);
}

bool matchesValue(FieldType type, const QVariant &stored, const QVariant &wanted, bool partial)
{
    // A wanted value that converts is compared as a number, so the text "007" finds 7; one that
    // does not convert falls through to the text comparison, as does a partial integer.
    if (type == FieldType::Integer && !partial) {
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

bool matches(const LocateKey &key, const std::function<QVariant(int field)> &valueOf)
{
    // Fields, types and values run in parallel and must be equally long. valueOf is not called for
    // fields after the first mismatch.
    for (qsizetype i = 0; i < key.fields.size(); ++i) {
        if (!matchesValue(key.types.at(i), valueOf(key.fields.at(i)), key.values.at(i), partialAt(key, i)))
            return false;
    }
    return true;
}

} // namespace Locate

void KeyColumns::forget()
{
    m_columns.clear();
    m_fields.clear();
    m_read = false;
}

void KeyColumns::readAll(const QList<int> &fields, const RowBlocks::Reader &read)
{
    m_columns.assign(std::size_t(fields.size()), Column());
    m_fields = fields;
    // Set again only after the last slice: a reader that throws leaves holds() false, and the
    // half-filled columns are not used.
    m_read = false;
    for (int first = 0;; first += Locate::kScanRows) {
        const std::vector<RowBlocks::Row> rows = read(first, Locate::kScanRows);
        for (const RowBlocks::Row &row : rows) {
            for (qsizetype i = 0; i < fields.size(); ++i) {
                Column &column = m_columns[std::size_t(i)];
                const QVariant value = row.values.value(fields.at(i));
                QString text = FieldValue::toText(value);
                // One step down clears the flag for good: "a", "c", "b" leaves it false, and find
                // then searches row by row.
                if (column.sorted && !column.texts.empty())
                    column.sorted = column.texts.back().compare(text, Qt::CaseSensitive) <= 0;
                column.texts.push_back(std::move(text));
                // A missing number is stored as 0 too; kinds tells the two apart.
                column.numbers.push_back(value.toLongLong());
                column.kinds.push_back(value.isNull() ? 0 : 1);
            }
        }
        if (int(rows.size()) < Locate::kScanRows)
            break;
    }
    m_read = true;
}

int KeyColumns::find(const LocateKey &key, const RowBlocks::Reader &read)
{
    if (!holds(key.fields))
        readAll(key.fields, read);
    const std::size_t rows = m_columns.empty() ? 0 : m_columns.front().kinds.size();
    const int fields = int(key.fields.size());
    if (fields == 1 && key.partial) {
        // The quick search: the first text that begins with the value. In a list ordered by that text the
        // texts that begin with it follow one another from the first one not below it (a missing text
        // begins with nothing, not even with the empty text).
        const QString wanted = FieldValue::toText(key.values.front());
        const std::vector<QString> &texts = m_columns.front().texts;
        if (m_columns.front().sorted && !wanted.isEmpty()) {
            // With "Ab", "Ba", "Bc" and the wanted "B", the first text not below it is "Ba", so
            // the answer is 1; for "C" the search ends past the list and gives -1.
            const auto at =
                std::lower_bound(texts.begin(), texts.end(), wanted, [](const QString &a, const QString &b) {
                    return a.compare(b, Qt::CaseSensitive) < 0;
                });
            return at != texts.end() && at->startsWith(wanted, Qt::CaseSensitive) ? int(at - texts.begin())
                                                                                  : -1;
        }
        for (std::size_t row = 0; row < rows; ++row) {
            if (texts[row].startsWith(wanted, Qt::CaseSensitive))
                return int(row);
        }
        return -1;
    }
    QList<QString> wantedTexts;
    for (const QVariant &value : key.values)
        wantedTexts.append(FieldValue::toText(value));
    for (std::size_t row = 0; row < rows; ++row) {
        bool all = true;
        for (int i = 0; all && i < fields; ++i) {
            const Column &column = m_columns[std::size_t(i)];
            const QVariant &wanted = key.values.at(i);
            const bool partialHere = partialAt(key, i);
            if (key.types.at(i) == FieldType::Integer && !partialHere) {
                const char kind = column.kinds[row];
                if (kind == 0 || wanted.isNull()) {
                    // True only when both are missing, so a stored gap does not match a wanted 0.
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
