#include "Field.h"

#include "Dataset.h"
#include "ProgramError.h"

#include <limits>

Field::Field(Dataset &dataset, int index, FieldDef def)
    : m_dataset(dataset), m_index(index), m_def(std::move(def))
{
}

QString Field::objectName() const
{
    QString own;
    for (QChar c : m_def.name) {
        if (c.isLetterOrNumber() || c == QLatin1Char('_'))
            own += c;
    }
    return m_dataset.name() + own;
}

bool Field::isNull() const
{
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
    return FieldValue::toInteger(m_dataset.activeValue(m_index), m_def.name);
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

qint32 toInteger(const QVariant &value, const QString &fieldName)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (ok) {
        if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            throw ProgramError(
                QStringLiteral("%1 is out of range for the integer field '%2'").arg(number).arg(fieldName));
        return qint32(number);
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return 0;
    const qint32 parsed = text.toInt(&ok);
    if (!ok)
        throw ProgramError(
            QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, fieldName));
    return parsed;
}

} // namespace FieldValue
