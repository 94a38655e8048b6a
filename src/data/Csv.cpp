#include "Csv.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace Csv {

QString field(const QString &value)
{
    const bool quoted = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
                        value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
    if (!quoted)
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString record(const QStringList &fields)
{
    QStringList parts;
    parts.reserve(fields.size());
    for (const QString &value : fields)
        parts.append(field(value));
    return parts.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QByteArray encoded(const QList<QStringList> &records)
{
    QByteArray bytes;
    for (const QStringList &fields : records)
        bytes += record(fields).toUtf8();
    return bytes;
}

bool write(const QString &file, const QList<QStringList> &records, QString *error)
{
    return writeBytes(file, encoded(records), error);
}

bool writeBytes(const QString &file, const QByteArray &bytes, QString *error)
{
    // Written beside and renamed over, so that a failed write leaves no half file.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    out.write(bytes);
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

QList<Record> parse(QStringView text)
{
    if (text.startsWith(QChar(0xfeff)))
        text = text.mid(1);
    QList<Record> records;
    const qsizetype size = text.size();
    qsizetype i = 0;
    int line = 1;
    // Past a line break: CR LF counts as one, a lone CR or LF as one.
    const auto skipBreak = [&] {
        if (text.at(i) == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        ++i;
        ++line;
    };
    const auto isBreak = [&](qsizetype at) {
        return text.at(at) == QLatin1Char('\n') || text.at(at) == QLatin1Char('\r');
    };
    while (i < size) {
        Record record;
        record.line = line;
        bool recordEnds = false;
        while (!recordEnds) {
            QString value;
            if (i < size && text.at(i) == QLatin1Char('"')) {
                ++i;
                bool closed = false;
                while (i < size) {
                    const QChar c = text.at(i);
                    if (c == QLatin1Char('"')) {
                        if (i + 1 < size && text.at(i + 1) == QLatin1Char('"')) {
                            value += c;
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (isBreak(i)) {
                        // Kept as written, CR LF included; only the count of lines sees one break.
                        const qsizetype from = i;
                        skipBreak();
                        value += text.mid(from, i - from);
                        continue;
                    }
                    value += c;
                    ++i;
                }
                if (!closed) {
                    record.fault = Record::Fault::OpenQuote;
                } else {
                    // Whatever stands between the closing quote and the next comma or line end.
                    const qsizetype from = i;
                    while (i < size && text.at(i) != QLatin1Char(',') && !isBreak(i))
                        ++i;
                    if (i > from) {
                        value += text.mid(from, i - from);
                        if (record.fault == Record::Fault::None)
                            record.fault = Record::Fault::TextAfterQuote;
                    }
                }
            } else {
                const qsizetype from = i;
                while (i < size && text.at(i) != QLatin1Char(',') && !isBreak(i))
                    ++i;
                value = text.mid(from, i - from).toString();
            }
            record.fields.append(value);
            if (i >= size) {
                recordEnds = true;
            } else if (text.at(i) == QLatin1Char(',')) {
                ++i;
            } else {
                skipBreak();
                recordEnds = true;
            }
        }
        records.append(record);
    }
    return records;
}

ReadFile read(const QString &file)
{
    ReadFile result;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        result.fault = ReadFile::Fault::CannotOpen;
        result.reason = in.errorString();
        return result;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        result.fault = ReadFile::Fault::CannotOpen;
        result.reason = in.errorString();
        return result;
    }
    // Decoded a line at a time, so that a byte that is no UTF-8 is found on its line: no UTF-8 sequence
    // holds the byte of a line feed, so each line is whole and one cut short is an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text;
    text.reserve(bytes.size());
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        end = end < 0 ? bytes.size() : end + 1;
        const QString part = decoder.decode(QByteArrayView(bytes.constData() + from, end - from));
        if (decoder.hasError()) {
            result.fault = ReadFile::Fault::NotUtf8;
            // The line the bad byte is on, counted as parse counts lines.
            int line = 1;
            for (qsizetype c = 0; c < text.size(); ++c) {
                if (text.at(c) == QLatin1Char('\n') ||
                    (text.at(c) == QLatin1Char('\r') &&
                     (c + 1 >= text.size() || text.at(c + 1) != QLatin1Char('\n'))))
                    ++line;
            }
            result.line = line;
            return result;
        }
        text += part;
        from = end;
    }
    result.records = parse(text);
    return result;
}

} // namespace Csv
