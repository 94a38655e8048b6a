#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <optional>

// The command-line conversions: --import-paradox DIR and --export-paradox DIR (of the dictionary in the
// data folder). With --progress-lines the import reports its progress on standard output as lines
// "@table INDEX COUNT ROWS FILE" and "@rows DONE ROWS", and at the end "@summary READ REFUSED", for a
// parent process to follow.
namespace ParadoxCommands {

QList<QCommandLineOption> options();

// The exit code of the conversion asked for; nothing when the command line asks for none.
std::optional<int> run(const QCommandLineParser &parser, const QString &dataFolder);

QString importOption();
QString progressOption();

} // namespace ParadoxCommands
