#pragma once

#include "FormDialog.h"
#include "ui_FRM_Attrib.h"

// Takes the features of a new feature set, one per line, and stores them.
class TFR_Attrib : public FormDialog<Ui::TFR_Attrib>
{
    Q_OBJECT
public:
    explicit TFR_Attrib(QWidget *parent = nullptr);

    // The set the lines are stored under: the one the name dialog has just created.
    void setFeatureSet(qint32 featureSet) { m_featureSet = featureSet; }

    void FormShow() override;
    void Button1Click();
    // Escape and the close box: typed features are thrown away only when the user says so.
    void reject() override;

private:
    qint32 m_featureSet = 0;
};

extern TFR_Attrib *FR_Attrib;
