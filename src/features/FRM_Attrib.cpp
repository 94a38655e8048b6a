#include "FRM_Attrib.h"

#include "Attributes.h"
#include "Dialogs.h"
#include "Dm.h"
#include "FeatureLines.h"
#include "FeatureSetMessages.h"
#include "Guard.h"

TFR_Attrib *FR_Attrib = nullptr;

TFR_Attrib::TFR_Attrib(QWidget *parent) : FormDialog(parent)
{
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
}

void TFR_Attrib::FormShow()
{
    Label1->setText(FRM_attributes ? FRM_attributes->Edit1->text() : QString());
    Memo1->clear();
    Memo1->setFocus();
    showMessage(FeatureSetMessages::WriteFeatures);
}

void TFR_Attrib::Button1Click()
{
    const QStringList lines = featureLines(Memo1->toPlainText());
    if (lines.isEmpty()) {
        showMessage(FeatureSetMessages::NoData);
        return;
    }
    // Refused before anything is written: nothing is cut to fit.
    if (const int tooLong = firstLineLongerThan(lines, FeatureTextWidth)) {
        showMessage(FeatureSetMessages::LineTooLong, QString::number(tooLong));
        return;
    }
    DM1->addFeatures(m_featureSet, lines);
    Memo1->clear();
    showMessage(FeatureSetMessages::Stored);
    accept();
}
