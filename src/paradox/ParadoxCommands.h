#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <optional>

// The command-line conversions: --import-paradox DIR, with --code-page N for the tables that record no
// code page, and --export-paradox DIR (of the dictionary in the data folder). With --progress-lines the
// import reports its progress on standard output as lines, for a parent process to follow: for each table
// "@open INDEX COUNT FILE", "@table INDEX COUNT ROWS FILE" and
// "@rows DONE ROWS", and at the end "@summary READ REFUSED". With --progress-total as well, a line
// "@total ROWS" (the rows all the tables announce) comes before them.
namespace ParadoxCommands {

QList<QCommandLineOption> options();

// The exit code of the conversion asked for; nothing when the command line asks for none.
std::optional<int> run(const QCommandLineParser &parser, const QString &dataFolder);

QString importOption();
QString progressOption();
QString totalOption();

} // namespace ParadoxCommands
