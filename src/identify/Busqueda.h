#pragma once

#include <QDialog>

// Narrows the candidates of an identification by further features.
class TFRM_Busqueda : public QDialog
{
    Q_OBJECT
public:
    explicit TFRM_Busqueda(QWidget *parent = nullptr);
};

extern TFRM_Busqueda *FRM_Busqueda;
