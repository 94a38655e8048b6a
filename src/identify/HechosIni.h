#pragma once

#include "FormDialog.h"
#include "ui_HechosIni.h"

class IdentificationHost;

// The initial facts of an identification: the features an unknown glyph shows.
class THechos_Ini : public FormDialog<Ui::THechos_Ini>
{
    Q_OBJECT
public:
    // The host is the window the identification is opened from; it outlives this window.
    explicit THechos_Ini(IdentificationHost &host, QWidget *parent = nullptr);

    void FormShow() override;
    void BitBtn1Click();

    // The texts of the checked items of CheckHec, in list order.
    QStringList checkedFacts() const;

private:
    IdentificationHost &m_host;
};

extern THechos_Ini *Hechos_Ini;
