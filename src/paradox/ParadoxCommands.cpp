/*
 * Defines the command-line options for the two conversions and carries out the one asked for. The
 * function run first refuses option combinations that make no sense, then calls the import or the
 * export and turns the outcome into an exit code: 0 for success, 1 for an error. During an import
 * a PrintingObserver writes the progress to standard output, with machine-readable lines starting
 * with @ when they are asked for. Output is flushed at each step, because a parent process may be
 * reading it through a pipe.
 */
#include "ParadoxCommands.h"

#include "CodePage.h"
#include "ParadoxExport.h"
#include "ParadoxImport.h"

#include <QDir>

#include <cstdio>

namespace ParadoxCommands {

namespace {

const QString exportName = QStringLiteral("export-paradox");
const QString codePageName = QStringLiteral("code-page");

// Prints what importFolder reports. The sentence for each table is printed in either mode; the @
// lines need m_lines, and @total needs m_total as well.
class PrintingObserver : public ImportObserver
{
public:
    PrintingObserver(bool lines, bool total) : m_lines(lines), m_total(total) {}

    void importStarting(qint64 rows) override
    {
        // The total alone has no effect: it belongs to the progress lines and is dropped without
        // them.
        if (m_lines && m_total) {
            std::printf("@total %lld\n", static_cast<long long>(rows));
            std::fflush(stdout);
        }
    }

    void tableOpening(const QString &file, int index, int count) override
    {
        if (m_lines) {
            std::printf("@open %d %d %s\n", index, count, qPrintable(file));
            std::fflush(stdout);
        }
    }

    void tableStarted(const QString &file, int index, int count, int rows) override
    {
        if (m_lines)
            std::printf("@table %d %d %d %s\n", index, count, rows, qPrintable(file));
        // The index counts from 0 in the @ lines but from 1 here, so the first of eight tables
        // reads "(1 of 8)".
        std::printf("%s (%d of %d): %d rows\n", qPrintable(file), index + 1, count, rows);
        std::fflush(stdout);
    }

    // Every row, so that the window can tell the row at which a fault stopped the conversion.
    void rowsRead(int done, int rows) override
    {
        if (m_lines) {
            std::printf("@rows %d %d\n", done, rows);
            std::fflush(stdout);
        }
    }

    // The command line offers no way to cancel, so the import does not throw ImportCancelled here,
    // and run has no case for it.
    bool cancelled() override { return false; }

private:
    bool m_lines;
    bool m_total;
};

} // namespace

QString importOption()
{
    return QStringLiteral("import-paradox");
}

QString progressOption()
{
    return QStringLiteral("progress-lines");
}

QString totalOption()
{
    return QStringLiteral("progress-total");
}

QList<QCommandLineOption> options()
{
    // Both progress options are meant for a parent process, so they are accepted but kept out of
    // the help text.
    QCommandLineOption progress(progressOption(), QStringLiteral("Report the import's progress as lines."));
    progress.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption total(totalOption(), QStringLiteral("Begin the progress lines with the rows in all."));
    total.setFlags(QCommandLineOption::HiddenFromHelp);
    return {
        QCommandLineOption(importOption(),
                           QStringLiteral("Convert the Paradox tables in DIR into DIR/diccionario.sqlite, "
                                          "with a report in DIR/import-report.txt, and exit."),
                           QStringLiteral("DIR")),
        QCommandLineOption(
            codePageName,
            QStringLiteral("With --import-paradox: read the texts of the tables that record no "
                           "code page (Paradox 3), or one the conversion does not read, in "
                           "code page N (default %1).")
                .arg(CodePage::AssumedByDefault),
            QStringLiteral("N")),
        QCommandLineOption(exportName,
                           QStringLiteral("Write the dictionary of the data folder as Paradox tables into "
                                          "DIR, and exit."),
                           QStringLiteral("DIR")),
        progress, total};
}

std::optional<int> run(const QCommandLineParser &parser, const QString &dataFolder)
{
    const bool importing = parser.isSet(importOption());
    const bool exporting = parser.isSet(exportName);
    // No conversion asked for: the empty result tells the caller to go on with its own work. A
    // code page given alone is an error instead, so that a forgotten --import-paradox does not
    // pass unnoticed.
    if (!importing && !exporting) {
        if (!parser.isSet(codePageName))
            return std::nullopt;
        std::fprintf(stderr, "orvanel: --code-page goes with --import-paradox\n");
        return 1;
    }
    if (importing && exporting) {
        std::fprintf(stderr, "orvanel: --import-paradox and --export-paradox cannot be combined\n");
        return 1;
    }
    if (exporting && parser.isSet(codePageName)) {
        std::fprintf(stderr, "orvanel: --code-page goes with --import-paradox; the export always writes code "
                             "page 1252\n");
        return 1;
    }
    int assumedCodePage = CodePage::AssumedByDefault;
    if (parser.isSet(codePageName)) {
        // The flag is needed because toInt returns 0 for text that is no number; "12x" ends here,
        // while "999" is a number and is refused by the next check.
        bool number = false;
        assumedCodePage = parser.value(codePageName).toInt(&number);
        if (!number) {
            std::fprintf(stderr, "orvanel: --code-page takes the number of a code page, not \"%s\"\n",
                         qPrintable(parser.value(codePageName)));
            return 1;
        }
        if (!CodePage::isKnown(assumedCodePage)) {
            std::fprintf(stderr, "orvanel: %s\n", qPrintable(CodePage::notKnownText(assumedCodePage)));
            return 1;
        }
    }
    try {
        if (importing) {
            const QString folder = parser.value(importOption());
            std::printf("Converting the Paradox tables in %s\n",
                        qPrintable(QDir::toNativeSeparators(QDir(folder).absolutePath())));
            PrintingObserver observer(parser.isSet(progressOption()), parser.isSet(totalOption()));
            // Returns only when the dictionary and the report are in place; a failure leaves by
            // ParadoxError, so @summary is printed for completed imports only.
            const ImportSummary summary = ParadoxImport::importFolder(folder, &observer, assumedCodePage);
            if (parser.isSet(progressOption())) {
                // The line carries the sums over the tables: two tables with 10 and 5 rows read
                // and 1 refused in the first give "@summary 15 1".
                int read = 0;
                int refused = 0;
                for (const TableImport &table : summary.tables) {
                    read += table.read;
                    refused += table.refused;
                }
                std::printf("@summary %d %d\n", read, refused);
            }
            std::printf("\n%s", qPrintable(summary.text()));
            // Missing tables are a warning, not an error: the exit code stays 0.
            const QStringList missing = summary.missingTables();
            if (!missing.isEmpty()) {
                // Standard output may be buffered; flushing it first keeps the warning after the
                // summary when both streams go to the same place.
                std::fflush(stdout);
                std::fprintf(stderr, "orvanel: warning: %s\n",
                             qPrintable(ImportSummary::missingText(missing)));
            }
            std::printf("The report is in %s\n",
                        qPrintable(QDir::toNativeSeparators(
                            QDir(folder).absoluteFilePath(ParadoxImport::reportFileName()))));
        } else {
            const QString folder = parser.value(exportName);
            ParadoxExport::exportFolder(dataFolder, folder);
            std::printf("The dictionary is written as Paradox tables into %s\n",
                        qPrintable(QDir::toNativeSeparators(QDir(folder).absolutePath())));
        }
    } catch (const ParadoxError &error) {
        // The window that runs this as its child shows this line, not the rest of standard error.
        if (parser.isSet(progressOption()))
            std::printf("@error %s\n",
                        qPrintable(QString(error.message()).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        // Sends out what was printed so far, the @error line included, before the message goes to
        // standard error.
        std::fflush(stdout);
        std::fprintf(stderr, "orvanel: %s\n", qPrintable(error.message()));
        return 1;
    }
    std::fflush(stdout);
    return 0;
}

} // namespace ParadoxCommands
