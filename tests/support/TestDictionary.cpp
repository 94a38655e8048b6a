/*
 * Creates a dictionary file in a temporary folder, lets a test fill it through chained calls and
 * reads the result back. The constructor makes the schema and opens the fixture's own connection;
 * the inserts and queries run over that connection until disconnect drops it. The row methods
 * return the fixture itself, so calls can be strung together, and insert the ids they are given.
 * bitmapOf stands apart and makes picture bytes that glyph can store.
 */
#include "TestDictionary.h"

#include "DatabaseError.h"
#include "FileSafety.h"
#include "Schema.h"

#include <QBuffer>
#include <QImage>
#include <QSqlQuery>

TestDictionary::TestDictionary()
{
    // The inserts need the tables, so the schema is in the file before the fixture's connection
    // opens it.
    Schema::createDictionary(file());
    m_connection = std::make_unique<Connection>(QStringLiteral("fixture"));
    m_connection->setDatabaseFile(file());
    m_connection->open();
}

// Members go in reverse order of declaration, so the connection is closed before the temporary
// folder with its file is removed.
TestDictionary::~TestDictionary() = default;

QString TestDictionary::file() const
{
    return m_dir.filePath(QStringLiteral("diccionario.sqlite"));
}

TestDictionary &TestDictionary::glyph(qint32 id, const QString &thNum, const QString &comment,
                                      const QByteArray &picture)
{
    // An empty picture is bound as a null of the byte array type, so the column gets NULL and not
    // a blob of length zero.
    exec(QStringLiteral(
             "INSERT INTO t_glifos (Id_glifo, Graph_glifo, Kestrelund, Th_num) VALUES (?, ?, ?, ?)"),
         {id, picture.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(picture), comment,
          thNum});
    return *this;
}

TestDictionary &TestDictionary::reference(qint32 glyph, const QString &text)
{
    exec(QStringLiteral("INSERT INTO t_refo (Id_glifo, Des_refo) VALUES (?, ?)"), {glyph, text});
    return *this;
}

TestDictionary &TestDictionary::transcription(qint32 glyph, const QString &text)
{
    exec(QStringLiteral("INSERT INTO t_transcripcion (Id_glifo, Des_transcripcion) VALUES (?, ?)"),
         {glyph, text});
    return *this;
}

TestDictionary &TestDictionary::translation(qint32 glyph, const QString &text, qint32 number)
{
    exec(QStringLiteral(
             "INSERT INTO t_traduccion (Id_glifo, Des_traduccion, Num_traduccion) VALUES (?, ?, ?)"),
         {glyph, text, number});
    return *this;
}

TestDictionary &TestDictionary::entry(qint32 id, const QString &thNum, const QString &reference,
                                      const QString &transcription, const QString &translation,
                                      const QString &comment)
{
    // The glyph row goes in first, as the other three carry its id. this-> is needed because the
    // parameters hide the methods of the same name. The translation gets the default number 1.
    glyph(id, thNum, comment);
    this->reference(id, reference);
    this->transcription(id, transcription);
    return this->translation(id, translation);
}

TestDictionary &TestDictionary::general(qint32 glyph, const QString &thNum, const QString &reference,
                                        const QString &transcription, const QString &translation,
                                        const QString &comment)
{
    // The values follow the column order of the statement, not the parameter order: the
    // translation is bound before the transcription. No row is written to the other tables.
    exec(QStringLiteral("INSERT INTO t_general (Id_glifo, Kestrelund, Th_num, Des_refo, Des_traduccion, "
                        "Des_transcripcion) VALUES (?, ?, ?, ?, ?, ?)"),
         {glyph, comment, thNum, reference, translation, transcription});
    return *this;
}

TestDictionary &TestDictionary::featureSet(qint32 id, const QString &name)
{
    exec(QStringLiteral("INSERT INTO t_usuarios (Id_usuario, Usuario) VALUES (?, ?)"), {id, name});
    return *this;
}

TestDictionary &TestDictionary::feature(qint32 set, qint32 id, const QString &text)
{
    exec(QStringLiteral("INSERT INTO t_attributes (Id_usuario, Id_attribute, Attribute) VALUES (?, ?, ?)"),
         {set, id, text});
    return *this;
}

TestDictionary &TestDictionary::distinction(qint32 glyph, qint32 set, qint32 feature)
{
    exec(QStringLiteral("INSERT INTO t_distinction (Id_glifo, Id_usuario, Id_attribute) VALUES (?, ?, ?)"),
         {glyph, set, feature});
    return *this;
}

void TestDictionary::exec(const QString &sql, const QVariantList &values)
{
    // Matches in any letter case and after leading blanks, but only when the two words open the
    // statement: "create trigger x" counts, "CREATE TEMP TRIGGER x" does not. The allowance is
    // given before the trigger exists.
    if (sql.trimmed().startsWith(QLatin1String("CREATE TRIGGER"), Qt::CaseInsensitive))
        allowOwnTriggers(file());
    m_connection->exec(sql, values);
}

void TestDictionary::execAsAnotherProgram(const QString &sql, const QVariantList &values)
{
    m_connection->exec(sql, values);
}

QVariant TestDictionary::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = m_connection->exec(sql, values);
    // Reads the first column of the first row only. Without a row the result is an invalid
    // QVariant, which also reads as null.
    return query.next() ? query.value(0) : QVariant();
}

QList<qint32> TestDictionary::distinctionsOf(qint32 glyph, qint32 set)
{
    QSqlQuery query =
        m_connection->exec(QStringLiteral("SELECT Id_attribute FROM t_distinction WHERE Id_glifo = ? "
                                          "AND Id_usuario = ? ORDER BY Id_attribute"),
                           {glyph, set});
    QList<qint32> features;
    while (query.next())
        features.append(query.value(0).toInt());
    return features;
}

void TestDictionary::disconnect()
{
    // The pointer is null from here on, so the row methods, exec and the reading methods must not
    // be called on this fixture again.
    m_connection.reset();
}

QByteArray bitmapOf(const QColor &colour, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, since a buffer has no file suffix to tell it from.
    image.save(&buffer, "BMP");
    return bytes;
}
