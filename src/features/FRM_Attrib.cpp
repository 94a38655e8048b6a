#include "FRM_Attrib.h"

#include "Attributes.h"
#include "Dialogs.h"
#include "Dm.h"
#include "FeatureLines.h"
#include "FeatureSetMessages.h"
#include "Guard.h"

#include <QShowEvent>

TFR_Attrib *FR_Attrib = nullptr;

namespace {

void tell(const FeatureSetMessage &message, const QString &argument = {})
{
    const int language = FRM_attributes ? FRM_attributes->language() : 0;
    QString text = message.text(language);
    if (!argument.isEmpty())
        text = text.arg(argument);
    dialogs().message(QString::fromUtf8(message.caption), text);
}

} // namespace

TFR_Attrib::TFR_Attrib(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
}

void TFR_Attrib::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) // a window restored by the window system is no new showing
        return;
    runGuarded([this] { FormShow(); });
}

void TFR_Attrib::FormShow()
{
    Label1->setText(FRM_attributes ? FRM_attributes->Edit1->text() : QString());
    Memo1->clear();
    Memo1->setFocus();
    tell(FeatureSetMessages::WriteFeatures);
}

void TFR_Attrib::Button1Click()
{
    const QStringList lines = featureLines(Memo1->toPlainText());
    if (lines.isEmpty()) {
        tell(FeatureSetMessages::NoData);
        return;
    }
    // Refused before anything is written: nothing is cut to fit.
    if (const int tooLong = firstLineLongerThan(lines, FeatureTextWidth)) {
        tell(FeatureSetMessages::LineTooLong, QString::number(tooLong));
        return;
    }
    // The set just created holds the highest identifier.
    DM1->addFeatures(DM1->highestFeatureSetId(), lines);
    Memo1->clear();
    tell(FeatureSetMessages::Stored);
    accept();
}
