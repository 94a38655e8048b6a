#pragma once

#include "FormDialog.h"
#include "ui_Busqueda.h"

class IdentificationHost;

// Narrows the candidates of an identification by further features.
class TFRM_Busqueda : public FormDialog<Ui::TFRM_Busqueda>
{
    Q_OBJECT
public:
    // The host is the window the identification is opened from; it outlives this window.
    explicit TFRM_Busqueda(IdentificationHost &host, QWidget *parent = nullptr);

    void FormShow() override;
    void BitBtn1Click();

private:
    // Makes the glyphs the glyph list and shows the features used on the host.
    void listOnHost(const QList<qint32> &glyphs, const QString &furtherFacts);

    IdentificationHost &m_host;
};

extern TFRM_Busqueda *FRM_Busqueda;
