#include "FRM_Attrib.h"

#include "Attributes.h"
#include "Dialogs.h"
#include "Dm.h"
#include "FeatureLines.h"
#include "FeatureSetMessages.h"
#include "Guard.h"

#include <QTextCursor>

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
        // The line the message names, for the user to shorten.
        const LineSpan span = lineSpan(Memo1->toPlainText(), tooLong);
        QTextCursor cursor = Memo1->textCursor();
        cursor.setPosition(int(span.start));
        cursor.setPosition(int(span.start + span.length), QTextCursor::KeepAnchor);
        Memo1->setTextCursor(cursor);
        Memo1->setFocus();
        return;
    }
    DM1->addFeatures(m_featureSet, lines);
    Memo1->clear();
    showMessage(FeatureSetMessages::Stored);
    accept();
}

void TFR_Attrib::reject()
{
    // The close box comes here too, through the dialog's close event, which a dialog still shown ignores.
    if (!Memo1->toPlainText().isEmpty() && ask(FeatureSetMessages::DiscardFeatures) != Dialogs::Answer::Yes)
        return;
    QDialog::reject();
}
