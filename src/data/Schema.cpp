#include "Schema.h"

#include "Connection.h"
#include "DatabaseError.h"

#include <QFileInfo>

namespace Schema {

const QStringList &tableNames()
{
    static const QStringList names = {QStringLiteral("t_glifos"),     QStringLiteral("t_refo"),
                                      QStringLiteral("t_traduccion"), QStringLiteral("t_transcripcion"),
                                      QStringLiteral("t_attributes"), QStringLiteral("t_distinction"),
                                      QStringLiteral("t_usuarios"),   QStringLiteral("t_general")};
    return names;
}

const QStringList &createStatements()
{
    static const QStringList statements = {
        // The picture comes last: columns stored after a large value are read through its overflow pages.
        QStringLiteral("CREATE TABLE t_glifos (Id_glifo INTEGER NOT NULL UNIQUE, Kestrelund VARCHAR(255), "
                       "Th_num VARCHAR(100), Graph_glifo BLOB)"),
        QStringLiteral("CREATE TABLE t_refo (Id_glifo INTEGER, Des_refo VARCHAR(255))"),
        QStringLiteral("CREATE TABLE t_traduccion (Id_glifo INTEGER, Des_traduccion VARCHAR(255), "
                       "Num_traduccion INTEGER)"),
        QStringLiteral("CREATE TABLE t_transcripcion (Id_glifo INTEGER, Des_transcripcion VARCHAR(100))"),
        QStringLiteral(
            "CREATE TABLE t_attributes (Id_usuario INTEGER NOT NULL, Id_attribute INTEGER NOT NULL, "
            "Attribute VARCHAR(60), UNIQUE (Id_usuario, Id_attribute))"),
        QStringLiteral("CREATE TABLE t_distinction (Id_glifo INTEGER NOT NULL, Id_usuario INTEGER NOT NULL, "
                       "Id_attribute INTEGER NOT NULL, UNIQUE (Id_usuario, Id_attribute, Id_glifo))"),
        QStringLiteral("CREATE TABLE t_usuarios (Id_usuario INTEGER NOT NULL UNIQUE, Usuario VARCHAR(50))"),
        QStringLiteral(
            "CREATE TABLE t_general (Id_glifo INTEGER, Kestrelund VARCHAR(255), Th_num VARCHAR(100), "
            "Des_refo VARCHAR(255), Des_traduccion VARCHAR(255), Des_transcripcion VARCHAR(100))"),
        QStringLiteral("CREATE INDEX t_glifos_th_num ON t_glifos (Th_num)"),
        QStringLiteral("CREATE INDEX t_refo_glifo ON t_refo (Id_glifo)"),
        QStringLiteral("CREATE INDEX t_traduccion_glifo ON t_traduccion (Id_glifo)"),
        QStringLiteral("CREATE INDEX t_transcripcion_glifo ON t_transcripcion (Id_glifo)"),
        QStringLiteral("CREATE INDEX t_general_glifo ON t_general (Id_glifo)"),
        // A glyph's features under one set, in the set's order.
        QStringLiteral(
            "CREATE INDEX t_distinction_glifo ON t_distinction (Id_glifo, Id_usuario, Id_attribute)"),
        QStringLiteral("CREATE INDEX t_usuarios_name ON t_usuarios (Usuario)"),
    };
    return statements;
}

void createDictionary(const QString &filePath)
{
    if (QFileInfo::exists(filePath))
        throw DatabaseError(
            QStringLiteral("\"%1\" exists already; a new dictionary needs a new file").arg(filePath));
    Connection connection(QStringLiteral("schema"));
    connection.setDatabaseFile(filePath, Connection::FileMode::CreateNew);
    connection.open();
    Connection::Transaction transaction(connection);
    for (const QString &statement : createStatements())
        connection.exec(statement);
    transaction.commit();
    connection.close();
}

} // namespace Schema
