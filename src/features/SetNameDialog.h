#pragma once

#include "FormDialog.h"
#include "SetMatrix.h"
#include "ui_SetNameDialog.h"

struct Message;
class TDM1;

// Asks the name of a feature set made from a file, by the rules and with the messages of a new set: the box
// takes no more than a name holds and says so, and OK with an empty name, a longer one or one the lookup of
// a set finds says why and leaves the dialog open.
class SetNameDialog : public FormDialog<Ui::SetNameDialog>
{
    Q_OBJECT
public:
    explicit SetNameDialog(TDM1 &dm, QWidget *parent = nullptr);

    void FormShow() override;
    void accept() override;

    // The name typed; the one to store once the dialog is accepted.
    QString name() const { return setName->text(); }

    // What a new set's dialog says of a name with the fault; null for none.
    static const Message *messageFor(SetMatrix::NameFault fault);

private:
    TDM1 &m_dm;
    bool m_tooLongPending = false;
};
