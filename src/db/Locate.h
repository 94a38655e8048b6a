#pragma once

#include "Field.h"
#include "RowBlocks.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// What a locate looks for: one value for each key field (by its index in the row). Numbers compare as
// numbers, and a missing one equals only a missing value; everything else compares as case-sensitive text.
// With partial, the last field matches when its text begins with its value.
struct LocateKey
{
    QList<int> fields;
    QList<FieldType> types;
    QVariantList values;
    bool partial = false;
    // A key field has values only in rows the dataset has read (a calculated field or a picture).
    bool shownOnly = false;
};

// Where a locate reads the rows from.
struct LocateRows
{
    // Straight from the result, a slice at a time, kept nowhere.
    RowBlocks::Reader read;
    // Whether there is a row at a position, and its fields as the dataset shows them: for shownOnly keys.
    std::function<bool(int row)> exists;
    std::function<QVariant(int row, int field)> valueAt;
};

// The key fields' values of every row, kept until the rows are read again: for results that do not change
// while open.
class KeyColumns
{
public:
    // The first matching row, -1 when none; the values are read first unless kept for the same fields.
    int find(const LocateKey &key, const RowBlocks::Reader &read);
    void forget();
    // Whether the values of these fields are kept.
    bool holds(const QList<int> &fields) const { return m_read && m_fields == fields; }
    // Reads and keeps the fields' values of every row. A plain object: it may be filled on another thread
    // and handed over.
    void readAll(const QList<int> &fields, const RowBlocks::Reader &read);

private:
    struct Column
    {
        std::vector<QString> texts;
        std::vector<qint64> numbers;
        std::vector<char> kinds; // 0 missing, 1 present
        bool sorted = true;      // texts never decrease from row to row
    };

    QList<int> m_fields; // the fields of m_columns
    std::vector<Column> m_columns;
    bool m_read = false;
};

namespace Locate {

// Rows read at a time by a locate that reads every row.
constexpr int kScanRows = 4096;

// The first matching row in the rows' order, -1 when none. A shownOnly key walks the rows as the dataset
// shows them; otherwise the key columns are used when given, or every row is read in turn.
int findRow(const LocateKey &key, const LocateRows &rows, KeyColumns *keys);

// Whether one field's stored value matches the wanted one.
bool matchesValue(FieldType type, const QVariant &stored, const QVariant &wanted, bool partial);
// Whether a row matches the key; valueOf gives the row's value of a field by its index.
bool matches(const LocateKey &key, const std::function<QVariant(int field)> &valueOf);

} // namespace Locate
