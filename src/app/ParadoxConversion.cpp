#include "ParadoxConversion.h"

#include "Dialogs.h"
#include "Dm.h"
#include "Messages.h"
#include "ParadoxCommands.h"
#include "ParadoxImport.h"
#include "ProgramError.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// What the child has told through its progress lines.
struct Outcome
{
    int read = 0;
    int refused = 0;
    QString file; // the table being converted
    bool opened = false;
    int rows = 0;
    int done = 0;
    QString error; // the child's own error message
};

void followProgress(Dialogs::Progress &progress, const QByteArray &line, Outcome &outcome)
{
    const QList<QByteArray> words = line.trimmed().split(' ');
    const auto rest = [&](int from) { return QString::fromUtf8(words.mid(from).join(' ')); };
    if (words.value(0) == "@open" && words.size() >= 4) {
        outcome.file = rest(3);
        outcome.opened = false;
        outcome.rows = outcome.done = 0;
    } else if (words.value(0) == "@table" && words.size() >= 5) {
        const int index = words[1].toInt();
        const int count = words[2].toInt();
        outcome.file = rest(4);
        outcome.opened = true;
        outcome.rows = words[3].toInt();
        outcome.done = 0;
        progress.setLabel(ConversionMessages::Table.text(messageLanguage())
                              .arg(index + 1)
                              .arg(count)
                              .arg(outcome.file)
                              .arg(outcome.rows));
        progress.setMaximum(std::max(outcome.rows, 1));
        progress.setValue(0);
    } else if (words.value(0) == "@rows" && words.size() >= 3) {
        outcome.done = words[1].toInt();
        // The bar moves by whole percents; the child reports every row.
        const int step = std::max(1, outcome.rows / 100);
        if (outcome.done % step == 0 || outcome.done == outcome.rows)
            progress.setValue(outcome.done);
    } else if (words.value(0) == "@summary" && words.size() >= 3) {
        outcome.read = words[1].toInt();
        outcome.refused = words[2].toInt();
    } else if (words.value(0) == "@error") {
        outcome.error = rest(1);
    }
}

// Where the child was when it broke off, as " while reading t_x.DB, row N", or empty when unknown.
QString placeOf(const Outcome &outcome)
{
    if (outcome.file.isEmpty())
        return {};
    if (!outcome.opened)
        return QStringLiteral(" while opening %1").arg(outcome.file);
    if (outcome.done < outcome.rows)
        return QStringLiteral(" while reading %1, row %2").arg(outcome.file).arg(outcome.done + 1);
    return QStringLiteral(" after reading %1").arg(outcome.file);
}

// The child's own error line on standard error, without whatever else the libraries wrote there.
QString ownErrorLine(const QByteArray &errors)
{
    const QString prefix = QStringLiteral("orvanel: ");
    const QStringList lines = QString::fromLocal8Bit(errors).split(QLatin1Char('\n'));
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (line->startsWith(prefix))
            return line->mid(prefix.size()).trimmed();
    }
    return {};
}

} // namespace

void convertParadoxTablesIfNeeded(const QString &folder, const QString &program)
{
    if (!ParadoxImport::needsConversion(folder))
        return;
    const QString native = QDir::toNativeSeparators(QDir(folder).absolutePath());

    QProcess child;
    child.setProgram(program.isEmpty() ? QCoreApplication::applicationFilePath() : program);
    child.setArguments({QLatin1String("--") + ParadoxCommands::importOption(), folder,
                        QLatin1String("--") + ParadoxCommands::progressOption()});
    // The child shows nothing; it needs no display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);

    QEventLoop loop;
    QByteArray pending;
    Outcome outcome;
    bool cancelled = false;
    const Language language = messageLanguage();
    std::unique_ptr<Dialogs::Progress> progress = dialogs().progress(
        {QStringLiteral("ParadoxConversion"), ConversionMessages::Converting.caption(language),
         ConversionMessages::Converting.text(language).arg(native), ConversionMessages::Bar.text(language)},
        [&] {
            cancelled = true;
            child.kill();
        });
    QObject::connect(&child, &QProcess::readyReadStandardOutput, &loop, [&] {
        pending += child.readAllStandardOutput();
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            followProgress(*progress, pending.left(end), outcome);
            pending.remove(0, end + 1);
        }
    });
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });

    child.start();
    if (child.state() != QProcess::NotRunning) // a program that cannot start may fail at once
        loop.exec();
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished(); // may still deliver progress lines
    }
    progress.reset();
    // The database appears only when complete, also when a cancel came too late to stop it.
    if (QFileInfo::exists(QDir(folder).filePath(TDM1::DatabaseFileName))) {
        if (outcome.refused > 0)
            dialogs().message(ConversionMessages::Refused.caption(language),
                              ConversionMessages::Refused.text(language)
                                  .arg(outcome.refused)
                                  .arg(outcome.read)
                                  .arg(QDir::toNativeSeparators(
                                      QDir(folder).absoluteFilePath(ParadoxImport::reportFileName()))));
        return;
    }
    // The child may have died half-way: its unfinished file goes.
    const QString temporary = ParadoxImport::temporaryFile(folder);
    QFile::remove(temporary);
    QFile::remove(temporary + QStringLiteral("-journal"));
    if (cancelled)
        throw ProgramError(
            QStringLiteral("The conversion of the Paradox tables in \"%1\" was cancelled; no dictionary "
                           "database was written")
                .arg(native));
    if (child.error() == QProcess::FailedToStart)
        throw ProgramError(QStringLiteral("The conversion of the Paradox tables in \"%1\" cannot start: %2")
                               .arg(native, child.errorString()));
    if (child.exitStatus() == QProcess::CrashExit)
        throw ProgramError(QStringLiteral("The conversion of the Paradox tables in \"%1\" broke off%2; no "
                                          "dictionary database was written")
                               .arg(native, placeOf(outcome)));
    const QString reason =
        outcome.error.isEmpty() ? ownErrorLine(child.readAllStandardError()) : outcome.error;
    throw ProgramError(
        reason.isEmpty() ? QStringLiteral("The conversion of the Paradox tables in \"%1\" failed").arg(native)
                         : reason);
}
