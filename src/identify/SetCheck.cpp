/*
 * Examines how well a feature set tells the glyphs apart and presents the findings in a dialog.
 * SetCheckWindow::check collects the features, then starts a background read that loads glyphs and
 * marks and passes them to SetCheck::of, which works on plain lists without the database. The
 * outcome comes back through arrived, which shows the report and enables copying and saving. A
 * shared Job carries the input and the result between the two threads, so the window takes the
 * result from it only once the read reports that it is done.
 */
#include "SetCheck.h"

#include "BackgroundRead.h"
#include "Csv.h"
#include "DatabaseError.h"
#include "Dialogs.h"
#include "Dm.h"
#include "Guard.h"
#include "IdentifyMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

inline constexpr Message CaptionText{"", "Check of the feature set", "", "Revisión del conjunto de rasgos"};
inline constexpr Message TitleText{"", "Check of the feature set \"%1\"", "",
                                   "Revisión del conjunto de rasgos \"%1\""};
inline constexpr Message CheckingText{"", "Checking the set...", "", "Revisando el conjunto..."};
inline constexpr Message IdenticalText{
    "", "Glyphs with identical marks, which no identification by this set can tell apart:", "",
    "Glifos con marcas idénticas, que ninguna identificación con este conjunto distingue:"};
inline constexpr Message NeverText{"", "Features no glyph shows:", "", "Rasgos que ningún glifo muestra:"};
inline constexpr Message AlwaysText{"", "Features every marked glyph shows:", "",
                                    "Rasgos que muestran todos los glifos marcados:"};
inline constexpr Message UnmarkedText{"", "Glyphs with no feature marked:", "",
                                      "Glifos sin ningún rasgo marcado:"};
inline constexpr Message NoneText{"", "none", "", "ninguno"};
inline constexpr Message NoFeaturesText{"", "(no feature)", "", "(ningún rasgo)"};
inline constexpr Message SaveText{"", "&Save as CSV...", "", "&Guardar como CSV..."};
inline constexpr Message CopyText{"", "&Copy", "", "&Copiar"};
inline constexpr Message CloseText{"", "Close", "", "Cerrar"};
inline constexpr Message SaveCaptionText{"", "Save the check as CSV", "", "Guardar la revisión como CSV"};
// Has captions, unlike the others here, because it is shown through showMessage.
inline constexpr Message NotSavedText{"Check", "The file %1 could not be written", "Revisión",
                                      "No se pudo escribir el archivo %1"};
inline constexpr Message FailedText{"", "The set could not be checked: %1", "",
                                    "No se pudo revisar el conjunto: %1"};

// How long a check may take before the progress bar shows.
constexpr int MomentMs = 300;

// A glyph without a number, or one missing from the map, is named by its identifier: glyph 12
// becomes "#12".
QString nameOf(qint32 glyph, const QHash<qint32, QString> &thNum)
{
    const QString number = thNum.value(glyph);
    return number.isEmpty() ? QStringLiteral("#%1").arg(glyph) : number;
}

QStringList glyphNames(const QList<qint32> &glyphs, const QHash<qint32, QString> &thNum)
{
    QStringList names;
    for (const qint32 glyph : glyphs)
        names.append(nameOf(glyph, thNum));
    return names;
}

// Keeps the order of the numbers given. A number that no feature has is left out, so the result
// can be shorter than the input.
QStringList featureNames(const QList<qint32> &numbers, const QList<FeatureRow> &features)
{
    QStringList names;
    for (const qint32 number : numbers) {
        for (const FeatureRow &feature : features) {
            if (feature.number == number) {
                names.append(feature.text);
                break;
            }
        }
    }
    return names;
}

} // namespace

SetCheck SetCheck::of(const QList<FeatureRow> &features, const QList<qint32> &glyphs,
                      const QList<Occurrence> &marks)
{
    // A feature's place in stored order; features of one text are one to an identification, which matches
    // items by their text: each stands for the first of its text.
    QHash<qint32, int> placeOf;
    QHash<qint32, qint32> standsFor;
    QHash<QString, qint32> firstOfText;
    for (const FeatureRow &feature : features) {
        // The place is the map's size before the insertion, so the features get 0, 1, 2 and so on;
        // this relies on each feature number occurring once.
        placeOf.insert(feature.number, int(placeOf.size()));
        // value() gives the first feature already recorded for the text, or this feature when the
        // text is new, and insert writes that back and returns it. Features 3 "a", 5 "b" and 8 "a"
        // stand for 3, 5 and 3.
        standsFor.insert(feature.number,
                         *firstOfText.insert(feature.text, firstOfText.value(feature.text, feature.number)));
    }
    QHash<qint32, QList<qint32>> shownBy;
    for (const Occurrence &mark : marks) {
        if (!placeOf.contains(mark.feature))
            continue; // a mark of a feature the set no longer holds
        QList<qint32> &shown = shownBy[mark.glyph];
        const qint32 feature = standsFor.value(mark.feature);
        // A repeated mark, or marks of two features with the same text, must count once: a
        // duplicate would make the glyph's list differ from an otherwise identical one and inflate
        // the feature's count.
        if (!shown.contains(feature))
            shown.append(feature);
    }
    QHash<qint32, int> glyphsShowing; // among the glyphs checked: a mark of a glyph gone counts for nothing

    SetCheck check;
    QHash<QList<qint32>, qsizetype> groupOf;
    QList<Group> groups;
    int marked = 0;
    for (const qint32 glyph : glyphs) {
        auto shown = shownBy.find(glyph);
        // Glyphs without a usable mark are reported apart and kept out of the groups, where they
        // would otherwise all look identical to each other.
        if (shown == shownBy.end() || shown->isEmpty()) {
            check.unmarked.append(glyph);
            continue;
        }
        // Counts only glyphs with a mark; this is the total that a feature must reach to be shown
        // by every marked glyph.
        ++marked;
        for (const qint32 feature : std::as_const(*shown))
            ++glyphsShowing[feature];
        // Marks arrive in the order of their rows, so one glyph may have {5,3} and another {3,5}.
        // Sorting both by stored place makes them the same key, which is why it has to happen
        // before the lookup below; it also sets the order of the features in the report.
        std::sort(shown->begin(), shown->end(),
                  [&placeOf](qint32 a, qint32 b) { return placeOf.value(a) < placeOf.value(b); });
        const auto group = groupOf.constFind(*shown);
        if (group == groupOf.constEnd()) {
            // Records the index the new group is about to get, so this must come before the
            // append. An index stays valid when the list grows, where a pointer to a group might
            // not.
            groupOf.insert(*shown, groups.size());
            groups.append({{glyph}, *shown});
        } else {
            groups[*group].glyphs.append(glyph);
        }
    }
    for (const Group &group : std::as_const(groups)) {
        // A group of one is a glyph whose marks no other glyph shares, so there is nothing to
        // report.
        if (group.glyphs.size() > 1)
            check.identical.append(group);
    }
    for (const FeatureRow &feature : features) {
        const int count = glyphsShowing.value(standsFor.value(feature.number));
        const bool itsText = standsFor.value(feature.number) == feature.number; // reported once per text
        // A feature missing from glyphsShowing counts as 0, so with no marked glyph at all every
        // distinct text is reported as never shown. The second case asks for more than one marked
        // glyph, since with a single one each feature it shows would count as shown by all.
        if (count == 0 && itsText)
            check.neverShown.append(feature.number);
        else if (marked > 1 && count == marked && itsText)
            check.alwaysShown.append(feature.number);
    }
    return check;
}

// Gives the findings as rows of three columns beneath a header row, with an empty text where a
// column does not apply. The finding names are fixed English whatever the language of the window,
// unlike those in report. Glyphs are joined by a blank and features by "; ".
QList<QStringList> SetCheck::records(const QList<FeatureRow> &features,
                                     const QHash<qint32, QString> &thNum) const
{
    QList<QStringList> rows = {
        {QStringLiteral("finding"), QStringLiteral("glyphs"), QStringLiteral("features")}};
    for (const Group &group : identical)
        rows.append({QStringLiteral("identical marks"),
                     glyphNames(group.glyphs, thNum).join(QLatin1Char(' ')),
                     featureNames(group.features, features).join(QStringLiteral("; "))});
    for (const qint32 feature : neverShown)
        rows.append(
            {QStringLiteral("never shown"), QString(), featureNames({feature}, features).join(QString())});
    for (const qint32 feature : alwaysShown)
        rows.append({QStringLiteral("shown by every marked glyph"), QString(),
                     featureNames({feature}, features).join(QString())});
    for (const qint32 glyph : unmarked)
        rows.append({QStringLiteral("no feature marked"), nameOf(glyph, thNum), QString()});
    return rows;
}

// Writes the same findings as records, as text in the given language. The identical groups are
// laid out separately because each line pairs glyphs with features; the three other findings are
// plain lists and share one layout.
QString SetCheck::report(const QString &setName, const QList<FeatureRow> &features,
                         const QHash<qint32, QString> &thNum, Language language) const
{
    const QString none = QStringLiteral("  ") + NoneText.text(language);
    QStringList lines = {TitleText.text(language).arg(setName), QString(), IdenticalText.text(language)};
    for (const Group &group : identical) {
        const QStringList shown = featureNames(group.features, features);
        lines.append(QStringLiteral("  ") + glyphNames(group.glyphs, thNum).join(QStringLiteral(", ")) +
                     QStringLiteral(": ") +
                     (shown.isEmpty() ? NoFeaturesText.text(language) : shown.join(QStringLiteral(", "))));
    }
    if (identical.isEmpty())
        lines.append(none);
    // Adds a blank line, the title and one indented line of names, or the word for none, so that a
    // section without findings still appears.
    const auto section = [&](const Message &title, const QStringList &names) {
        lines.append(QString());
        lines.append(title.text(language));
        lines.append(names.isEmpty() ? none : QStringLiteral("  ") + names.join(QStringLiteral(", ")));
    };
    section(NeverText, featureNames(neverShown, features));
    section(AlwaysText, featureNames(alwaysShown, features));
    section(UnmarkedText, glyphNames(unmarked, thNum));
    return lines.join(QLatin1Char('\n'));
}

// Written by the GUI thread before the read starts, the rest by the read's thread before it ends.
struct SetCheckWindow::Job
{
    // Used both to open the background read and to name the database in its errors.
    QString file;
    qint32 set = 0;
    QList<FeatureRow> features;
    // In the order of Th_num, which carries over to the groups and the unmarked glyphs of the
    // result.
    QList<qint32> glyphs;
    // From a glyph's identifier to its Th_num, for naming glyphs in the report and the CSV.
    QHash<qint32, QString> thNum;
    SetCheck result;
};

SetCheckWindow::SetCheckWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("setCheck"));
    setSizeGripEnabled(true);
    resize(560, 460);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("setCheckNote"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("setCheckProgress"));
    m_progress->setAccessibleName(QStringLiteral("Progress of the check"));
    m_progress->setRange(0, 0); // how long it takes is not known
    m_progress->setTextVisible(false);
    m_report = new QPlainTextEdit(this);
    m_report->setObjectName(QStringLiteral("setCheckReport"));
    m_report->setAccessibleName(QStringLiteral("Report of the check"));
    m_report->setReadOnly(true);
    m_report->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("saveCheck"));
    m_copy = new QPushButton(this);
    m_copy->setObjectName(QStringLiteral("copyCheck"));
    m_close = new QPushButton(this);
    // Push buttons in a QDialog are auto-default unless told otherwise, so pressing Enter could
    // trigger one of them.
    for (QPushButton *button : {m_save, m_copy, m_close})
        button->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(m_copy);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_note);
    layout->addWidget(m_progress);
    layout->addWidget(m_report, 1);
    layout->addLayout(buttons);

    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(m_report->toPlainText()); });
    connect(m_save, &QPushButton::clicked, this, [this] { runGuarded([this] { save(); }); });
}

// The dictionary was given a plain pointer to the read, so it has to be withdrawn before the
// member that owns the read destroys it. The TDM1 passed to check must therefore outlive this
// window.
SetCheckWindow::~SetCheckWindow()
{
    if (m_read && m_dm)
        m_dm->DTB_DICCIONARIO.removeBackgroundRead(m_read.get());
}

void SetCheckWindow::showTexts()
{
    const Language language = messageLanguage();
    setWindowTitle(CaptionText.text(language));
    m_save->setText(SaveText.text(language));
    m_copy->setText(CopyText.text(language));
    m_close->setText(CloseText.text(language));
}

// Prepares the window for a new check, starts the read and then shows the dialog. It can be called
// again on the same window: the earlier read is withdrawn first and the earlier report cleared.
void SetCheckWindow::check(TDM1 &dm, qint32 featureSet, const QString &setName)
{
    // Same order as in the destructor: withdrawn from the dictionary first, destroyed by the reset
    // after it.
    if (m_read && m_dm)
        m_dm->DTB_DICCIONARIO.removeBackgroundRead(m_read.get());
    m_read.reset();
    m_dm = &dm;
    m_setName = setName;
    // m_done says that a result is there, while m_finished says that no further outcome is
    // awaited, which also holds after a failure.
    m_done = false;
    m_finished = false;
    m_result = {};
    showTexts();
    m_note->setText(CheckingText.text(messageLanguage()));
    m_note->setVisible(true);
    m_progress->setVisible(false);
    m_report->clear();
    m_save->setEnabled(false);
    m_copy->setEnabled(false);

    // A new Job for each check. The read's function holds its own shared pointer to it, so the
    // data stays alive for that function even when m_job is replaced.
    m_job = std::make_shared<Job>();
    m_job->file = dm.DTB_DICCIONARIO.databaseFile();
    m_job->set = featureSet;
    // Fetched here, before the read starts, because the function below works only with the job and
    // the connection it is handed, never with dm.
    m_job->features = dm.featuresOfSet(featureSet);
    m_read = std::make_unique<BackgroundRead>(m_job->file, [job = m_job](QSqlDatabase &db) {
        QSqlQuery glyphs(db);
        // The rows are read once from front to back, so the query need not keep those already
        // passed.
        glyphs.setForwardOnly(true);
        // Equal numbers fall back to rowid, which gives a fixed order. The rowid is selected too
        // because toInteger is told the table, column and row of the value it converts.
        if (!glyphs.exec(
                QStringLiteral("SELECT Id_glifo, Th_num, rowid FROM t_glifos ORDER BY Th_num, rowid")))
            throw engineError(glyphs.lastError(), job->file);
        while (glyphs.next()) {
            const qint32 glyph =
                FieldValue::toInteger(glyphs.value(0), QStringLiteral("t_glifos"), QStringLiteral("Id_glifo"),
                                      glyphs.value(2).toLongLong());
            job->glyphs.append(glyph);
            job->thNum.insert(glyph, glyphs.value(1).toString());
        }
        QSqlQuery rows(db);
        rows.setForwardOnly(true);
        if (!rows.prepare(QStringLiteral(
                "SELECT Id_glifo, Id_attribute, rowid FROM t_distinction WHERE Id_usuario = ?")))
            throw engineError(rows.lastError(), job->file);
        rows.addBindValue(job->set);
        if (!rows.exec())
            throw engineError(rows.lastError(), job->file);
        QList<Occurrence> marks;
        const QString table = QStringLiteral("t_distinction");
        while (rows.next()) {
            const qint64 rowid = rows.value(2).toLongLong();
            marks.append(
                {FieldValue::toInteger(rows.value(0), table, QStringLiteral("Id_glifo"), rowid),
                 FieldValue::toInteger(rows.value(1), table, QStringLiteral("Id_attribute"), rowid)});
        }
        job->result = SetCheck::of(job->features, job->glyphs, marks);
    });
    // With the window as context, the outcome is handled in the window's thread and the connection
    // ends with the window.
    connect(m_read.get(), &BackgroundRead::finished, this,
            [this](BackgroundRead::Outcome outcome) { arrived(int(outcome)); });
    // Registered before it starts, so the dictionary knows of the read for the whole of its run.
    dm.DTB_DICCIONARIO.addBackgroundRead(m_read.get());
    m_read->start();
    // The bar only when the check takes longer than a moment.
    QTimer::singleShot(MomentMs, this, [this] { m_progress->setVisible(!m_finished); });
    // By now the read is under way; its outcome reaches arrived while the dialog is showing.
    dialogs().showModal(*this);
}

void SetCheckWindow::arrived(int outcome)
{
    const Language language = messageLanguage();
    m_progress->setVisible(false);
    switch (BackgroundRead::Outcome(outcome)) {
    case BackgroundRead::Outcome::Done:
        // Set on success and on failure alike, so the timer started in check no longer brings up
        // the progress bar.
        m_finished = true;
        m_result = m_job->result;
        m_done = true;
        m_note->setVisible(false);
        m_report->setPlainText(m_result.report(m_setName, m_job->features, m_job->thNum, language));
        m_save->setEnabled(true);
        m_copy->setEnabled(true);
        emit checked();
        return;
    // Save and Copy stay disabled as check left them, since there is no report; the note gives the
    // reason instead.
    case BackgroundRead::Outcome::Failed:
        m_finished = true;
        m_note->setText(FailedText.text(language).arg(failureText(*m_read)));
        return;
    case BackgroundRead::Outcome::Interrupted:
        // By one of our own writes or the dictionary's closing: read again once that is done, from the
        // dictionary as it is then.
        QTimer::singleShot(0, this, [this] {
            // The conditions are tested when the timer fires, not when the interruption arrives,
            // because the window or the dictionary may have closed in between. In that case the
            // check ends without a result.
            if (isVisible() && m_dm && m_dm->DTB_DICCIONARIO.isOpen() && !m_finished)
                m_read->start();
            else
                m_finished = true;
        });
        return;
    case BackgroundRead::Outcome::Pending:
        return;
    }
}

// Suggests the set's name as the file name. It is reached through a button that is enabled only
// once a result has arrived.
void SetCheckWindow::save()
{
    const Language language = messageLanguage();
    const QString file = dialogs().chooseSaveFile(
        SaveCaptionText.text(language), m_setName + QStringLiteral(".csv"), QStringLiteral("CSV (*.csv)"));
    // An empty name means that no file was chosen, so nothing is written and nothing reported.
    if (file.isEmpty())
        return;
    QString error;
    // The names come from the job the result was computed from, not from a new read, so the file
    // agrees with the report on screen. On failure the file and the error in parentheses together
    // fill the message's single placeholder.
    if (!Csv::write(file, m_result.records(m_job->features, m_job->thNum), &error))
        showMessage(NotSavedText, file + QStringLiteral(" (") + error + QLatin1Char(')'));
}
