/*
 * Shows the current name of a feature set, takes a new one and stores it through the data module.
 * setFeatureSet has to come before the showing, since FormShow fills the box from that set. accept
 * checks the name, renames and closes; refused turns either check's result into a message and
 * tells accept whether to stop.
 */
#include "FeatureSetName.h"

#include "Dialogs.h"
#include "FeatureSetEditMessages.h"
#include "Guard.h"

namespace Texts = FeatureSetEditMessages;

FeatureSetNameDialog::FeatureSetNameDialog(QWidget *parent) : FormDialog(parent)
{
    connect(okButton, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

void FeatureSetNameDialog::FormShow()
{
    const Language language = messageLanguage();
    // Emptied at each showing, so a cancelled one does not report the name stored by the last.
    m_stored.clear();
    setWindowTitle(Texts::RenameCaption.text(language));
    nameLabel->setText(Texts::RenameLabel.text(language).arg(m_set.name));
    okButton->setText(Texts::OkButton.text(language));
    cancelButton->setText(Texts::CancelButton.text(language));
    newName->setText(m_set.name);
    newName->selectAll();
    newName->setFocus();
}

bool FeatureSetNameDialog::refused(const SetNameCheck &check, const QString &name)
{
    const Language language = messageLanguage();
    const auto say = [&](const Message &message, const QString &other) {
        // Both names go in with one arg call, so a "%2" typed inside the first name is not taken
        // for a placeholder.
        dialogs().message(message.caption(language), message.text(language).arg(name, other));
    };
    switch (check.problem) {
    case SetNameCheck::None:
        return false;
    case SetNameCheck::Empty:
        showMessage(Texts::EmptyName);
        break;
    case SetNameCheck::TooLong:
        showMessage(Texts::NameTooLong);
        break;
    case SetNameCheck::Taken:
        say(Texts::NameTaken, check.other.name);
        break;
    case SetNameCheck::HidesAnother:
        say(Texts::NameHides, check.other.name);
        break;
    case SetNameCheck::Protected:
        showMessage(Texts::RenameProtected, m_set.name);
        break;
    case SetNameCheck::Missing:
        showMessage(Texts::SetGone, m_set.name);
        // The base class closes the dialog as cancelled; true still tells accept to stop.
        QDialog::reject(); // nothing left to rename
        return true;
    }
    newName->setFocus();
    newName->selectAll();
    return true;
}

void FeatureSetNameDialog::accept()
{
    const QString name = newName->text();
    if (name == m_set.name) {
        QDialog::accept(); // no change, nothing to store
        return;
    }
    // Stays false when a name is refused or the guarded code ends early by an exception, and the
    // dialog then stays open.
    bool done = false;
    runGuarded([&] {
        // Said before the write lock is taken; checked again under it.
        if (refused(checkSetName(DM1->featureSets(), m_set.id, name), name))
            return;
        if (refused(DM1->renameFeatureSet(m_set.id, name), name))
            return;
        m_stored = name;
        done = true;
    });
    if (done)
        QDialog::accept();
}
