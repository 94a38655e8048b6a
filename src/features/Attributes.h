#pragma once

#include <QDialog>

// Names a new feature set.
class TFRM_attributes : public QDialog
{
    Q_OBJECT
public:
    explicit TFRM_attributes(QWidget *parent = nullptr);
};

extern TFRM_attributes *FRM_attributes;
