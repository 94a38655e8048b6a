/*
 * Puts three commands on the Features page that change a stored feature set, and brings the page
 * in line afterwards. Each command looks up the set named in CB1, notes which set the
 * identification uses, makes the change through a dialog or DM1, and then updates the box, the
 * lists and Label3. The identification is tied to its set by name only, through Label3's text, so
 * the set is looked up before the change, while the old name can still be found. Each change ends
 * by having the identification's index prepared again.
 */
#include "FeatureSetCommands.h"

#include "Diccionario.h"
#include "Dm.h"
#include "FeatureIndexStatus.h"
#include "FeatureSetEdit.h"
#include "FeatureSetEditMessages.h"
#include "FeatureSetName.h"
#include "Guard.h"
#include "LanguageTable.h"
#include "Messages.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace Texts = FeatureSetEditMessages;

namespace {

QPushButton *commandButton(TFR_principal &window, const char *name)
{
    auto *button = new QPushButton(window.TabSheet4);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    // Needs a stretch as the layout's last item: with 7 items the button goes in at index 6 and
    // the stretch moves to 7. Buttons thus stand in the order they are created.
    window.featureButtonsLayout->insertWidget(window.featureButtonsLayout->count() - 1,
                                              button); // above the stretch
    return button;
}

// The text the feature set box shows while no set is chosen.
QString setPrompt(Language language)
{
    for (const LanguageRow &row : languageRows()) {
        if (QLatin1String(row.control) == QLatin1String("CB1"))
            return row.text(language);
    }
    return {};
}

} // namespace

// Expects the page's layout to exist, and the "checkSet" button if the new ones are to follow it
// in tab order. Without that button they are only chained to each other.
FeatureSetCommands::FeatureSetCommands(TFR_principal &window) : QObject(&window), m_window(window)
{
    setObjectName(QStringLiteral("featureSetCommands"));
    m_editButton = commandButton(window, "editSet");
    m_renameButton = commandButton(window, "renameSet");
    m_deleteButton = commandButton(window, "deleteSet");
    // Tab reaches them where they stand: after the page's other commands.
    QWidget *before = window.findChild<QPushButton *>(QStringLiteral("checkSet"));
    for (QWidget *button : {m_editButton, m_renameButton, m_deleteButton}) {
        if (before)
            QWidget::setTabOrder(before, button);
        before = button;
    }
    connect(m_editButton, &QPushButton::clicked, this, guarded([this] { editSet(); }));
    connect(m_renameButton, &QPushButton::clicked, this, guarded([this] { renameSet(); }));
    connect(m_deleteButton, &QPushButton::clicked, this, guarded([this] { deleteSet(); }));
    m_edit = new FeatureSetEditDialog(&window);
    // Pending marks of the current glyph are of the set as it is stored: they are dealt with before the
    // edit changes it, as before a move of the glyph list.
    m_edit->setBeforeStore([this] { m_window.glyphListBeforeScroll(); });
    m_name = new FeatureSetNameDialog(&window);
    showLanguage(window.language());
}

void FeatureSetCommands::showLanguage(Language language)
{
    m_editButton->setText(Texts::EditCommand.text(language));
    m_editButton->setToolTip(Texts::EditHint.text(language));
    m_renameButton->setText(Texts::RenameCommand.text(language));
    m_deleteButton->setText(Texts::DeleteCommand.text(language));
}

// Looks the text up on every call, so a set that has gone since it was picked is reported here
// instead of being used.
std::optional<FeatureSetRow> FeatureSetCommands::chosenSet()
{
    // As the rest of the page: an empty text names no set.
    const QString name = m_window.CB1->currentText();
    std::optional<FeatureSetRow> found = name.isEmpty() ? std::nullopt : DM1->findFeatureSet(name);
    if (!found)
        m_window.showMessage(MainMessages::SetNotLocated);
    return found;
}

std::optional<FeatureSetRow> FeatureSetCommands::identificationSet()
{
    return DM1->findFeatureSet(m_window.Label3->text());
}

// Does nothing when Label3 names no stored set. Callers change the label first, as the name it
// shows decides which set is prepared.
void FeatureSetCommands::prepareIdentification()
{
    if (const std::optional<FeatureSetRow> set = identificationSet())
        m_window.findChild<FeatureIndexStatus *>()->prepare(*DM1, set->id);
}

void FeatureSetCommands::editSet()
{
    const std::optional<FeatureSetRow> set = chosenSet();
    if (!set)
        return;
    // Taken before the dialog opens, because a set deleted meanwhile could no longer be found by
    // its name.
    const std::optional<FeatureSetRow> identification = identificationSet();
    m_edit->setFeatureSet(set->id, set->name);
    dialogs().showModal(*m_edit);
    // Tested before stored(): with the set gone there is nothing left to show, so the page is
    // emptied as after a deletion.
    if (m_edit->setGone()) {
        forgetSet(*set, identification && identification->id == set->id);
        return;
    }
    // Closed without storing, so the page still shows what is stored.
    if (!m_edit->stored())
        return;
    m_window.LB1->clear();
    m_window.LB1->addItems(textsOf(*m_edit->stored()));
    m_window.glyphListAfterScroll(); // the current glyph's features as stored now
    prepareIdentification();
}

void FeatureSetCommands::renameSet()
{
    const std::optional<FeatureSetRow> set = chosenSet();
    if (!set)
        return;
    // The start set is refused before the dialog opens, so no name is typed in vain.
    if (DM1->isStartSet(set->id)) {
        ::showMessage(Texts::RenameProtected, set->name);
        return;
    }
    const std::optional<FeatureSetRow> identification = identificationSet();
    m_name->setFeatureSet(*set);
    dialogs().showModal(*m_name);
    const QString name = m_name->storedName();
    // An empty name means that nothing was stored.
    if (name.isEmpty())
        return;
    QComboBox *box = m_window.CB1;
    // Found by the old name, which the list still holds. The item is changed in place, so it keeps
    // its position.
    const int item = box->findText(set->name);
    if (item >= 0)
        box->setItemText(item, name);
    box->setEditText(name); // runs no change handler: the set chosen is the same, its marks pending too
    // Ids are compared, not names, since the name has just changed. If the label kept the old one,
    // the identification would no longer find its set.
    if (identification && identification->id == set->id)
        m_window.Label3->setText(name);
    prepareIdentification();
}

void FeatureSetCommands::deleteSet()
{
    const std::optional<FeatureSetRow> set = chosenSet();
    if (!set)
        return;
    if (DM1->isStartSet(set->id)) {
        ::showMessage(Texts::DeleteProtected, set->name);
        return;
    }
    const FeatureSetContents contents = DM1->featureSetContents(set->id);
    const Language language = m_window.language();
    const Question &question = Texts::DeleteSet;
    // All three values go in with one call, so a set named "%2" is shown literally and not taken
    // for the next place to fill.
    const QString text = question.message.text(language).arg(
        set->name, Texts::countText(contents.features, Texts::OneFeature, Texts::Features, language),
        Texts::countText(contents.marks, Texts::OneMark, Texts::Marks, language));
    if (dialogs().ask(question.message.caption(language), text, question.yes(language),
                      question.no(language)) != Dialogs::Answer::Yes)
        return;
    const std::optional<FeatureSetRow> identification = identificationSet();
    {
        const Dialogs::WaitCursor wait = dialogs().wait();
        // The deletion can still be refused here, and then the page stays as it was.
        if (!DM1->deleteFeatureSet(set->id)) {
            ::showMessage(Texts::DeleteProtected, set->name);
            return;
        }
    }
    forgetSet(*set, identification && identification->id == set->id);
}

void FeatureSetCommands::forgetSet(const FeatureSetRow &set, bool identificationOnIt)
{
    QComboBox *box = m_window.CB1;
    const int item = box->findText(set.name);
    if (item >= 0)
        box->removeItem(item);
    // Comes after the removal, because removing the current item can put another item's text into
    // the box.
    box->setEditText(setPrompt(m_window.language())); // runs no change handler
    m_window.LB1->clear();
    m_window.LB2->clear();
    FeaturesModified = 0; // the glyph's pending marks were of the set that went
    // Set before the index is prepared below, which follows the label.
    if (identificationOnIt)
        m_window.Label3->setText(DefaultFeatureSetName);
    prepareIdentification();
}
