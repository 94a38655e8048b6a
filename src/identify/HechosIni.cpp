#include "HechosIni.h"

THechos_Ini *Hechos_Ini = nullptr;

THechos_Ini::THechos_Ini(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Hechos_Ini"));
    setWindowTitle(QStringLiteral("Initial facts"));
    resize(403, 468);
}
