#include "Schema.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "SqlText.h"

#include <QFileInfo>
#include <QSqlQuery>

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
        // The glyph list in translation or transcription order starts without sorting every row.
        QStringLiteral("CREATE INDEX t_traduccion_text ON t_traduccion (Des_traduccion)"),
        QStringLiteral("CREATE INDEX t_transcripcion_text ON t_transcripcion (Des_transcripcion)"),
        QStringLiteral("CREATE INDEX t_general_glifo ON t_general (Id_glifo)"),
        // A glyph's features under one set, in the set's order.
        QStringLiteral(
            "CREATE INDEX t_distinction_glifo ON t_distinction (Id_glifo, Id_usuario, Id_attribute)"),
        QStringLiteral("CREATE INDEX t_usuarios_name ON t_usuarios (Usuario)"),
    };
    return statements;
}

const QList<IndexDef> &indexes()
{
    const auto def = [](const char *name, const char *table, const char *columns) {
        return IndexDef{QString::fromLatin1(name), QString::fromLatin1(table),
                        QString::fromLatin1(columns).split(QLatin1Char(','))};
    };
    static const QList<IndexDef> all = {
        def("t_glifos_glifo", "t_glifos", "Id_glifo"),
        def("t_glifos_th_num", "t_glifos", "Th_num"),
        def("t_refo_glifo", "t_refo", "Id_glifo"),
        def("t_traduccion_glifo", "t_traduccion", "Id_glifo"),
        def("t_transcripcion_glifo", "t_transcripcion", "Id_glifo"),
        def("t_traduccion_text", "t_traduccion", "Des_traduccion"),
        def("t_transcripcion_text", "t_transcripcion", "Des_transcripcion"),
        def("t_general_glifo", "t_general", "Id_glifo"),
        def("t_attributes_feature", "t_attributes", "Id_usuario,Id_attribute"),
        def("t_distinction_feature", "t_distinction", "Id_usuario,Id_attribute,Id_glifo"),
        def("t_distinction_glifo", "t_distinction", "Id_glifo,Id_usuario,Id_attribute"),
        def("t_usuarios_id", "t_usuarios", "Id_usuario"),
        def("t_usuarios_name", "t_usuarios", "Usuario"),
    };
    return all;
}

int addMissingIndexes(Connection &connection)
{
    QList<const IndexDef *> missing;
    for (const IndexDef &index : indexes()) {
        QSqlQuery table = connection.exec(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
            {index.table});
        if (!table.next())
            continue;
        bool covered = false;
        QSqlQuery list =
            connection.exec(QStringLiteral("SELECT name FROM pragma_index_list(?)"), {index.table});
        while (!covered && list.next()) {
            QSqlQuery info = connection.exec(
                QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {list.value(0)});
            QStringList columns;
            while (info.next())
                columns.append(info.value(0).toString().toLower());
            covered = columns.size() >= index.columns.size();
            for (qsizetype c = 0; covered && c < index.columns.size(); ++c)
                covered = columns.at(c) == index.columns.at(c).toLower();
        }
        QSqlQuery named = connection.exec(
            QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ? COLLATE NOCASE"), {index.name});
        if (!covered && !named.next())
            missing.append(&index);
    }
    if (missing.isEmpty())
        return 0;
    Connection::Transaction transaction(connection);
    for (const IndexDef *index : std::as_const(missing)) {
        QStringList columns;
        for (const QString &column : index->columns)
            columns.append(SqlText::quoted(column));
        connection.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                            .arg(SqlText::quoted(index->name), SqlText::quoted(index->table),
                                 columns.join(QLatin1Char(','))));
    }
    transaction.commit();
    return int(missing.size());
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
