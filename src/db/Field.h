#pragma once

#include "ProgramError.h"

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

// A value of another kind where a number belongs (a text that is no whole number, a fraction, bytes), as a
// file written by another program may hold one. Names where it was met: the table, or the dataset when
// the row has no table of its own, the column and the row (the table's rowid, or the record number).
class ValueKindError : public ProgramError
{
public:
    ValueKindError(QString table, QString column, qint64 row, const QVariant &value);

    const QString &table() const { return m_table; }
    const QString &column() const { return m_column; }
    qint64 row() const { return m_row; }
    // The value as text, a long one cut.
    const QString &value() const { return m_value; }

private:
    QString m_table;
    QString m_column;
    qint64 m_row;
    QString m_value;
};

// Conversions shared by fields and by the views that read rows other than the current one.
namespace FieldValue {
QString toText(const QVariant &value);
// A missing value is 0; an integer, or a text holding one, is itself. A value of another kind is a
// ValueKindError naming table, column and row; one beyond 32 bits an error too.
qint32 toInteger(const QVariant &value, const QString &table, const QString &column, qint64 row);
qint32 toInteger(const QVariant &value, const QString &fieldName);
// A text longer than width characters (a value written by another program: our own stores cut or refuse
// it) as its first width characters and an ellipsis, so that no control lays out more than it was made
// for. A width of 0 leaves the text as it is.
QString cutToWidth(const QString &text, int width);
} // namespace FieldValue
