/*
 * Writes a stored feature set to a CSV matrix and builds a new set from such a file, both from two
 * buttons and from the command line. The buttons run their reading and checking through
 * readInBackground, which fills a shared job object; the GUI thread looks at that job after the
 * read has ended and then writes the file or stores the set. The command line takes the same steps
 * directly on its own TDM1, without windows or questions. Both ways go through the same order:
 * read, check the header, deal with refused lines, settle the name, store. The refusal texts and
 * counts serve both.
 */
#include "SetMatrixCommands.h"

#include "BackgroundRead.h"
#include "Csv.h"
#include "Dialogs.h"
#include "Diccionario.h"
#include "Dm.h"
#include "Guard.h"
#include "Identification.h"
#include "Messages.h"
#include "ProgramError.h"
#include "SetNameDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QSet>
#include <QSqlDatabase>

#include <climits>
#include <cstdio>
#include <memory>

namespace SetMatrix {

// headerNames is printed for FieldCount alone, so a caller that reports a refused header can pass
// 0. The arguments of each text go into one arg() call, which fills them in one pass: a cell or
// feature that holds "%2" is not taken for a marker.
QString refusalText(const RefusedLine &refused, int headerNames, Language language)
{
    using namespace SetMatrixMessages;
    const QString line = QString::number(refused.line);
    switch (refused.reason) {
    case Refusal::HeaderShape:
        return HeaderShape.text(language).arg(line);
    case Refusal::DuplicateFeature:
        return DuplicateFeature.text(language).arg(line, refused.value);
    case Refusal::FeatureTooWide:
        return FeatureTooWide.text(language).arg(line, refused.value, QString::number(featureWidth()));
    case Refusal::Malformed:
        return Malformed.text(language).arg(line);
    case Refusal::FieldCount:
        return FieldCount.text(language).arg(line, QString::number(refused.count),
                                             QString::number(headerNames));
    case Refusal::NotAGlyphNumber:
        return NotAGlyphNumber.text(language).arg(line, refused.value);
    case Refusal::UnknownGlyph:
        return UnknownGlyph.text(language).arg(line, refused.value);
    case Refusal::DuplicateGlyph:
        return DuplicateGlyph.text(language).arg(line, refused.value, QString::number(refused.earlierLine));
    case Refusal::BadCell:
        return BadCell.text(language).arg(line, refused.value, refused.column);
    }
    // Reached only by a reason outside the cases above; the bare line number is still something to
    // show.
    return line;
}

// Works on refusals, not lines: a line refused for two columns takes two entries. With 25 refusals
// and shown at 20, the text has 20 entries and then "... and 5 more".
QString refusalList(const Checked &checked, int headerNames, Language language, int shown)
{
    QStringList lines;
    for (const RefusedLine &refused : checked.refused) {
        if (lines.size() == shown)
            break;
        lines.append(refusalText(refused, headerNames, language));
    }
    if (checked.refused.size() > lines.size())
        lines.append(SetMatrixMessages::MoreRefused.text(language).arg(
            Identify::numberText(int(checked.refused.size() - lines.size()), language)));
    return lines.join(QLatin1Char('\n'));
}

int refusedLines(const Checked &checked)
{
    QSet<int> lines;
    for (const RefusedLine &refused : checked.refused)
        lines.insert(refused.line);
    return int(lines.size());
}

QString fileNameFor(const QString &setName)
{
    QString name;
    for (const QChar c : setName) {
        const bool forbidden =
            c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c);
        // One character replaces one character, so "a/b?" becomes "a_b_". Control characters are
        // replaced before the trimming below, so a leading tab stays as "_" and is not cut off as
        // white space.
        name += forbidden ? QLatin1Char('_') : c;
    }
    name = name.trimmed();
    // A name of dots alone would name a folder.
    if (name.isEmpty() || name.count(QLatin1Char('.')) == name.size())
        name = QStringLiteral("feature-set");
    return name;
}

} // namespace SetMatrix

namespace {

using namespace SetMatrixMessages;

// A count as the progress bar takes it.
int barValue(qint64 value)
{
    // Clamped before the cast, because a count above INT_MAX would not survive the narrowing to
    // int; negative counts become 0.
    return int(std::clamp<qint64>(value, 0, INT_MAX));
}

// The text with %1 ... %9 replaced by the arguments in one pass: a name or a file that holds "%2" stays as
// it is.
QString filledIn(const QString &text, const QStringList &arguments)
{
    // The result is built apart from the text, so what was put in is not scanned again: "%1 to %2"
    // with "a%2" and "f" gives "a%2 to f". A marker is one digit long, and one without an
    // argument, such as "%0" or "%3" of two, is kept as written.
    QString filled;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const int number = i + 1 < text.size() ? text.at(i + 1).digitValue() : -1;
        if (c == QLatin1Char('%') && number >= 1 && number <= arguments.size()) {
            filled += arguments.at(number - 1);
            ++i;
        } else {
            filled += c;
        }
    }
    return filled;
}

// Shows the message in the language of the moment with its %1, %2 ... replaced by the arguments.
void tell(const Message &message, const QStringList &arguments, Dialogs::Icon icon)
{
    // Asked for here and not handed in by the caller, so a message after a long read follows a
    // language changed meanwhile. The caption is shown as it is, without arguments.
    const Language language = messageLanguage();
    dialogs().message(message.caption(language), filledIn(message.text(language), arguments),
                      Dialogs::Buttons::Ok, icon);
}

QString native(const QString &file)
{
    return QDir::toNativeSeparators(file);
}

// How readInBackground ended. Failed is the one value that comes with an error text. Done says
// that the work ran to its end, not that a file it read was good: ImportJob carries that in its
// fault.
enum class Ran { Done, Failed, Cancelled };

// Runs work on a connection of its own behind a progress window of no known end; the window goes on
// meanwhile. A read interrupted by anything but the user's cancel runs again.
Ran readInBackground(const Dialogs::ProgressWindow &window, const BackgroundRead::Work &work, QString *error)
{
    Connection &connection = DM1->DTB_DICCIONARIO;
    BackgroundRead read(connection.databaseFile(), work);
    // The connection holds a pointer to this local object from here until removeBackgroundRead
    // below.
    connection.addBackgroundRead(&read);
    bool cancelled = false;
    {
        // The block ends the loop and the progress window before the outcome is looked at, so no
        // progress window is left behind the messages that callers show next.
        QEventLoop loop;
        QObject::connect(&read, &BackgroundRead::finished, &loop, &QEventLoop::quit);
        // The callback refers to locals of this function, so the progress object must go before
        // they do. It sets the flag before it interrupts, so that the loop below can tell the
        // user's cancel from another interruption.
        const std::unique_ptr<Dialogs::Progress> progress = dialogs().progress(window, [&] {
            cancelled = true;
            read.interrupt();
        });
        // Each round runs the work from its beginning. Work passed in must therefore bear
        // repeating; both jobs here assign their results anew instead of adding to them.
        do {
            read.start();
            // A read that is no longer running here may have sent finished already, and a loop
            // entered then might wait for a signal that does not come.
            if (read.running())
                loop.exec();
        } while (read.outcome() == BackgroundRead::Outcome::Interrupted && !cancelled);
    }
    // Must come before the return, which destroys the read the connection points to.
    connection.removeBackgroundRead(&read);
    // The user said stop: what was read is dropped, also when it came in before the cancel did.
    if (cancelled)
        return Ran::Cancelled;
    if (read.outcome() == BackgroundRead::Outcome::Failed) {
        *error = read.errorText();
        return Ran::Failed;
    }
    return Ran::Done;
}

// What the export reads in the background: written by the GUI thread before, by the read's thread during.
struct ExportJob
{
    // Copied in before the read starts, so that the work needs nothing from DM1 while it is on the
    // other thread.
    QString databaseFile;
    qint32 set = 0;
    SetMatrix::Contents contents;
    // The whole file content, made in the background; writing it to disk is left to exportSet.
    QByteArray bytes;
};

// Shared like ExportJob. Faults of the file are carried here as data, because the read itself
// still ends as Done; importSet must look at fault before it uses checked, which keeps its default
// value when the file had a fault.
struct ImportJob
{
    QString databaseFile;
    QString file;
    Csv::ReadFile::Fault fault = Csv::ReadFile::Fault::None;
    // Told to the user when the file is not UTF-8.
    int line = 0;
    // Told to the user when the file cannot be opened.
    QString reason;
    SetMatrix::Checked checked;
};

int glyphsMarked(const SetMatrix::Checked &checked)
{
    // A row without a single mark is an accepted row but adds nothing here, so the result can be
    // lower than the number of rows.
    int glyphs = 0;
    for (const SetMatrix::Checked::Row &row : checked.rows)
        glyphs += row.shows.isEmpty() ? 0 : 1;
    return glyphs;
}

} // namespace

SetMatrixCommands::SetMatrixCommands(TFR_principal &window) : QObject(&window), m_window(window)
{
    setObjectName(QStringLiteral("setMatrixCommands"));
    // The page is the parent of both buttons, so Qt deletes them with it; the pointers kept here
    // do not own them.
    m_export = new QPushButton(window.TabSheet4);
    m_export->setObjectName(QStringLiteral("exportSet"));
    // In a dialog Qt makes push buttons auto-default, and Enter could then start an export.
    m_export->setAutoDefault(false);
    m_import = new QPushButton(window.TabSheet4);
    m_import->setObjectName(QStringLiteral("importSet"));
    m_import->setAutoDefault(false);
    // The index of the last item: with 4 items it is 3, the buttons land at 3 and 4, and the
    // stretch moves to 5 and stays at the bottom.
    const int stretch = window.featureButtonsLayout->count() - 1; // before the stretch at the bottom
    window.featureButtonsLayout->insertWidget(stretch, m_export);
    window.featureButtonsLayout->insertWidget(stretch + 1, m_import);
    connect(m_export, &QPushButton::clicked, this, guarded([this] { exportSet(); }));
    connect(m_import, &QPushButton::clicked, this, guarded([this] { importSet(); }));
    // The buttons have no text until this call, which needs both of them to exist.
    showLanguage(window.language());
}

void SetMatrixCommands::showLanguage(Language language)
{
    m_export->setText(ExportCommand.text(language));
    m_export->setToolTip(ExportHint.text(language));
    m_import->setText(ImportCommand.text(language));
    m_import->setToolTip(ImportHint.text(language));
}

void SetMatrixCommands::exportSet()
{
    const QString chosen = m_window.Label3->text();
    // An empty label means no choice and is not looked up. From here on found->name, the name as
    // stored, is used for texts and the file name, not the label's text.
    const std::optional<FeatureSetRow> found = chosen.isEmpty() ? std::nullopt : DM1->findFeatureSet(chosen);
    if (!found) {
        m_window.showMessage(MainMessages::SetNotLocated);
        return;
    }
    const Language language = messageLanguage();
    const QString file = dialogs().chooseSaveFile(
        ExportCaption.text(language), SetMatrix::fileNameFor(found->name) + QStringLiteral(".csv"),
        QStringLiteral("CSV (*.csv)"));
    if (file.isEmpty())
        return;
    // The work holds its own share of the job through the captured pointer. This thread leaves the
    // job alone from the start of the read until readInBackground returns.
    auto job = std::make_shared<ExportJob>();
    job->databaseFile = DM1->DTB_DICCIONARIO.databaseFile();
    job->set = found->id;
    QString error;
    const Ran ran = readInBackground(
        {QStringLiteral("setMatrixExport"), Exporting.caption(language),
         Exporting.text(language).arg(found->name), ExportBar.text(language)},
        [job](QSqlDatabase &db) {
            job->contents = SetMatrix::read(db, job->set, job->databaseFile);
            job->bytes = SetMatrix::csv(job->contents);
        },
        &error);
    // The user's own cancel needs no message. The chosen file has not been touched yet, neither
    // here nor on a failure, since writing starts after a completed read.
    if (ran == Ran::Cancelled)
        return;
    if (ran == Ran::Failed) {
        tell(NotRead, {error}, Dialogs::Icon::Warning);
        return;
    }
    QString reason;
    if (!Csv::writeBytes(file, job->bytes, &reason)) {
        tell(NotWritten, {native(file), reason}, Dialogs::Icon::Warning);
        return;
    }
    tell(Exported,
         {found->name, native(file), Identify::numberText(int(job->contents.features.size()), language),
          Identify::numberText(int(job->contents.glyphs.size()), language)},
         Dialogs::Icon::Information);
}

void SetMatrixCommands::importSet()
{
    const Language language = messageLanguage();
    const QString file =
        dialogs().chooseOpenFile(ImportCaption.text(language), QString(), QStringLiteral("CSV (*.csv)"));
    if (file.isEmpty())
        return;
    auto job = std::make_shared<ImportJob>();
    job->databaseFile = DM1->DTB_DICCIONARIO.databaseFile();
    job->file = file;
    QString error;
    const Ran ran = readInBackground(
        {QStringLiteral("setMatrixRead"), Reading.caption(language), Reading.text(language).arg(native(file)),
         ImportBar.text(language)},
        [job](QSqlDatabase &db) {
            // Reading and parsing the file also happen on the read's thread, so a large file does
            // not hold up the window.
            const Csv::ReadFile read = Csv::read(job->file);
            job->fault = read.fault;
            job->line = read.line;
            job->reason = read.reason;
            // The glyph numbers are fetched from the database for the check alone, so a file with
            // a fault costs no query.
            if (read.fault == Csv::ReadFile::Fault::None)
                job->checked = SetMatrix::check(read.records, SetMatrix::glyphNumbers(db, job->databaseFile),
                                                SetMatrix::featureWidth());
        },
        &error);
    if (ran == Ran::Cancelled)
        return;
    if (ran == Ran::Failed) {
        tell(CannotOpen, {native(file), error}, Dialogs::Icon::Warning);
        return;
    }
    if (job->fault == Csv::ReadFile::Fault::CannotOpen) {
        tell(CannotOpen, {native(file), job->reason}, Dialogs::Icon::Warning);
        return;
    }
    if (job->fault == Csv::ReadFile::Fault::NotUtf8) {
        tell(NotUtf8, {native(file), QString::number(job->line)}, Dialogs::Icon::Warning);
        return;
    }
    const SetMatrix::Checked &checked = job->checked;
    // Comes before the question about refused lines: without a usable header there is no rest to
    // import. value(0) yields a default entry on an empty list, where at(0) would be out of range.
    if (!checked.headerFine) {
        tell(NotAMatrix, {native(file), SetMatrix::refusalText(checked.refused.value(0), 0, language)},
             Dialogs::Icon::Warning);
        return;
    }
    if (!checked.refused.isEmpty()) {
        // Listed before anything is written; nothing is, unless the user says so.
        constexpr int Shown = 20;
        const QString text = ImportTheRest.message.text(language).arg(
            Identify::numberText(SetMatrix::refusedLines(checked), language),
            Identify::numberText(checked.lines, language), native(file),
            SetMatrix::refusalList(checked, checked.headerNames, language, Shown));
        if (dialogs().ask(ImportTheRest.message.caption(language), text, ImportTheRest.yes(language),
                          ImportTheRest.no(language)) != Dialogs::Answer::Yes)
            return;
    }
    // Made once, outside the loop, so the same dialog comes back when the name turns out to be
    // taken. Leaving it without accepting ends the import with nothing stored.
    SetNameDialog naming(*DM1, &m_window);
    for (;;) {
        if (dialogs().showModal(naming) != QDialog::Accepted)
            return;
        const QString name = naming.name();
        bool cancelled = false;
        SetMatrix::Stored stored;
        {
            // Lives in this block so that the window is gone before the outcome is told or the
            // name is asked for again.
            const std::unique_ptr<Dialogs::Progress> progress =
                dialogs().progress({QStringLiteral("setMatrixStore"), Storing.caption(language),
                                    Storing.text(language).arg(name), ImportBar.text(language)},
                                   [&cancelled] { cancelled = true; });
            QElapsedTimer since;
            since.start();
            // The window paints and the Cancel button answers while the marks are written.
            stored = SetMatrix::store(*DM1, name, checked, [&](qint64 done, qint64 total) {
                // The first and last calls are always shown; those between at most about every 30
                // ms, so that repainting does not slow the storing.
                if (done == 0 || done == total || since.elapsed() >= 30) {
                    // A total of 0 becomes 1, because Qt shows a range from 0 to 0 as a busy bar.
                    progress->setMaximum(barValue(std::max<qint64>(total, 1)));
                    progress->setValue(barValue(done));
                    // Runs on the GUI thread between writes; a click on Cancel is delivered here
                    // and sets the flag returned below.
                    QCoreApplication::processEvents();
                    since.restart();
                }
                // False asks the store to stop.
                return !cancelled;
            });
        }
        // The store's own answer decides, not the local flag: a click that comes after the last
        // write does not turn a stored set into a cancelled one.
        if (stored.cancelled) {
            tell(Cancelled, {}, Dialogs::Icon::Information);
            return;
        }
        // messageFor gives null when there is no fault, and the code then goes on to the success
        // below.
        if (const Message *refused = SetNameDialog::messageFor(stored.fault)) {
            // Another program took the name since it was asked: ask again.
            m_window.showMessage(*refused);
            continue;
        }
        // The window learns of the name once the set is stored, so it lists no set that a cancel
        // or a refused name kept out.
        m_window.appendFeatureSetName(name);
        tell(Imported,
             {name, Identify::numberText(int(checked.features.size()), language),
              Identify::numberText(int(checked.marks()), language),
              Identify::numberText(glyphsMarked(checked), language)},
             Dialogs::Icon::Information);
        return;
    }
}

namespace SetMatrixCommandLine {

namespace {

// Without the leading dashes, as QCommandLineParser wants them; options() declares and run() looks
// up by the same two constants.
const QString exportName = QStringLiteral("export-set");
const QString importName = QStringLiteral("import-set");

int fail(const QString &reason)
{
    // Output printed so far goes out first, which keeps the order right when both streams end in
    // the same place. The return value lets callers write "return fail(...)".
    std::fflush(stdout);
    std::fprintf(stderr, "orvanel: %s\n", qPrintable(reason));
    return 1;
}

QString english(const Message &message, const QStringList &arguments = {})
{
    return filledIn(message.text(Language::English), arguments);
}

QString nameFaultText(TDM1 &dm, SetMatrix::NameFault fault, const QString &name)
{
    switch (fault) {
    case SetMatrix::NameFault::Empty:
        return QStringLiteral("the name of the new feature set is empty");
    case SetMatrix::NameFault::TooLong:
        return QStringLiteral("the name \"%1\" is longer than the %2 characters a feature set's name holds")
            .arg(name)
            .arg(SetMatrix::nameWidth());
    // Looks the name up again to show which set it finds, since that set's stored name can differ
    // from the one typed. If it is no longer found, the typed name stands in.
    case SetMatrix::NameFault::Taken: {
        const std::optional<FeatureSetRow> found = dm.findFeatureSet(name);
        return QStringLiteral("the name \"%1\" finds the feature set \"%2\"; a new set needs a name that "
                              "finds none")
            .arg(name, found ? found->name : name);
    }
    case SetMatrix::NameFault::None:
        break;
    }
    return {};
}

// exportSet without windows: it reads on dm's own connection in the calling thread. An empty name
// counts as not found without a lookup.
int exportTo(TDM1 &dm, const QString &name, const QString &file)
{
    const std::optional<FeatureSetRow> found = name.isEmpty() ? std::nullopt : dm.findFeatureSet(name);
    if (!found)
        return fail(QStringLiteral("no feature set is found for the name \"%1\"").arg(name));
    QSqlDatabase db = dm.DTB_DICCIONARIO.database();
    const SetMatrix::Contents contents = SetMatrix::read(db, found->id, dm.DTB_DICCIONARIO.databaseFile());
    QString reason;
    if (!Csv::writeBytes(file, SetMatrix::csv(contents), &reason))
        return fail(english(NotWritten, {native(file), reason}));
    std::printf("%s\n", qPrintable(english(Exported, {found->name, native(file),
                                                      QString::number(contents.features.size()),
                                                      QString::number(contents.glyphs.size())})));
    return 0;
}

// Each check returns before the store is reached, so a refused file or name changes nothing.
// Unlike importSet, any refused line ends the import.
int importFrom(TDM1 &dm, const QString &name, const QString &file)
{
    const Csv::ReadFile read = Csv::read(file);
    if (read.fault == Csv::ReadFile::Fault::CannotOpen)
        return fail(english(CannotOpen, {native(file), read.reason}));
    if (read.fault == Csv::ReadFile::Fault::NotUtf8)
        return fail(english(NotUtf8, {native(file), QString::number(read.line)}));
    QSqlDatabase db = dm.DTB_DICCIONARIO.database();
    const SetMatrix::Checked checked =
        SetMatrix::check(read.records, SetMatrix::glyphNumbers(db, dm.DTB_DICCIONARIO.databaseFile()),
                         SetMatrix::featureWidth());
    if (!checked.headerFine)
        return fail(english(NotAMatrix, {native(file), SetMatrix::refusalText(checked.refused.value(0), 0,
                                                                              Language::English)}));
    if (!checked.refused.isEmpty()) {
        // Nobody here can say "import the rest": every refused line is told and nothing is stored.
        for (const SetMatrix::RefusedLine &refused : checked.refused)
            std::fprintf(stderr, "orvanel: %s: %s\n", qPrintable(native(file)),
                         qPrintable(SetMatrix::refusalText(refused, checked.headerNames, Language::English)));
        // The file name is filled in last: chained arg() calls scan the text again, and a "%1" in
        // the name would otherwise take a number.
        return fail(QStringLiteral("lines of %3 refused (%1 of %2); nothing was stored")
                        .arg(SetMatrix::refusedLines(checked))
                        .arg(checked.lines)
                        .arg(native(file)));
    }
    // Checked ahead of the store so that a bad name is told without starting to write.
    if (const SetMatrix::NameFault fault = SetMatrix::nameFault(dm, name);
        fault != SetMatrix::NameFault::None)
        return fail(nameFaultText(dm, fault, name));
    // No progress function is passed, so nothing here asks the store to stop, and the fault is
    // what is left to look at. It can still be set after the check above, when another program
    // takes the name in between.
    const SetMatrix::Stored stored = SetMatrix::store(dm, name, checked);
    if (stored.fault != SetMatrix::NameFault::None)
        return fail(nameFaultText(dm, stored.fault, name));
    std::printf("%s\n", qPrintable(english(Imported, {name, QString::number(checked.features.size()),
                                                      QString::number(checked.marks()),
                                                      QString::number(glyphsMarked(checked))})));
    return 0;
}

} // namespace

// NAME is the value of the option; the file is a positional argument, which run() picks up
// separately.
QList<QCommandLineOption> options()
{
    return {
        QCommandLineOption(exportName,
                           QStringLiteral("Write the feature set NAME of the dictionary in the data folder "
                                          "as a CSV matrix (Id_glifo, Th_num, then 1 or 0 for each "
                                          "feature) into the file given after it, and exit."),
                           QStringLiteral("NAME")),
        QCommandLineOption(importName,
                           QStringLiteral("Store the CSV matrix in the file given after it as a new feature "
                                          "set NAME of the dictionary in the data folder, and exit."),
                           QStringLiteral("NAME"))};
}

std::optional<int> run(const QCommandLineParser &parser, const QString &dataFolder)
{
    const bool exporting = parser.isSet(exportName);
    const bool importing = parser.isSet(importName);
    // No value tells the caller that neither command was asked for, as opposed to 0 for success
    // and 1 for failure.
    if (!exporting && !importing)
        return std::nullopt;
    if (exporting && importing)
        return fail(QStringLiteral("--export-set and --import-set cannot be combined"));
    for (const QString &conversion : {QStringLiteral("import-paradox"), QStringLiteral("export-paradox")}) {
        // optionNames() holds the options found on the command line, so the conversions can be
        // looked for by name without their option objects.
        if (parser.optionNames().contains(conversion))
            return fail(QStringLiteral("--%1 cannot be combined with --%2")
                            .arg(exporting ? exportName : importName, conversion));
    }
    const QString option = exporting ? exportName : importName;
    const QStringList files = parser.positionalArguments();
    // None or several are refused before the dictionary is opened. With "--export-set A out.csv"
    // the option's value is A and the list holds just out.csv.
    if (files.size() != 1)
        return fail(QStringLiteral("--%1 NAME FILE takes one file after the name").arg(option));
    const QString name = parser.value(option);
    try {
        // Made inside the try, so that a LayerError while opening the data folder also becomes a
        // message and exit code 1. It is closed when the block is left, on success and on failure.
        TDM1 dm(dataFolder);
        const int code = exporting ? exportTo(dm, name, files.first()) : importFrom(dm, name, files.first());
        std::fflush(stdout);
        return code;
    } catch (const LayerError &error) {
        return fail(error.message());
    }
}

} // namespace SetMatrixCommandLine
