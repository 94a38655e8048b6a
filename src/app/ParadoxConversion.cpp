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

#include <climits>

ConversionCancelled::ConversionCancelled(const QString &folder)
    : ProgramError(
          QStringLiteral("The conversion of the Paradox tables in \"%1\" was cancelled; no dictionary "
                         "database was written")
              .arg(QDir::toNativeSeparators(QDir(folder).absolutePath()))),
      m_folder(folder)
{
}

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
    // The rows of all the tables, once the child has told them; until then the bar counts the current table.
    qint64 total = -1;
    qint64 before = 0;    // the rows of the tables started before the current one
    qint64 announced = 0; // the rows of every table started so far
};

int barValue(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, INT_MAX));
}

void followProgress(Dialogs::Progress &progress, const QByteArray &line, Outcome &outcome)
{
    const QList<QByteArray> words = line.trimmed().split(' ');
    const auto rest = [&](int from) { return QString::fromUtf8(words.mid(from).join(' ')); };
    const bool whole = outcome.total >= 0;
    if (words.value(0) == "@total" && words.size() >= 2) {
        outcome.total = std::max<qint64>(words[1].toLongLong(), 0);
        progress.setBarName(ConversionMessages::AllBar.text(messageLanguage()));
        progress.setMaximum(barValue(std::max<qint64>(outcome.total, 1)));
        progress.setValue(0);
    } else if (words.value(0) == "@open" && words.size() >= 4) {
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
        outcome.before = outcome.announced;
        outcome.announced += outcome.rows;
        progress.setLabel(ConversionMessages::Table.text(messageLanguage())
                              .arg(index + 1)
                              .arg(count)
                              .arg(outcome.file)
                              .arg(outcome.rows));
        if (whole) {
            progress.setValue(barValue(std::min(outcome.before, outcome.total)));
        } else {
            progress.setMaximum(std::max(outcome.rows, 1));
            progress.setValue(0);
        }
    } else if (words.value(0) == "@rows" && words.size() >= 3) {
        outcome.done = words[1].toInt();
        // The bar moves by whole percents; the child reports every row.
        const qint64 value = whole ? outcome.before + outcome.done : outcome.done;
        const qint64 step = std::max<qint64>(1, (whole ? outcome.total : outcome.rows) / 100);
        if (value % step == 0 || outcome.done == outcome.rows)
            progress.setValue(barValue(whole ? std::min(value, outcome.total) : value));
    } else if (words.value(0) == "@summary" && words.size() >= 3) {
        outcome.read = words[1].toInt();
        outcome.refused = words[2].toInt();
        if (whole) // every row is read, also those of tables that announced none
            progress.setValue(barValue(std::max<qint64>(outcome.total, 1)));
    } else if (words.value(0) == "@error") {
        outcome.error = rest(1);
    }
}

// Says that the database is there and how changes go back, and opens the report when asked.
void tellCreated(const QString &folder, Language language)
{
    const QDir dir(folder);
    const QString report = QDir::toNativeSeparators(dir.absoluteFilePath(ParadoxImport::reportFileName()));
    const int pressed = dialogs().ask(
        ConversionMessages::Created.caption(language),
        ConversionMessages::Created.text(language).arg(
            QDir::toNativeSeparators(dir.absoluteFilePath(TDM1::DatabaseFileName)),
            QDir::toNativeSeparators(dir.absolutePath()), report),
        {ConversionMessages::OpenReport.text(language), ConversionMessages::Close.text(language)},
        Dialogs::Icon::Information);
    if (pressed == 0 && !dialogs().openFile(dir.absoluteFilePath(ParadoxImport::reportFileName())))
        dialogs().error(ConversionMessages::ReportNotOpened.text(language).arg(report));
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
                        QLatin1String("--") + ParadoxCommands::progressOption(),
                        QLatin1String("--") + ParadoxCommands::totalOption()});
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
        // A cancel that came too late: the user asked to stop, so no notice holds the start up further.
        if (!cancelled)
            tellCreated(folder, language);
        return;
    }
    // The child may have died half-way: its unfinished file goes.
    const QString temporary = ParadoxImport::temporaryFile(folder);
    QFile::remove(temporary);
    QFile::remove(temporary + QStringLiteral("-journal"));
    if (cancelled)
        throw ConversionCancelled(folder);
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
