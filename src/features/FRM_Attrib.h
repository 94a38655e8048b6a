#pragma once

#include "ui_FRM_Attrib.h"

#include <QDialog>

// Takes the features of a new feature set, one per line, and stores them.
class TFR_Attrib : public QDialog, public Ui::TFR_Attrib
{
    Q_OBJECT
public:
    explicit TFR_Attrib(QWidget *parent = nullptr);

    // The set the lines are stored under: the one the name dialog has just created.
    void setFeatureSet(qint32 featureSet) { m_featureSet = featureSet; }

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    qint32 m_featureSet = 0;
};

extern TFR_Attrib *FR_Attrib;
