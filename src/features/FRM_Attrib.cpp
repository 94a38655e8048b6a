#include "FRM_Attrib.h"

TFR_Attrib *FR_Attrib = nullptr;

TFR_Attrib::TFR_Attrib(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FR_Attrib"));
    setWindowTitle(QStringLiteral("New features set"));
}
