#include "Informacion.h"

TFR_INFORMATION *FR_INFORMATION = nullptr;

TFR_INFORMATION::TFR_INFORMATION(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FR_INFORMATION"));
    setWindowTitle(QStringLiteral("General information"));
    resize(541, 221);
}
