#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Comma-separated values as RFC 4180 writes them: a field holding a comma, a quote or a line break is
// quoted, its quotes doubled; records end with CR LF.
namespace Csv {

QString field(const QString &value);
QString record(const QStringList &fields);
// The records as the UTF-8 bytes of a file.
QByteArray encoded(const QList<QStringList> &records);
// Writes the records as UTF-8; false, with the reason in error, when the file cannot be written whole.
bool write(const QString &file, const QList<QStringList> &records, QString *error);
// Writes bytes as the whole file, or nothing (the file is written beside and renamed over); false, with the
// reason in error, when it cannot be.
bool writeBytes(const QString &file, const QByteArray &bytes, QString *error);

// A record as read: its fields, the line of the file it begins on (from 1), and what is wrong with it.
struct Record
{
    // TextAfterQuote: something other than a comma or a line end follows a closing quote (it is kept, as
    // if it stood inside the quotes). OpenQuote: the file ends inside a quoted field.
    enum class Fault { None, TextAfterQuote, OpenQuote };

    int line = 0;
    QStringList fields;
    Fault fault = Fault::None;
};

// The records of the text: a quoted field may hold commas, doubled quotes and line breaks; outside quotes,
// CR LF, LF or a lone CR ends a record, and a quote inside an unquoted field is an ordinary character. A
// line end at the very end adds no record, an empty text has none, and a byte order mark at the start is
// no part of the first field. Lines are counted as an editor counts them, line breaks inside quoted fields
// included.
QList<Record> parse(QStringView text);

// A file read for its records.
struct ReadFile
{
    // CannotOpen: reason says why. NotUtf8: line holds the first line that is no UTF-8 text.
    enum class Fault { None, CannotOpen, NotUtf8 };

    QList<Record> records;
    Fault fault = Fault::None;
    int line = 0;
    QString reason;
};

// Reads the file as UTF-8 text and parses it.
ReadFile read(const QString &file);

} // namespace Csv
