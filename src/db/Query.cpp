/*
 * Runs a select and serves its rows by position while the dataset is open. prepare rewrites and
 * compiles the text, and execute binds, runs it and maps fields to result columns. readRows takes
 * the rows from the best source at hand: a small result held in memory, a copied table, the first
 * rows straight from the statement, or a window stepped through again while a background copy is
 * being made. The version numbers from othersCommits tell whether rows from two reads may stand
 * together. A finished copy is not taken up inside a transaction.
 */
#include "Query.h"

#include "BackgroundRead.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "PictureColumns.h"
#include "SqlText.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

Query::Query(Connection &connection, const QString &name) : Dataset(connection, name) {}

Query::~Query()
{
    // The copy's signal and timer call back into this object, so the background read must go
    // before the members do.
    dropCopy();
}

void Query::declareFields(const QList<FieldDef> &defs)
{
    close();
    m_declared = defs;
    defineFields(defs);
}

void Query::clearSql()
{
    m_lines.clear();
    textChanged();
}

void Query::addSql(const QString &line)
{
    m_lines.append(line);
    textChanged();
}

void Query::setSql(const QStringList &lines)
{
    m_lines = lines;
    textChanged();
}

// Closes the query and drops what was compiled from the old text, so the next start prepares
// again. Parameter values are left alone.
void Query::textChanged()
{
    close();
    m_prepared = false;
    m_compiled.reset();
}

void Query::setParam(const QString &name, const QVariant &value)
{
    // Accepted with or without the colon and kept with it, the form bindValues looks up. Values
    // are read at each run of the statement, and an open query may run it again for later rows, so
    // set them before opening.
    m_params.insert(name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name, value);
}

void Query::reopen(const QStringList &lines)
{
    close();
    setSql(lines);
    prepare();
    open();
}

void Query::prepare()
{
    if (m_lines.isEmpty())
        fail(QStringLiteral("No SQL statement available"));
    if (!connection().isOpen())
        connection().open();

    // Only declared pictures can be replaced by rowids; without declared fields the text keeps its
    // picture columns and the bytes come with the rows.
    QStringList pictureFields;
    for (const FieldDef &def : std::as_const(m_declared)) {
        if (def.type == FieldType::Picture && !def.calculated)
            pictureFields.append(def.name);
    }
    const PictureColumnPlan plan = planPictureColumns(
        sqlText(), pictureFields, [this](const QString &table) { return connection().tableColumns(table); });

    // Compiled once here, so that a rejected text fails now; the first run uses it.
    std::optional<QSqlQuery> compiled = statementFor(plan.sql, false);
    if (!compiled) {
        QSqlQuery check(connection().database());
        check.prepare(plan.sql);
        throw engineError(check.lastError(), connection().databaseFile());
    }
    m_compiled = std::move(compiled);
    m_placeholders = SqlText::bindable(plan.sql).names;
    m_executedSql = plan.sql;
    // Every name in the text goes in, columns and aliases too. beforeWrite may therefore hold rows
    // without need, but does not miss a table the select names.
    m_tablesRead.clear();
    for (const SqlText::Token &token : SqlText::tokenize(plan.sql)) {
        if (token.isName())
            m_tablesRead.insert(token.text.toLower());
    }

    clearPictureSources();
    for (int i = 0; i < m_declared.size(); ++i) {
        const auto source = plan.sources.constFind(m_declared.at(i).name.toLower());
        if (source != plan.sources.constEnd())
            setPictureSource(i, {source->table, source->column});
    }
    // Reached only when nothing above threw, so a text that failed after a change is prepared
    // again at the next start.
    m_prepared = true;
}

// Gives none when the engine rejects the text; a missing parameter value throws instead. With bind
// false the caller must bind before running it, as execute does with the statement from prepare.
std::optional<QSqlQuery> Query::statementFor(const QString &sql, bool bind) const
{
    const SqlText::BindableText text = SqlText::bindable(sql);
    QSqlQuery query(connection().database());
    query.setForwardOnly(true);
    if (!query.prepare(text.sql))
        return std::nullopt;
    if (bind)
        bindValues(query, text.names);
    return query;
}

void Query::bindValues(QSqlQuery &query, const QStringList &names) const
{
    // Values stay set across changes of the text; a placeholder without one is an error, not NULL.
    for (const QString &name : names) {
        const auto value = m_params.constFind(name);
        if (value == m_params.constEnd())
            fail(QStringLiteral("No value for the parameter '%1'").arg(name.mid(1)));
        // Bound by position, so names must follow the order of the placeholders in the text.
        query.addBindValue(*value);
    }
}

void Query::execute()
{
    m_statement.reset();
    // The statement compiled by prepare serves one run; later runs, such as those of readWindow,
    // compile the text again.
    std::optional<QSqlQuery> prepared = std::exchange(m_compiled, std::nullopt);
    if (prepared)
        bindValues(*prepared, m_placeholders);
    else
        prepared = statementFor(m_executedSql);
    if (!prepared) {
        QSqlQuery check(connection().database());
        check.prepare(SqlText::bindable(m_executedSql).sql);
        throw engineError(check.lastError(), connection().databaseFile());
    }
    QSqlQuery &query = *prepared;
    if (!query.exec())
        throw engineError(query.lastError(), connection().databaseFile());

    // Result names, made unique: a later column with a name already used gets _1, _2 ...
    const QSqlRecord record = query.record();
    // Three columns called id become id, id_1 and id_2: for the third, id_1 is found taken and the
    // suffix goes on to 2. The comparison ignores case, as the lookup of declared fields below
    // does.
    QStringList names;
    for (int c = 0; c < record.count(); ++c) {
        const QString base = record.fieldName(c);
        QString name = base;
        for (int suffix = 1; names.contains(name, Qt::CaseInsensitive); ++suffix)
            name = base + QLatin1Char('_') + QString::number(suffix);
        names.append(name);
    }

    // Field index to result column, with -1 for a calculated field, which stepRows and
    // readSnapshot fill with an empty value.
    QList<int> columnOf;
    if (m_declared.isEmpty()) {
        QList<FieldDef> defs;
        for (int c = 0; c < record.count(); ++c) {
            const QMetaType type = record.field(c).metaType();
            FieldType kind = FieldType::Text;
            if (type.id() == QMetaType::QByteArray)
                kind = FieldType::Picture;
            else if (type.id() == QMetaType::Int || type.id() == QMetaType::LongLong)
                kind = FieldType::Integer;
            defs.append({names.at(c), kind, 0, false});
            columnOf.append(c);
        }
        // Field objects stay the same while the columns do, so references to them stay valid.
        bool same = fieldCount() == defs.size();
        for (int f = 0; same && f < defs.size(); ++f)
            same = field(f).name() == defs.at(f).name && field(f).type() == defs.at(f).type;
        if (!same)
            defineFields(defs);
    } else {
        for (const FieldDef &def : std::as_const(m_declared)) {
            if (def.calculated) {
                columnOf.append(-1);
                continue;
            }
            qsizetype column = -1;
            for (qsizetype c = 0; c < names.size() && column < 0; ++c) {
                if (names.at(c).compare(def.name, Qt::CaseInsensitive) == 0)
                    column = c;
            }
            if (column < 0)
                fail(QStringLiteral("Field '%1' not found").arg(def.name));
            columnOf.append(int(column));
        }
    }
    // Set last: a throw above leaves m_statement empty, so no rows are stepped with an unfinished
    // mapping.
    m_columnOf = columnOf;
    m_statement = std::move(query);
}

void Query::startReading()
{
    if (!m_prepared)
        prepare();
    forgetResult();
    execute();
}

void Query::stopReading()
{
    forgetResult();
}

void Query::forgetResult()
{
    // Statements go first, because SQLite does not drop a table or detach a file that a statement
    // is still reading.
    m_statement.reset();
    m_pinned.reset();
    dropCopy();
    dropSnapshot();
    m_firstRowsShown = false;
    m_firstRowsInTransaction = false;
}

std::vector<Dataset::Row> Query::rowsOf(const std::vector<Row> &all, int first, int count)
{
    std::vector<Row> rows;
    for (int r = first; r < first + count && r < int(all.size()); ++r)
        rows.push_back(all[std::size_t(r)]);
    return rows;
}

// The order of the tests matters: held rows and copies come first because they no longer depend on
// the file, the quick first rows next, and holdResult last, since it may have to run the whole
// select while the caller waits.
std::vector<Dataset::Row> Query::readRows(int first, int count)
{
    if (m_pinned)
        return rowsOf(*m_pinned, first, count);
    if (hasSnapshot())
        return readSnapshot(first, count);
    if (!m_firstRowsShown && first == 0 && count <= kFirstRows) {
        // The first rows come straight from the engine, and its statement ends before they are handed
        // out, so that no read lock outlasts the call.
        if (!m_statement)
            execute();
        // One row beyond the limit tells a result that ends here from one that goes on: kFirstRows
        // or fewer back means these are the whole result, and no copy is needed.
        std::vector<Row> rows = stepRows(kFirstRows + 1);
        m_firstRowsInTransaction = connection().inTransaction();
        if (int(rows.size()) <= kFirstRows) {
            m_statement.reset();
            m_pinned = std::move(rows); // the whole result
            return rowsOf(*m_pinned, first, count);
        }
        // Still inside the statement's read: the version of what these rows show.
        m_version = connection().othersCommits();
        m_statement.reset();
        m_firstRowsShown = true;
        rows.resize(std::size_t(count));
        startCopy();
        return rows;
    }
    if (adoptCopy())
        return readSnapshot(first, count);
    // While the copy is pending or interrupted, rows near the start are read by running the select
    // again. After a failure, without a copy or beyond the window, the result is held whole below.
    if (m_copy && m_copy->outcome() != BackgroundRead::Outcome::Failed && first + count <= kWindowRows)
        return readWindow(first, count);
    holdResult();
    return m_pinned ? rowsOf(*m_pinned, first, count) : readSnapshot(first, count);
}

// Needs the statement from execute and goes on where the last call stopped. Fewer rows than asked
// for mean the result has ended.
std::vector<Dataset::Row> Query::stepRows(int count)
{
    QSqlQuery &query = *m_statement;
    std::vector<Row> rows;
    const int fields = int(m_columnOf.size());
    while (int(rows.size()) < count && query.next()) {
        Row row;
        row.values.reserve(fields);
        for (int f = 0; f < fields; ++f) {
            const int column = m_columnOf.at(f);
            row.values.append(column < 0 ? QVariant() : query.value(column));
        }
        rows.push_back(std::move(row));
    }
    // next() gives false at the end and on an error alike, so the error is looked at here. It is
    // copied before the reset, which destroys the query it comes from.
    if (query.lastError().isValid()) {
        const QSqlError error = query.lastError();
        m_statement.reset();
        throw engineError(error, connection().databaseFile());
    }
    return rows;
}

void Query::holdRows()
{
    if (isOpen())
        holdResult();
}

void Query::holdResult()
{
    if (m_pinned || hasSnapshot())
        return;
    // adoptCopy refuses inside a transaction, so waiting there would gain nothing.
    if (m_copy && !connection().inTransaction()) {
        m_copy->wait();
        if (adoptCopy())
            return;
    }
    dropCopy();
    // The whole result in one statement: the engine copies it into a temporary table, or, for a text
    // that cannot be copied so, every row is kept.
    if (!takeSnapshot()) {
        if (!m_statement)
            execute();
        std::vector<Row> rows;
        for (std::vector<Row> part; !(part = stepRows(4096)).empty();)
            std::move(part.begin(), part.end(), std::back_inserter(rows));
        m_statement.reset();
        m_pinned = std::move(rows);
    }
    m_statement.reset();
    // Rows handed out before were read by an earlier statement; when another program has written since,
    // those rows are forgotten so that they never mix with these.
    if (m_firstRowsShown && connection().othersCommits() != m_version)
        resultReplaced();
    m_firstRowsShown = false;
}

int Query::countRows()
{
    holdResult();
    if (m_pinned)
        return int(m_pinned->size());
    // Both kinds of copy are filled once in order and numbered from 1 without gaps, so the highest
    // rowid is the count: 250 rows give 250, and coalesce turns the NULL of an empty table into 0.
    QSqlQuery rows =
        connection().exec(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1").arg(snapshotTable()));
    return rows.next() ? rows.value(0).toInt() : 0;
}

void Query::beforeWrite(const QString &table)
{
    // Rows in memory or in a copied table no longer change with the file, so only a result still
    // read from it needs holding.
    if (!isOpen() || m_pinned || hasSnapshot() || !m_tablesRead.contains(table.toLower()))
        return;
    holdResult(); // the rows of the opening, before the write
}

void Query::afterRollback()
{
    m_ahead.clear();
    m_aheadFirst = -1;
    if (!isOpen())
        return;
    m_statement.reset();
    if (m_firstRowsInTransaction) {
        // The rows shown were read inside the transaction and may show what it undid.
        forgetResult();
        resultReplaced();
        return;
    }
    // A copy taken within the transaction is undone with it; the rows shown are those stored again.
    if (!m_snapshot.isEmpty()) {
        // The temporary table is gone if it was created inside the transaction, so the engine's
        // own list of tables is asked.
        QSqlQuery kept = connection().exec(
            QStringLiteral("SELECT 1 FROM sqlite_temp_master WHERE type = 'table' AND name = ?"),
            {m_snapshot});
        if (!kept.next()) {
            m_snapshot.clear();
            m_snapshotRead.reset();
            // Keeps readRows from starting over with the first rows; the next read goes to
            // holdResult, which compares this version with the one it finds.
            m_firstRowsShown = true;
            m_version = connection().othersCommits();
        }
    }
}

// Cuts semicolons off the end, so that the select can stand as the tail of a CREATE TABLE ... AS:
// "SELECT 1;;" gives "SELECT 1".
QString Query::statementText() const
{
    qsizetype end = 0;
    for (const SqlText::Token &token : SqlText::tokenize(m_executedSql)) {
        if (!token.isPunct(';'))
            end = token.end;
    }
    return m_executedSql.left(end);
}

// Gives false when the text cannot stand in a CREATE TABLE or its run fails; holdResult then keeps
// the rows in memory. The counter is shared by the program's queries, so two of them do not share
// a table name.
bool Query::takeSnapshot()
{
    static QAtomicInt counter;
    connection().dropLeftoverTables();
    const QString name = QStringLiteral("orvanel_rows_%1").arg(counter.fetchAndAddRelaxed(1));
    std::optional<QSqlQuery> create = statementFor(
        QStringLiteral("CREATE TEMP TABLE %1 AS\n").arg(SqlText::quoted(name)) + statementText());
    if (!create || !create->exec())
        return false;
    m_snapshot = name;
    m_snapshotRead.reset();
    return true;
}

void Query::dropSnapshot()
{
    if (m_snapshot.isEmpty())
        return;
    m_snapshotRead.reset();
    const QString name = std::exchange(m_snapshot, QString());
    if (hasConnection())
        connection().dropTemporaryTable(name);
}

std::vector<Dataset::Row> Query::readSnapshot(int first, int count)
{
    if (!m_snapshotRead) {
        m_snapshotRead.emplace(connection().database());
        m_snapshotRead->setForwardOnly(true);
        if (!m_snapshotRead->prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid > ? ORDER BY rowid LIMIT ?")
                                         .arg(snapshotTable()))) {
            const QSqlError error = m_snapshotRead->lastError();
            m_snapshotRead.reset();
            throw engineError(error, connection().databaseFile());
        }
    }
    QSqlQuery &query = *m_snapshotRead;
    // Rowids count from 1 and positions from 0, so "rowid > first" starts at the right row: first
    // 200 with count 100 reads rowids 201 to 300, which are positions 200 to 299.
    query.bindValue(0, first);
    query.bindValue(1, count);
    if (!query.exec())
        throw engineError(query.lastError(), connection().databaseFile());
    std::vector<Row> rows;
    const int fields = int(m_columnOf.size());
    while (query.next()) {
        Row row;
        row.values.reserve(fields);
        for (int f = 0; f < fields; ++f) {
            const int column = m_columnOf.at(f);
            row.values.append(column < 0 ? QVariant() : query.value(column));
        }
        rows.push_back(std::move(row));
    }
    // Taken before finish(), which clears the error. finish() itself ends the read but keeps the
    // prepared statement for the next call.
    const QSqlError error = query.lastError();
    query.finish();
    if (error.isValid())
        throw engineError(error, connection().databaseFile());
    return rows;
}

QString Query::snapshotTable() const
{
    if (!m_copySchema.isEmpty())
        return SqlText::quoted(m_copySchema) + QStringLiteral(".copied");
    return QStringLiteral("temp.") + SqlText::quoted(m_snapshot);
}

void Query::startCopy()
{
    // Rows read inside a transaction may show what only this connection sees.
    if (m_copy || m_firstRowsInTransaction || !hasConnection())
        return;
    // One folder for the whole run, deleted with its contents when the program ends normally.
    // Without it no copy is made and readRows falls back to holdResult.
    static QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("orvanel-XXXXXX")));
    if (!folder.isValid())
        return;
    static QAtomicInt counter;
    m_copyFile = folder.filePath(QStringLiteral("rows-%1.sqlite").arg(counter.fetchAndAddRelaxed(1)));
    const SqlText::BindableText text =
        SqlText::bindable(QStringLiteral("CREATE TABLE copy.copied AS\n") + statementText());
    // Copied now, as the lambda below must not touch this object from the background thread.
    QVariantList values;
    for (const QString &name : text.names)
        values.append(m_params.value(name));
    // ATTACH gets a URI, so the path is encoded lest a ? or # in it be read as part of the URI;
    // mode=rwc lets SQLite create the file.
    const QString file =
        QUrl::fromLocalFile(m_copyFile).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rwc");
    const QString sql = text.sql;
    m_copy =
        std::make_unique<BackgroundRead>(connection().databaseFile(), [file, sql, values](QSqlDatabase &db) {
            const auto run = [&db](const QString &statement, const QVariantList &bound) {
                QSqlQuery query(db);
                if (!query.prepare(statement))
                    throw engineError(query.lastError());
                for (const QVariant &value : bound)
                    query.addBindValue(value);
                if (!query.exec())
                    throw engineError(query.lastError());
            };
            run(QStringLiteral("ATTACH DATABASE ? AS copy"), {file});
            run(QStringLiteral("DROP TABLE IF EXISTS copy.copied"), {}); // left by an interrupted copy
            run(sql, values);
            run(QStringLiteral("DETACH DATABASE copy"), {});
        });
    QObject::connect(m_copy.get(), &BackgroundRead::finished, m_copy.get(),
                     [this](BackgroundRead::Outcome outcome) { copyFinished(int(outcome)); });
    connection().addBackgroundRead(m_copy.get());
    // Once the current call is done: a caller that goes on to read every row at once copies them itself.
    QTimer::singleShot(0, m_copy.get(), [this] {
        if (m_copy && !m_copy->running() && isOpen()) {
            // Noted before the start, so that a commit by another program during the copy shows up
            // as a difference in adoptCopy.
            m_copyVersion = connection().othersCommits();
            m_copy->start();
        }
    });
}

void Query::copyFinished(int outcome)
{
    switch (BackgroundRead::Outcome(outcome)) {
    case BackgroundRead::Outcome::Pending:
        return;
    case BackgroundRead::Outcome::Done:
        if (adoptCopy())
            rowsReady();
        return;
    case BackgroundRead::Outcome::Interrupted:
        // By one of our own writes, which is done once the current call is: copy again then.
        QTimer::singleShot(0, m_copy.get(), [this] {
            if (m_copy && !m_copy->running() && isOpen()) {
                m_copyVersion = connection().othersCommits();
                m_copy->start();
            }
        });
        return;
    case BackgroundRead::Outcome::Failed:
        // The rows are copied the plain way when they are needed; bound controls may ask now.
        rowsReady();
        return;
    }
}

// Turns a finished copy into the result's source by attaching its file; true also when a copied
// table is already in use. Not inside a transaction, because the copy was made by another
// connection and lacks this one's uncommitted writes.
bool Query::adoptCopy()
{
    if (hasSnapshot())
        return true;
    if (!m_copy || m_copy->running() || m_copy->outcome() != BackgroundRead::Outcome::Done ||
        connection().inTransaction())
        return false;
    const qint64 version = connection().othersCommits();
    if (version != m_copyVersion) {
        // Another program wrote while the copy was made: it may hold a mixture, so copy again.
        m_copyVersion = version;
        m_copy->start();
        return false;
    }
    m_copySchema = connection().attachCopy(m_copyFile);
    // Read from the table, as the engine names repeated columns in its own way and m_columnOf
    // gives only positions.
    m_copyColumns.clear();
    QSqlQuery columns = connection().exec(
        QStringLiteral("SELECT name FROM pragma_table_info('copied', ?) ORDER BY cid"), {m_copySchema});
    while (columns.next())
        m_copyColumns.append(columns.value(0).toString());
    columns.finish();
    connection().removeBackgroundRead(m_copy.get());
    m_copy.release()->deleteLater(); // this may be its own signal's call
    m_snapshotRead.reset();
    // The rows handed out before were read at another moment than the copy when a commit came between.
    if (m_firstRowsShown && m_version != m_copyVersion)
        resultReplaced();
    m_firstRowsShown = false;
    return true;
}

void Query::dropCopy()
{
    m_ahead.clear();
    m_aheadFirst = -1;
    if (m_copy) {
        if (hasConnection())
            connection().removeBackgroundRead(m_copy.get());
        m_copy.reset();
        QFile::remove(m_copyFile);
    }
    // Reads the copy's file, so it goes before the detach.
    m_keyRead.reset();
    if (!m_copySchema.isEmpty()) {
        const QString schema = std::exchange(m_copySchema, QString());
        m_snapshotRead.reset();
        if (hasConnection())
            connection().detachCopy(schema);
    }
}

bool Query::backgroundPending() const
{
    return m_copy && !hasSnapshot() && !m_pinned;
}

std::vector<Dataset::Row> Query::readWindow(int first, int count)
{
    // A walk forward row by row is served from the rows read ahead, not by running the statement again for
    // every block, as long as nobody else has written since.
    const bool ahead =
        m_aheadFirst >= 0 && first >= m_aheadFirst && first + count <= m_aheadFirst + int(m_ahead.size());
    if (ahead && connection().othersCommits() == m_version)
        return rowsOf(m_ahead, first - m_aheadFirst, count);
    m_ahead.clear();
    m_aheadFirst = -1;
    execute();
    QSqlQuery &query = *m_statement;
    for (int skipped = 0; skipped < first && query.next(); ++skipped) {
    }
    // At least count rows, otherwise up to kAheadRows but not past the window: 100 rows before
    // kWindowRows, no more than 100 are read.
    const int wanted = std::max(count, std::min(kAheadRows, kWindowRows - first));
    std::vector<Row> rows = stepRows(wanted);
    const qint64 version = connection().othersCommits(); // still inside the statement's read
    m_statement.reset();
    if (version != m_version) {
        // Another program wrote since the rows shown were read: those go, and the copy starts anew.
        m_version = version;
        dropCopy();
        startCopy();
        resultReplaced();
        rows.resize(std::min(rows.size(), std::size_t(count)));
        return rows;
    }
    m_aheadFirst = first;
    m_ahead = rows;
    rows.resize(std::min(rows.size(), std::size_t(count)));
    return rows;
}

// None means the engine cannot answer and the caller must search another way; -1 means it looked
// and found nothing.
std::optional<int> Query::findByEngine(const LocateKey &key)
{
    // Once the key values are kept, a search among them is quicker than the engine's.
    if (!adoptCopy() || m_copySchema.isEmpty() || keyColumns().holds(key.fields))
        return std::nullopt;
    readKeysLater(key.fields);
    QStringList conditions;
    QVariantList bound;
    for (qsizetype i = 0; i < key.fields.size(); ++i) {
        const int column = m_columnOf.value(key.fields.at(i), -1);
        if (column < 0 || column >= m_copyColumns.size())
            return std::nullopt;
        const QString name = SqlText::quoted(m_copyColumns.at(column));
        const QVariant &wanted = key.values.at(i);
        const QString text = FieldValue::toText(wanted);
        if (key.partial && i == key.fields.size() - 1) {
            // For the text "Be" this becomes substr(column, 1, 2) = 'Be', a comparison that
            // respects case; LIKE would ignore it for ASCII letters.
            conditions.append(QStringLiteral("substr(%1, 1, %2) = ?").arg(name).arg(text.size()));
            bound.append(text);
        } else if (key.types.at(i) == FieldType::Integer && wanted.isNull()) {
            conditions.append(name + QStringLiteral(" IS NULL"));
        } else if (text.isEmpty()) {
            // NULL equals nothing in SQL, so it is named beside the empty text, which Qt's
            // comparison takes as equal to a null string.
            conditions.append(QStringLiteral("(%1 = '' OR %1 IS NULL)").arg(name));
        } else {
            conditions.append(name + QStringLiteral(" = ?"));
            bound.append(key.types.at(i) == FieldType::Integer ? wanted : QVariant(text));
        }
    }
    QSqlQuery found = connection().exec(QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY rowid LIMIT 1")
                                            .arg(snapshotTable(), conditions.join(QStringLiteral(" AND "))),
                                        bound);
    if (!found.next())
        return -1;
    const int row = found.value(0).toInt() - 1;
    found.finish();
    // The engine's comparison is checked against the program's own on the row it found.
    const std::vector<Row> rows = readSnapshot(row, 1);
    if (rows.empty() ||
        !Locate::matches(key, [&rows](int field) { return rows.front().values.value(field); }))
        return std::nullopt;
    return row;
}

void Query::readKeysLater(const QList<int> &fields)
{
    if (m_keyRead && m_keyRead->running())
        return;
    QStringList columns;
    for (const int field : fields) {
        const int column = m_columnOf.value(field, -1);
        if (column < 0 || column >= m_copyColumns.size())
            return;
        columns.append(SqlText::quoted(m_copyColumns.at(column)));
    }
    // Here the copy's file is the connection's main database, so the table needs no schema name.
    const QString sql = QStringLiteral("SELECT %1 FROM copied WHERE rowid > ? ORDER BY rowid LIMIT ?")
                            .arg(columns.join(QLatin1Char(',')));
    // Captured by value, as this object belongs to another thread.
    const int fieldCount = this->fieldCount();
    auto keys = std::make_shared<KeyColumns>();
    m_keyRead = std::make_unique<BackgroundRead>(
        connection().attachedFile(m_copySchema), [keys, fields, sql, fieldCount](QSqlDatabase &db) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (!query.prepare(sql))
                throw engineError(query.lastError());
            keys->readAll(fields, [&query, &fields, fieldCount](int first, int count) {
                query.bindValue(0, first);
                query.bindValue(1, count);
                if (!query.exec())
                    throw engineError(query.lastError());
                std::vector<Row> rows;
                while (query.next()) {
                    // KeyColumns looks values up by field index, so the row gets its full width:
                    // with the key field 3 of 5, the single selected column goes to values[3] and
                    // the others stay empty.
                    Row row;
                    for (int f = 0; f < fieldCount; ++f)
                        row.values.append(QVariant());
                    for (qsizetype i = 0; i < fields.size(); ++i)
                        row.values[fields.at(i)] = query.value(int(i));
                    rows.push_back(std::move(row));
                }
                if (query.lastError().isValid())
                    throw engineError(query.lastError());
                return rows;
            });
        });
    QObject::connect(m_keyRead.get(), &BackgroundRead::finished, m_keyRead.get(),
                     [this, keys](BackgroundRead::Outcome outcome) {
                         // The copy may have been dropped meanwhile, and its keys would belong to
                         // rows no longer served.
                         if (outcome == BackgroundRead::Outcome::Done && hasSnapshot())
                             keepKeyColumns(std::move(*keys));
                     });
    m_keyRead->start();
}
