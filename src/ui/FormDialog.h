#pragma once

#include "Guard.h"

#include <QDialog>
#include <QShowEvent>

// A dialog built from its Designer form: the form's controls are its members, named as in the form, and
// its show handler runs, guarded, at each new showing. A window restored by the window system shows again
// without being shown anew.
template <typename Form> class FormDialog : public QDialog, public Form
{
public:
    explicit FormDialog(QWidget *parent) : QDialog(parent) { this->setupUi(this); }

    virtual void FormShow() = 0;

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        if (!event->spontaneous())
            runGuarded([this] { FormShow(); });
    }
};
