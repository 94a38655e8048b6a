/*
 * Keeps the description of the dictionary's tables as one constant list and derives from it the
 * SQL for a new database, the lookups of tables and columns, and the checks made on an existing
 * file. The lists of names, statements and indexes are computed from it on first use and then
 * kept. createDictionary() runs the statements on a new file, while addMissingIndexes() and
 * foreignObjects() compare the sqlite_master of an open file with the same description.
 */
#include "Schema.h"

#include "Connection.h"
#include "ProgramError.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace Schema {

const QString DatabaseFileName = QStringLiteral("diccionario.sqlite");

namespace {

FieldDef integer(const char *name)
{
    return {QString::fromLatin1(name), FieldType::Integer, 0, false};
}

FieldDef text(const char *name, int width)
{
    return {QString::fromLatin1(name), FieldType::Text, width, false};
}

FieldDef picture(const char *name)
{
    return {QString::fromLatin1(name), FieldType::Picture, 0, false};
}

// The names are split at bare commas without trimming, so a space after a comma would become part
// of a column name, which would then no longer match its FieldDef.
Index index(const char *name, const char *columns)
{
    return {QString::fromLatin1(name), QString::fromLatin1(columns).split(QLatin1Char(','))};
}

// An empty column list is the sign for a table without a key: createTableStatement() then adds no
// NOT NULL or UNIQUE, and indexes() skips the key.
Index noKey()
{
    return {};
}

QString declaredType(const FieldDef &column)
{
    switch (column.type) {
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::Text:
        return QStringLiteral("VARCHAR(%1)").arg(column.width);
    case FieldType::Picture:
        break;
    }
    return QStringLiteral("BLOB");
}

QString createTableStatement(const Table &table)
{
    // Pictures last, for the reason given at t_glifos.
    QList<FieldDef> columns = table.columns;
    // The partition works on a copy and is stable, so the list in tables() keeps the Paradox order
    // and the other columns keep theirs: t_glifos becomes Id_glifo, Kestrelund, Th_num,
    // Graph_glifo.
    std::stable_partition(columns.begin(), columns.end(),
                          [](const FieldDef &column) { return column.type != FieldType::Picture; });
    QStringList parts;
    for (const FieldDef &column : std::as_const(columns)) {
        QString part = column.name + QLatin1Char(' ') + declaredType(column);
        if (table.key.columns.contains(column.name))
            part += QStringLiteral(" NOT NULL");
        // A key of one column is written on the column itself, as in Id_glifo INTEGER NOT NULL
        // UNIQUE. A key of several needs a clause of its own, since UNIQUE on the single columns
        // would forbid values that may repeat singly: t_attributes ends in UNIQUE (Id_usuario,
        // Id_attribute).
        if (table.key.columns == QStringList{column.name})
            part += QStringLiteral(" UNIQUE");
        parts.append(part);
    }
    if (table.key.columns.size() > 1)
        parts.append(QStringLiteral("UNIQUE (%1)").arg(table.key.columns.join(QStringLiteral(", "))));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, parts.join(QStringLiteral(", ")));
}

QString createIndexStatement(const IndexDef &index)
{
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(index.name, index.table, index.columns.join(QStringLiteral(", ")));
}

} // namespace

const QList<Table> &tables()
{
    // Built on the first call and kept until the program ends, which is why table() and column()
    // can hand out references into it. The order matters too: tableNames(), createStatements() and
    // indexes() follow it.
    static const QList<Table> all = {
        // In the database the picture comes last: columns stored after a large value are read through its
        // overflow pages.
        {QStringLiteral("t_glifos"),
         QStringLiteral("t_glifos.DB"),
         {integer("Id_glifo"), picture("Graph_glifo"), text("Kestrelund", 255), text("Th_num", 100)},
         index("t_glifos_glifo", "Id_glifo"),
         {index("t_glifos_th_num", "Th_num")}},
        {QStringLiteral("t_refo"),
         QStringLiteral("t_refo.DB"),
         {integer("Id_glifo"), text("Des_refo", 255)},
         noKey(),
         {index("t_refo_glifo", "Id_glifo")}},
        // The text indexes here and in t_transcripcion let the glyph list in translation or transcription
        // order start without sorting every row.
        {QStringLiteral("t_traduccion"),
         QStringLiteral("t_traduccion.DB"),
         {integer("Id_glifo"), text("Des_traduccion", 255), integer("Num_traduccion")},
         noKey(),
         {index("t_traduccion_glifo", "Id_glifo"), index("t_traduccion_text", "Des_traduccion")}},
        {QStringLiteral("t_transcripcion"),
         QStringLiteral("t_transcripcion.db"),
         {integer("Id_glifo"), text("Des_transcripcion", 100)},
         noKey(),
         {index("t_transcripcion_glifo", "Id_glifo"), index("t_transcripcion_text", "Des_transcripcion")}},
        {QStringLiteral("t_attributes"),
         QStringLiteral("t_attributes.db"),
         {integer("Id_usuario"), integer("Id_attribute"), text("Attribute", 60)},
         index("t_attributes_feature", "Id_usuario,Id_attribute"),
         {}},
        // The second index finds a glyph's features under one set, in the set's order.
        {QStringLiteral("t_distinction"),
         QStringLiteral("t_distinction.db"),
         {integer("Id_glifo"), integer("Id_usuario"), integer("Id_attribute")},
         index("t_distinction_feature", "Id_usuario,Id_attribute,Id_glifo"),
         {index("t_distinction_glifo", "Id_glifo,Id_usuario,Id_attribute")}},
        {QStringLiteral("t_usuarios"),
         QStringLiteral("t_usuarios.DB"),
         {integer("Id_usuario"), text("Usuario", 50)},
         index("t_usuarios_id", "Id_usuario"),
         {index("t_usuarios_name", "Usuario")}},
        {QStringLiteral("t_general"),
         QStringLiteral("t_general.db"),
         {integer("Id_glifo"), text("Kestrelund", 255), text("Th_num", 100), text("Des_refo", 255),
          text("Des_traduccion", 255), text("Des_transcripcion", 100)},
         noKey(),
         {index("t_general_glifo", "Id_glifo")}},
    };
    return all;
}

const Table &table(const QString &name)
{
    for (const Table &described : tables()) {
        if (described.name == name)
            return described;
    }
    // qFatal does not return, so a caller has no missing result to test for. The comparison above
    // is exact, case included.
    qFatal("The schema describes no table %s", qPrintable(name));
}

const FieldDef &column(const QString &tableName, const QString &name)
{
    for (const FieldDef &described : table(tableName).columns) {
        if (described.name == name)
            return described;
    }
    qFatal("The schema describes no column %s of %s", qPrintable(name), qPrintable(tableName));
}

const QStringList &tableNames()
{
    static const QStringList names = [] {
        QStringList all;
        for (const Table &table : tables())
            all.append(table.name);
        return all;
    }();
    return names;
}

const QStringList &createStatements()
{
    static const QStringList statements = [] {
        QStringList all;
        for (const Table &table : tables())
            all.append(createTableStatement(table));
        // Keys get no CREATE INDEX here, because SQLite builds an index of its own for a UNIQUE
        // constraint. The tables come first, as an index can only be created on a table that
        // exists.
        for (const Table &table : tables()) {
            for (const Index &index : table.indexes)
                all.append(createIndexStatement({index.name, table.name, index.columns}));
        }
        return all;
    }();
    return statements;
}

const QList<IndexDef> &indexes()
{
    static const QList<IndexDef> all = [] {
        QList<IndexDef> defs;
        for (const Table &table : tables()) {
            // Keys are listed here, unlike in createStatements(), because an existing file may
            // lack the constraint and with it the automatic index.
            if (!table.key.columns.isEmpty())
                defs.append({table.key.name, table.name, table.key.columns});
            for (const Index &index : table.indexes)
                defs.append({index.name, table.name, index.columns});
        }
        return defs;
    }();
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
        // A change of name starts the next index. The three rows of t_distinction_glifo thus end
        // as one list: id_glifo, id_usuario, id_attribute.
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
            // An index serves when it begins with the wanted columns. For a wanted (Id_glifo), a
            // present (Id_glifo, Des_refo) counts and (Des_refo, Id_glifo) does not. Testing the
            // size first keeps present.at(c) within range.
            covered = present.size() >= index.columns.size();
            for (qsizetype c = 0; covered && c < index.columns.size(); ++c)
                covered = present.at(c) == index.columns.at(c).toLower();
            if (covered)
                break;
        }
        // A name already in the file is passed over, because CREATE INDEX fails on the name of an
        // existing table or index. The pointers stay valid, as indexes() returns a list that is
        // never rebuilt.
        if (!covered && !names.contains(index.name.toLower()))
            missing.append(&index);
    }
    if (missing.isEmpty())
        return 0;
    Connection::Transaction transaction(connection);
    // These are plain indexes, also for a key, so rows that repeat a key's values do not make the
    // statement fail.
    for (const IndexDef *index : std::as_const(missing))
        connection.exec(createIndexStatement(*index));
    transaction.commit();
    return int(missing.size());
}

ForeignObjects foreignObjects(Connection &connection)
{
    ForeignObjects found;
    QHash<QString, QString> ours; // lower case -> as the schema spells it
    for (const QString &name : tableNames())
        ours.insert(name.toLower(), name);
    QSqlQuery objects = connection.exec(QStringLiteral(
        "SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') ORDER BY rowid"));
    QSet<QString> viewsOfOurs;
    while (objects.next()) {
        const QString name = objects.value(1).toString().toLower();
        // Three cases: a trigger, a view that stands in for a schema table, and any other view.
        // The first and last are counted; the second is kept by name and does not make any() true.
        if (objects.value(0).toString() == QLatin1String("trigger"))
            ++found.triggers;
        else if (ours.contains(name))
            viewsOfOurs.insert(name);
        else
            ++found.views;
    }
    for (const QString &name : tableNames()) {
        if (viewsOfOurs.contains(name.toLower()))
            found.tablesAsViews.append(name);
    }
    return found;
}

void createDictionary(const QString &filePath)
{
    if (QFileInfo::exists(filePath))
        throw ProgramError(
            QStringLiteral("\"%1\" exists already; a new dictionary needs a new file").arg(filePath));
    Connection connection(QStringLiteral("schema"));
    connection.setDatabaseFile(filePath, Connection::FileMode::CreateNew);
    connection.open();
    // One transaction spans all the statements: if one throws, commit() is not reached and no
    // partial schema is committed.
    Connection::Transaction transaction(connection);
    for (const QString &statement : createStatements())
        connection.exec(statement);
    transaction.commit();
    connection.close();
}

} // namespace Schema
