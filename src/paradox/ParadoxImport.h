#pragma once

#include "CodePage.h"
#include "ParadoxError.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the conversion of one table did.
struct TableImport
{
    QString file;
    bool missing = false;
    int read = 0;
    int stored = 0;
    int refused = 0;
    QStringList refusals;    // "row N: reason", one per refused row
    QStringList otherFields; // fields of the file that the dictionary has no column for
    int versionByte = 0;
    int blockSize = 0;        // bytes
    int recordedCodePage = 0; // the one the header records; 0 for none
    int codePage = 0;         // the one the texts were read in
};

struct ImportSummary
{
    QString folder;
    QList<TableImport> tables;

    // The text of import-report.txt: every table's counts, every refused row with its reason, and the
    // version, block size and code page read.
    QString text() const;
    // The files of the tables that were missing and left out.
    QStringList missingTables() const;
    static QString missingText(const QStringList &files);
};

// Told of the conversion's progress; asked between rows whether to stop.
class ImportObserver
{
public:
    virtual ~ImportObserver() = default;
    // Once, before the first table: the rows the tables' headers announce together, for a measure of the
    // whole conversion. A damaged header may announce wrongly; reading that table then fails.
    virtual void importStarting(qint64 rows) { Q_UNUSED(rows); }
    // Before the table's file is read at all, so that a fault while opening it can be placed.
    virtual void tableOpening(const QString &file, int index, int count)
    {
        Q_UNUSED(file);
        Q_UNUSED(index);
        Q_UNUSED(count);
    }
    virtual void tableStarted(const QString &file, int index, int count, int rows) = 0;
    virtual void rowsRead(int done, int rows) = 0;
    virtual bool cancelled() = 0;
};

// The import stopped at the observer's request; nothing was written.
class ImportCancelled : public ParadoxError
{
public:
    ImportCancelled() : ParadoxError(QStringLiteral("The conversion of the Paradox tables was cancelled")) {}
};

namespace ParadoxImport {

QString reportFileName();
// The file the conversion builds before renaming it to the dictionary database.
QString temporaryFile(const QString &folder);

// True when folder holds at least one of the eight Paradox tables and no dictionary database.
bool needsConversion(const QString &folder);

// Converts the Paradox tables of folder into a new dictionary database there and writes the report next
// to it. The database appears only when complete; on any error or a cancel nothing is left behind. An
// existing database is never overwritten. A missing table file leaves that table out. Texts are read in the
// code page each table records; assumedCodePage serves a table that records none or one not known.
ImportSummary importFolder(const QString &folder, ImportObserver *observer = nullptr,
                           int assumedCodePage = CodePage::AssumedByDefault);

} // namespace ParadoxImport
