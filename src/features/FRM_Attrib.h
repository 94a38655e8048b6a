#pragma once

#include <QDialog>

// Takes the features of a new feature set, one per line.
class TFR_Attrib : public QDialog
{
    Q_OBJECT
public:
    explicit TFR_Attrib(QWidget *parent = nullptr);
};

extern TFR_Attrib *FR_Attrib;
