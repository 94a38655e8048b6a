#include "Attributes.h"

TFRM_attributes *FRM_attributes = nullptr;

TFRM_attributes::TFRM_attributes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRM_attributes"));
    setWindowTitle(QStringLiteral("New user"));
}
