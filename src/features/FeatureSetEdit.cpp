/*
 * Lets the user edit the features of one set in memory and stores the whole edit when the dialog
 * is accepted. FormShow loads the set given by setFeatureSet into m_editor; the buttons change
 * only that editor, and showFeatures redraws the list from it. Meanwhile a background read counts
 * the glyphs of the stored features and reports to countsArrived on its own time. Until then the
 * list shows a placeholder, and removing a stored feature counts its glyphs directly.
 */
#include "FeatureSetEdit.h"

#include "BackgroundRead.h"
#include "Dialogs.h"
#include "Dm.h"
#include "FeatureSetEditMessages.h"
#include "Guard.h"

#include <QHeaderView>
#include <QLocale>
#include <QSqlDatabase>
#include <QTimer>

namespace Texts = FeatureSetEditMessages;

// What the count in the background works on: written by the GUI thread before it starts, the counts by the
// read's thread before it ends.
struct FeatureSetEditDialog::Counting
{
    QString file;
    qint32 set = 0;
    QHash<qint32, int> counts;
};

namespace {

// Asks the question with its %1, and %2 where it has one, filled in, in the language of the moment.
Dialogs::Answer askWith(const Question &question, const QString &first, const QString &second)
{
    const Language language = messageLanguage();
    QString text = question.message.text(language);
    // Both values go in with one call, so a feature text that itself contains %2 stays as typed. A
    // question without %2 gets one value, since Qt warns about an argument that has no place.
    text = text.contains(QLatin1String("%2")) ? text.arg(first, second) : text.arg(first);
    return dialogs().ask(question.message.caption(language), text, question.yes(language),
                         question.no(language));
}

} // namespace

FeatureSetEditDialog::FeatureSetEditDialog(QWidget *parent) : FormDialog(parent)
{
    // A tree's last column stretches by default; turned off, the count column stays as narrow as
    // its contents and the feature text gets the rest.
    featureList->header()->setStretchLastSection(false);
    featureList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    featureList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    connect(featureList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The text to correct is the one chosen.
        if (item)
            featureText->setText(item->text(0));
    });
    connect(addFeature, &QPushButton::clicked, this, guarded([this] { addClick(); }));
    connect(renameFeature, &QPushButton::clicked, this, guarded([this] { renameClick(); }));
    connect(moveUp, &QPushButton::clicked, this, guarded([this] { moveUpClick(); }));
    connect(moveDown, &QPushButton::clicked, this, guarded([this] { moveDownClick(); }));
    connect(removeFeature, &QPushButton::clicked, this, guarded([this] { removeClick(); }));
    // Not wrapped in guarded like the buttons above: accept guards the storing itself, because it
    // must know whether that failed.
    connect(okButton, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

FeatureSetEditDialog::~FeatureSetEditDialog()
{
    // The database was given a plain pointer to the read, so it is taken back before the read is
    // destroyed. DM1 may already be gone when the dialog is.
    if (m_read && DM1)
        DM1->DTB_DICCIONARIO.removeBackgroundRead(m_read.get());
}

void FeatureSetEditDialog::setFeatureSet(qint32 featureSet, const QString &name)
{
    m_set = featureSet;
    m_name = name;
}

void FeatureSetEditDialog::FormShow()
{
    // The dialog can be shown again, so the result of an earlier showing is cleared first.
    m_stored.reset();
    m_setGone = false;
    m_editor = FeatureSetEditor(DM1->featuresOfSet(m_set));
    featureText->clear();
    showTexts();
    // Before the list is filled: it marks the counts as unknown, so numbers from an earlier
    // showing are not displayed.
    startCounting();
    showFeatures(m_editor.features().isEmpty() ? -1 : 0);
    featureList->setFocus();
}

void FeatureSetEditDialog::showTexts()
{
    const Language language = messageLanguage();
    setWindowTitle(Texts::EditCaption.text(language));
    heading->setText(Texts::EditHeading.text(language).arg(m_name));
    featureList->setHeaderLabels({Texts::FeatureColumn.text(language), Texts::GlyphsColumn.text(language)});
    textLabel->setText(Texts::TextLabel.text(language));
    addFeature->setText(Texts::AddButton.text(language));
    renameFeature->setText(Texts::RenameButton.text(language));
    moveUp->setText(Texts::UpButton.text(language));
    moveDown->setText(Texts::DownButton.text(language));
    removeFeature->setText(Texts::RemoveButton.text(language));
    okButton->setText(Texts::OkButton.text(language));
    cancelButton->setText(Texts::CancelButton.text(language));
}

// Rebuilds the list in the editor's order. The button handlers rely on this: a row of the list is
// used directly as an index into m_editor.
void FeatureSetEditDialog::showFeatures(int current)
{
    const Language language = messageLanguage();
    const QLocale locale(language == Language::Spanish ? QLocale::Spanish : QLocale::English);
    // Blocks signals until the method returns, so neither clearing the list nor choosing the
    // current item overwrites featureText. Text being typed survives when the counts arrive.
    const QSignalBlocker quiet(featureList);
    featureList->clear();
    for (const FeatureSetEditor::Feature &feature : m_editor.features()) {
        QString glyphs;
        // A feature without a number is not stored yet and has nothing to count. Once the counts
        // are known, a stored feature missing from them shows 0.
        if (!feature.number)
            glyphs = Texts::NewFeature.text(language);
        else if (m_countsKnown)
            glyphs = locale.toString(m_counts.value(*feature.number));
        else
            glyphs = QStringLiteral("\u2026"); // still being counted
        auto *item = new QTreeWidgetItem(featureList, {feature.text, glyphs});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (current >= 0 && current < featureList->topLevelItemCount())
        featureList->setCurrentItem(featureList->topLevelItem(current));
}

void FeatureSetEditDialog::startCounting()
{
    // Taken out of the database's list before reset destroys it.
    if (m_read && DM1)
        DM1->DTB_DICCIONARIO.removeBackgroundRead(m_read.get());
    m_read.reset();
    m_countsKnown = false;
    m_counts.clear();
    // A new object for each count. The read's function shares its ownership and does not touch the
    // dialog, so the data lasts as long as either needs it.
    m_counting = std::make_shared<Counting>();
    m_counting->file = DM1->DTB_DICCIONARIO.databaseFile();
    m_counting->set = m_set;
    m_read = std::make_unique<BackgroundRead>(m_counting->file, [counting = m_counting](QSqlDatabase &db) {
        counting->counts = TDM1::readGlyphCountsOfSet(db, counting->file, counting->set);
    });
    connect(m_read.get(), &BackgroundRead::finished, this,
            [this](BackgroundRead::Outcome outcome) { countsArrived(int(outcome)); });
    DM1->DTB_DICCIONARIO.addBackgroundRead(m_read.get());
    m_read->start();
}

void FeatureSetEditDialog::countsArrived(int outcome)
{
    switch (BackgroundRead::Outcome(outcome)) {
    case BackgroundRead::Outcome::Done: {
        m_counts = m_counting->counts;
        m_countsKnown = true;
        // Kept as a row number because showFeatures deletes the items; with nothing chosen it is
        // -1 and no row is selected.
        const int current = featureList->indexOfTopLevelItem(featureList->currentItem());
        showFeatures(current);
        return;
    }
    case BackgroundRead::Outcome::Interrupted:
        // By one of our own writes: counted again once it is done, from the dictionary as it is then.
        QTimer::singleShot(0, this, [this] {
            // Checked when the timer fires, not when it is set: by then the dialog may be hidden,
            // the dictionary closed, or another count running or finished.
            if (isVisible() && DM1 && DM1->DTB_DICCIONARIO.isOpen() && !m_countsKnown && m_read &&
                !m_read->running())
                m_read->start();
        });
        return;
    case BackgroundRead::Outcome::Failed:
        // The counts stay unknown; removing a feature counts its glyphs itself and meets the fault there.
    case BackgroundRead::Outcome::Pending:
        return;
    }
}

// Returns -1 after telling the user to choose a feature, so callers just stop without a message of
// their own.
int FeatureSetEditDialog::selectedRow()
{
    const int row = featureList->indexOfTopLevelItem(featureList->currentItem());
    if (row < 0)
        showMessage(Texts::SelectFeature);
    return row;
}

void FeatureSetEditDialog::refuse(FeatureSetEditor::Refusal refusal, const QString &text)
{
    switch (refusal) {
    case FeatureSetEditor::Refusal::None:
    case FeatureSetEditor::Refusal::NoSuchRow:
        return;
    case FeatureSetEditor::Refusal::Empty:
        showMessage(Texts::EmptyText);
        break;
    case FeatureSetEditor::Refusal::TooLong:
        showMessage(Texts::TextTooLong);
        break;
    case FeatureSetEditor::Refusal::Duplicate:
        showMessage(Texts::DuplicateText, text);
        break;
    }
    // The refused text stays in the box, selected, so typing replaces it at once.
    featureText->setFocus();
    featureText->selectAll();
}

void FeatureSetEditDialog::addClick()
{
    const QString text = featureText->text();
    const FeatureSetEditor::Refusal refusal = m_editor.add(text);
    if (refusal != FeatureSetEditor::Refusal::None) {
        refuse(refusal, text);
        return;
    }
    showFeatures(int(m_editor.features().size()) - 1);
    // Emptied and focused, ready for the next feature to be typed.
    featureText->clear();
    featureText->setFocus();
}

void FeatureSetEditDialog::renameClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString text = featureText->text();
    const FeatureSetEditor::Refusal refusal = m_editor.rename(row, text);
    if (refusal != FeatureSetEditor::Refusal::None) {
        refuse(refusal, text);
        return;
    }
    showFeatures(row);
}

void FeatureSetEditDialog::moveUpClick()
{
    const int row = selectedRow();
    // The editor does the move inside the condition. When it reports none, the list is left alone;
    // otherwise the selection follows the feature to its new row.
    if (row >= 0 && m_editor.moveUp(row))
        showFeatures(row - 1);
}

void FeatureSetEditDialog::moveDownClick()
{
    const int row = selectedRow();
    if (row >= 0 && m_editor.moveDown(row))
        showFeatures(row + 1);
}

void FeatureSetEditDialog::removeClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const FeatureSetEditor::Feature feature = m_editor.features().at(row);
    // One added in this edit has no marks to lose.
    if (feature.number) {
        // If the background count has not arrived, this one feature is counted now, so the
        // question does not have to wait for the rest.
        const int glyphs = m_countsKnown ? m_counts.value(*feature.number)
                                         : DM1->glyphsShowingFeature(m_set, *feature.number);
        const Language language = messageLanguage();
        const QLocale locale(language == Language::Spanish ? QLocale::Spanish : QLocale::English);
        const Question &question = glyphs == 0   ? Texts::RemoveNone
                                   : glyphs == 1 ? Texts::RemoveOne
                                                 : Texts::RemoveMany;
        if (askWith(question, feature.text, locale.toString(glyphs)) != Dialogs::Answer::Yes)
            return;
    }
    m_editor.remove(row);
    // The following feature becomes current. Removing row 3 of 4 leaves 3 features and selects row
    // 2; removing the only one gives -1, no selection.
    showFeatures(std::min(row, int(m_editor.features().size()) - 1));
}

void FeatureSetEditDialog::accept()
{
    // An unchanged edit closes without touching the database, leaving m_stored empty and m_setGone
    // false.
    if (!m_editor.changed()) {
        QDialog::accept();
        return;
    }
    // The wait cursor object lives only inside this function, so it is gone before the message
    // below is shown. m_beforeStore runs under the same guard: if it throws, nothing is stored and
    // the dialog stays open.
    const bool stored = runGuarded([this] {
        const Dialogs::WaitCursor wait = dialogs().wait();
        if (m_beforeStore)
            m_beforeStore();
        m_stored = DM1->storeFeatureSetEdit(m_set, m_editor.edit());
    });
    if (!stored)
        return; // the fault was shown; the edit stays on screen to try again
    // No result without a fault means the set no longer exists. The dialog still closes, as there
    // is nothing left to store into; m_setGone tells this apart from an unchanged edit.
    if (!m_stored) {
        m_setGone = true;
        showMessage(Texts::SetGone, m_name);
    }
    QDialog::accept();
}

// The changes exist only in m_editor until accept stores them, so closing here has nothing to undo
// in the database.
void FeatureSetEditDialog::reject()
{
    // The close box comes here too, through the dialog's close event, which a dialog still shown ignores.
    if (m_editor.changed() && ask(Texts::DiscardChanges) != Dialogs::Answer::Yes)
        return;
    QDialog::reject();
}
