#include "Schema.h"

#include "Connection.h"
#include "ProgramError.h"
#include "SqlText.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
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
    // What the file holds, read in two statements: every object's name, and every index's columns.
    QSet<QString> tables;
    QSet<QString> names;
    QSqlQuery objects = connection.exec(QStringLiteral("SELECT type, name FROM sqlite_master"));
    while (objects.next()) {
        const QString name = objects.value(1).toString().toLower();
        names.insert(name);
        if (objects.value(0).toString() == QLatin1String("table"))
            tables.insert(name);
    }
    QHash<QString, QList<QStringList>> indexesOf; // by table; each index's columns in order
    QSqlQuery columns = connection.exec(
        QStringLiteral("SELECT m.tbl_name, m.name, i.name FROM sqlite_master AS m, "
                       "pragma_index_info(m.name) AS i WHERE m.type = 'index' ORDER BY m.name, i.seqno"));
    QString previous;
    while (columns.next()) {
        QList<QStringList> &onTable = indexesOf[columns.value(0).toString().toLower()];
        const QString index = columns.value(1).toString();
        if (onTable.isEmpty() || index != previous)
            onTable.append(QStringList());
        onTable.last().append(columns.value(2).toString().toLower());
        previous = index;
    }

    QList<const IndexDef *> missing;
    for (const IndexDef &index : indexes()) {
        const QString table = index.table.toLower();
        if (!tables.contains(table))
            continue;
        bool covered = false;
        for (const QStringList &present : std::as_const(indexesOf[table])) {
            covered = present.size() >= index.columns.size();
            for (qsizetype c = 0; covered && c < index.columns.size(); ++c)
                covered = present.at(c) == index.columns.at(c).toLower();
            if (covered)
                break;
        }
        if (!covered && !names.contains(index.name.toLower()))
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
        throw ProgramError(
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
