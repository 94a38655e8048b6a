#pragma once

#include <QDialog>

// The glyph detail window: everything the dictionary holds on the current glyph beside its picture.
class TFR_INFORMATION : public QDialog
{
    Q_OBJECT
public:
    explicit TFR_INFORMATION(QWidget *parent = nullptr);
};

extern TFR_INFORMATION *FR_INFORMATION;
