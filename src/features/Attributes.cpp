#include "Attributes.h"

#include "Dialogs.h"
#include "Dm.h"
#include "FRM_Attrib.h"
#include "FeatureLines.h"
#include "FeatureSetHost.h"
#include "FeatureSetMessages.h"
#include "Guard.h"
#include "StockIcon.h"

#include <QStyle>
#include <QTimer>
#include <QValidator>

TFRM_attributes *FRM_attributes = nullptr;

TFRM_attributes::TFRM_attributes(FeatureSetHost &host, QWidget *parent) : FormDialog(parent), m_host(host)
{
    BitBtn1->setIcon(stockIcon(QStyle::SP_DialogApplyButton));
    // A button of the kind All: the dialog ends once its click is handled, whatever the handler did.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        runGuarded([this] { BitBtn1Click(); });
        accept();
    });
    // The box takes no more than a name can hold, and says so instead of dropping the rest unnoticed;
    // the message waits until the edit is over, and keys pressed before it shows add no second one.
    Edit1->setMaxLength(FeatureSetNameWidth);
    Edit1->setValidator(new WholeCharacters(Edit1));
    connect(Edit1, &QLineEdit::inputRejected, this, [this] {
        if (m_tooLongPending)
            return;
        m_tooLongPending = true;
        QTimer::singleShot(0, this, guarded([this] {
                               m_tooLongPending = false;
                               showMessage(FeatureSetMessages::NameTooLong);
                           }));
    });
}

void TFRM_attributes::FormShow()
{
    Edit1->clear();
    Edit1->setFocus();
}

void TFRM_attributes::BitBtn1Click()
{
    const QString name = Edit1->text();
    if (name.isEmpty()) {
        showMessage(FeatureSetMessages::EmptyName);
        return;
    }
    if (name.size() > FeatureSetNameWidth) {
        showMessage(FeatureSetMessages::NameTooLong);
        return;
    }
    if (DM1->findFeatureSet(name)) {
        showMessage(FeatureSetMessages::ExistingName);
        return;
    }
    const qint32 set = DM1->addFeatureSet(name);
    // Only a stored set is listed: a failed write leaves the list as it was.
    m_host.appendFeatureSetName(name);
    // Not the highest identifier at the time of saving: another tool may have added a set meanwhile.
    FR_Attrib->setFeatureSet(set);
    dialogs().showModal(*FR_Attrib);
}
