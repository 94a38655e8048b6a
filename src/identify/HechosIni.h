#pragma once

#include <QDialog>

// The initial facts of an identification: the features an unknown glyph shows.
class THechos_Ini : public QDialog
{
    Q_OBJECT
public:
    explicit THechos_Ini(QWidget *parent = nullptr);
};

extern THechos_Ini *Hechos_Ini;
