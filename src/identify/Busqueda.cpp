#include "Busqueda.h"

TFRM_Busqueda *FRM_Busqueda = nullptr;

TFRM_Busqueda::TFRM_Busqueda(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRM_Busqueda"));
    setWindowTitle(QStringLiteral("Search"));
    resize(384, 577);
}
