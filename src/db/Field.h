#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class Dataset;

enum class FieldType { Integer, Text, Picture };

// How a dataset's field is declared: queries declare theirs, tables take theirs from the schema.
struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int width = 0; // characters, for text; 0 = unlimited
    bool calculated = false;
};

// A column of a dataset, read and written on the dataset's active row at the moment of use.
class Field
{
public:
    Field(Dataset &dataset, int index, FieldDef def);

    const QString &name() const { return m_def.name; }
    FieldType type() const { return m_def.type; }
    int width() const { return m_def.width; }
    bool isCalculated() const { return m_def.calculated; }
    int index() const { return m_index; }
    Dataset &dataset() const { return m_dataset; }
    // The dataset's name and the field's, as one identifier: QueryDMTh_num, QueryDMNo.
    QString objectName() const;

    bool isNull() const;
    // A missing value reads as "" or 0.
    QString asString() const;
    qint32 asInteger() const;
    QByteArray asBytes() const;
    QVariant value() const;

    // Text longer than the field's width is cut to the width.
    void setAsString(const QString &text);
    void setAsInteger(qint32 value);
    void setAsBytes(const QByteArray &bytes);

private:
    Dataset &m_dataset;
    int m_index;
    FieldDef m_def;
};

// Conversions shared by fields and by the views that read rows other than the current one.
namespace FieldValue {
QString toText(const QVariant &value);
qint32 toInteger(const QVariant &value, const QString &fieldName);
} // namespace FieldValue
