#pragma once

#include "FormDialog.h"
#include "ui_Attributes.h"

class FeatureSetHost;
struct Message;

// Names a new feature set and stores it, then takes its features in the feature list dialog.
class TFRM_attributes : public FormDialog<Ui::TFRM_attributes>
{
    Q_OBJECT
public:
    // The host is the window the dialog is opened from; it outlives the dialog.
    explicit TFRM_attributes(FeatureSetHost &host, QWidget *parent = nullptr);

    void FormShow() override;
    void BitBtn1Click();

private:
    FeatureSetHost &m_host;
    bool m_tooLongPending = false;
};

extern TFRM_attributes *FRM_attributes;
