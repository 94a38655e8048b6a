/*
 * Turns the values of a dataset's active row into text, numbers or bytes, and writes them back in
 * the form the field's type calls for. A field keeps no value of its own: each read or write goes
 * through the dataset, so its result changes as the cursor moves. Picture columns take a separate
 * path, because the row may hold only a rowid in place of the bytes. The number conversion knows
 * nothing of rows, so a value of the wrong kind is thrown without its place, and the field throws
 * it again with table and row filled in.
 */
#include "Field.h"

#include "Dataset.h"
#include "ProgramError.h"

#include <cmath>
#include <limits>

namespace {

// Enough to recognise the value; a long one is cut.
constexpr int kValueShown = 40;

QString valueText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(%1 bytes)").arg(value.toByteArray().size());
    return FieldValue::cutToWidth(value.toString(), kValueShown);
}

} // namespace

// The base class is built before the members, so the message still reads table and column before
// they are moved from.
ValueKindError::ValueKindError(QString table, QString column, qint64 row, const QVariant &value)
    : ProgramError(QStringLiteral("Row %1 of %2 holds \"%3\" in %4, where a number belongs")
                       .arg(row)
                       .arg(table.isEmpty() ? QStringLiteral("?") : table, valueText(value), column)),
      m_table(std::move(table)), m_column(std::move(column)), m_row(row), m_value(valueText(value))
{
}

Field::Field(Dataset &dataset, int index, FieldDef def)
    : m_dataset(dataset), m_index(index), m_def(std::move(def))
{
}

QString Field::objectName() const
{
    QString own;
    // Other characters are dropped, so field "Unit price" of dataset Q gives QUnitprice; two names
    // differing only in such characters give the same result.
    for (QChar c : m_def.name) {
        if (c.isLetterOrNumber() || c == QLatin1Char('_'))
            own += c;
    }
    return m_dataset.name() + own;
}

bool Field::isNull() const
{
    // The row's own value could be a rowid, which is not null even when the picture is empty, so
    // the bytes themselves decide.
    if (m_def.type == FieldType::Picture)
        return asBytes().isEmpty();
    return m_dataset.activeValue(m_index).isNull();
}

QString Field::asString() const
{
    if (m_def.type == FieldType::Picture)
        return QString::fromLatin1(asBytes());
    return FieldValue::toText(m_dataset.activeValue(m_index));
}

qint32 Field::asInteger() const
{
    const QVariant value = m_dataset.activeValue(m_index);
    try {
        return FieldValue::toInteger(value, m_def.name);
    } catch (const ValueKindError &) {
        // The place is looked up only after a failure. An out-of-range number is a plain
        // ProgramError and passes by this catch.
        const auto [table, row] = m_dataset.activeRowPlace();
        throw ValueKindError(table, m_def.name, row, value);
    }
}

QByteArray Field::asBytes() const
{
    if (m_def.type == FieldType::Picture)
        return m_dataset.activePicture(m_index);
    return m_dataset.activeValue(m_index).toByteArray();
}

QVariant Field::value() const
{
    if (m_def.type == FieldType::Picture)
        return asBytes();
    return m_dataset.activeValue(m_index);
}

void Field::setAsString(const QString &text)
{
    switch (m_def.type) {
    case FieldType::Integer: {
        bool ok = false;
        // Blank text stores null. "12x" is refused, and so is "3000000000", since toInt also fails
        // beyond 32 bits.
        const qint32 number = text.trimmed().toInt(&ok);
        if (!ok && !text.trimmed().isEmpty())
            throw ProgramError(
                QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, m_def.name));
        m_dataset.setActiveValue(m_index, ok ? QVariant(number) : QVariant());
        break;
    }
    case FieldType::Text:
        m_dataset.setActiveValue(m_index, m_def.width > 0 ? text.left(m_def.width) : text);
        break;
    case FieldType::Picture:
        m_dataset.setActiveValue(m_index, text.toLatin1());
        break;
    }
}

void Field::setAsInteger(qint32 value)
{
    // Going through the text setter applies the field's width: 123 in a field of width 2 is stored
    // as "12".
    if (m_def.type == FieldType::Text)
        setAsString(QString::number(value));
    else
        m_dataset.setActiveValue(m_index, value);
}

void Field::setAsBytes(const QByteArray &bytes)
{
    m_dataset.setActiveValue(m_index, bytes);
}

namespace FieldValue {

QString toText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    return value.toString();
}

qint32 toInteger(const QVariant &value, const QString &table, const QString &column, qint64 row)
{
    if (value.isNull())
        return 0;
    qint64 number = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        number = value.toLongLong();
        break;
    case QMetaType::ULongLong:
        // Tested before converting, as a larger value would turn negative as a signed one and be
        // reported wrongly.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            throw ProgramError(QStringLiteral("%1 is out of range for the integer field '%2'")
                                   .arg(value.toULongLong())
                                   .arg(column));
        number = value.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double real = value.toDouble();
        // The bound lies just below 2^63, keeping the cast defined. 3.0 passes, 2.5 does not; 3e9
        // passes here and fails the 32-bit test below.
        if (!std::isfinite(real) || std::trunc(real) != real || std::abs(real) > 9.2e18)
            throw ValueKindError(table, column, row, value);
        number = qint64(real);
        break;
    }
    case QMetaType::QString: {
        // Another tool may declare the column as text; a whole number stored so is still one.
        bool ok = false;
        // Empty text that is not null is an error here, unlike null, which gives 0.
        number = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw ValueKindError(table, column, row, value);
        break;
    }
    default: // bytes, or anything else no number
        throw ValueKindError(table, column, row, value);
    }
    if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        throw ProgramError(
            QStringLiteral("%1 is out of range for the integer field '%2'").arg(number).arg(column));
    return qint32(number);
}

qint32 toInteger(const QVariant &value, const QString &fieldName)
{
    // The empty table and row 0 are placeholders that Field::asInteger replaces.
    return toInteger(value, QString(), fieldName, 0);
}

QString cutToWidth(const QString &text, int width)
{
    if (width <= 0 || text.size() <= width)
        return text;
    // With width 5, "abcdefg" becomes "abcde" and the ellipsis, so a cut text can be one character
    // longer than width.
    qsizetype kept = width;
    if (text.at(kept - 1).isHighSurrogate())
        --kept; // never half a character
    return text.left(kept) + QChar(0x2026);
}

} // namespace FieldValue
