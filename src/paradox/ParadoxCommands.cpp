#include "ParadoxCommands.h"

#include "ParadoxExport.h"
#include "ParadoxImport.h"

#include <QDir>

#include <cstdio>

namespace ParadoxCommands {

namespace {

const QString exportName = QStringLiteral("export-paradox");

class PrintingObserver : public ImportObserver
{
public:
    explicit PrintingObserver(bool lines) : m_lines(lines) {}

    void tableStarted(const QString &file, int index, int count, int rows) override
    {
        if (m_lines)
            std::printf("@table %d %d %d %s\n", index, count, rows, qPrintable(file));
        std::printf("%s (%d of %d): %d rows\n", qPrintable(file), index + 1, count, rows);
        std::fflush(stdout);
        m_step = std::max(1, rows / 100);
    }

    void rowsRead(int done, int rows) override
    {
        if (m_lines && (done % m_step == 0 || done == rows)) {
            std::printf("@rows %d %d\n", done, rows);
            std::fflush(stdout);
        }
    }

    bool cancelled() override { return false; }

private:
    bool m_lines;
    int m_step = 1;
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

QList<QCommandLineOption> options()
{
    QCommandLineOption progress(progressOption(), QStringLiteral("Report the import's progress as lines."));
    progress.setFlags(QCommandLineOption::HiddenFromHelp);
    return {
        QCommandLineOption(importOption(),
                           QStringLiteral("Convert the Paradox tables in DIR into DIR/diccionario.sqlite, "
                                          "with a report in DIR/import-report.txt, and exit."),
                           QStringLiteral("DIR")),
        QCommandLineOption(exportName,
                           QStringLiteral("Write the dictionary of the data folder as Paradox tables into "
                                          "DIR, and exit."),
                           QStringLiteral("DIR")),
        progress};
}

std::optional<int> run(const QCommandLineParser &parser, const QString &dataFolder)
{
    const bool importing = parser.isSet(importOption());
    const bool exporting = parser.isSet(exportName);
    if (!importing && !exporting)
        return std::nullopt;
    if (importing && exporting) {
        std::fprintf(stderr, "orvanel: --import-paradox and --export-paradox cannot be combined\n");
        return 1;
    }
    try {
        if (importing) {
            const QString folder = parser.value(importOption());
            std::printf("Converting the Paradox tables in %s\n",
                        qPrintable(QDir::toNativeSeparators(QDir(folder).absolutePath())));
            PrintingObserver observer(parser.isSet(progressOption()));
            const ImportSummary summary = ParadoxImport::importFolder(folder, &observer);
            if (parser.isSet(progressOption())) {
                int read = 0;
                int refused = 0;
                for (const TableImport &table : summary.tables) {
                    read += table.read;
                    refused += table.refused;
                }
                std::printf("@summary %d %d\n", read, refused);
            }
            std::printf("\n%s", qPrintable(summary.text()));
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
        std::fflush(stdout);
        std::fprintf(stderr, "orvanel: %s\n", qPrintable(error.message()));
        return 1;
    }
    std::fflush(stdout);
    return 0;
}

} // namespace ParadoxCommands
