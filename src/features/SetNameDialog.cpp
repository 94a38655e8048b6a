/*
 * Asks for the name of a new feature set and closes with OK only when SetMatrix finds no fault in
 * it. The box limits the length while typing; accept checks the whole name again against the
 * database, and messageFor picks the text for the fault. The caller reads the name after the
 * dialog is accepted.
 */
#include "SetNameDialog.h"

#include "Dm.h"
#include "FeatureLines.h"
#include "FeatureSetMessages.h"
#include "Guard.h"

#include <QPushButton>
#include <QTimer>
#include <QValidator>

namespace {

inline constexpr Message CaptionText{"", "New feature set from a file", "",
                                     "Nuevo conjunto de rasgos desde un archivo"};
inline constexpr Message LabelText{"", "&Name of the new feature set:", "",
                                   "&Nombre del nuevo conjunto de rasgos:"};
inline constexpr Message OkText{"", "OK", "", "Aceptar"};
inline constexpr Message CancelText{"", "Cancel", "", "Cancelar"};

} // namespace

SetNameDialog::SetNameDialog(TDM1 &dm, QWidget *parent) : FormDialog(parent), m_dm(dm)
{
    connect(buttons, &QDialogButtonBox::accepted, this, &SetNameDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SetNameDialog::reject);
    // As in the dialog of a new set: no more than a name holds, and a message, once the edit is over,
    // instead of dropping the rest unnoticed.
    setName->setMaxLength(SetMatrix::nameWidth());
    setName->setValidator(new WholeCharacters(setName));
    connect(setName, &QLineEdit::inputRejected, this, [this] {
        // One edit can be rejected several times before the timer runs; the flag joins those into
        // one message.
        if (m_tooLongPending)
            return;
        m_tooLongPending = true;
        QTimer::singleShot(0, this, guarded([this] {
                               // Cleared before the message, so that a later rejection can
                               // announce itself again.
                               m_tooLongPending = false;
                               showMessage(FeatureSetMessages::NameTooLong);
                           }));
    });
}

void SetNameDialog::FormShow()
{
    const Language language = messageLanguage();
    setWindowTitle(CaptionText.text(language));
    nameLabel->setText(LabelText.text(language));
    buttons->button(QDialogButtonBox::Ok)->setText(OkText.text(language));
    buttons->button(QDialogButtonBox::Cancel)->setText(CancelText.text(language));
    // Each showing starts empty, without the name typed last time.
    setName->clear();
    setName->setFocus();
}

void SetNameDialog::accept()
{
    runGuarded([this] {
        // The check can read the database, so it runs guarded; an exception leaves the dialog
        // open.
        if (const Message *refused = messageFor(SetMatrix::nameFault(m_dm, name()))) {
            showMessage(*refused);
            setName->setFocus();
            return;
        }
        // Names the base class because a plain accept() would call this override again without
        // end.
        QDialog::accept();
    });
}

// The pointers lead to constants that live as long as the program, so the caller may keep them and
// must not delete them.
const Message *SetNameDialog::messageFor(SetMatrix::NameFault fault)
{
    switch (fault) {
    case SetMatrix::NameFault::Empty:
        return &FeatureSetMessages::EmptyName;
    case SetMatrix::NameFault::TooLong:
        return &FeatureSetMessages::NameTooLong;
    case SetMatrix::NameFault::Taken:
        return &FeatureSetMessages::ExistingName;
    case SetMatrix::NameFault::None:
        break;
    }
    // Null stands for no fault, which accept tests for.
    return nullptr;
}
