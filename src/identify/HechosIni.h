#pragma once

#include <QDialog>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace Ui {
class THechos_Ini;
}

// The initial facts of an identification: the features an unknown glyph shows.
class THechos_Ini : public QDialog
{
    Q_OBJECT
public:
    explicit THechos_Ini(QWidget *parent = nullptr);
    ~THechos_Ini() override;

    void FormShow();
    void BitBtn1Click();

    // The texts of the checked items of CheckHec, in list order.
    QStringList checkedFacts() const;

    QFrame *Panel1;
    QPushButton *BitBtn1;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QListWidget *CheckHec;
    QLabel *Label1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::THechos_Ini> m_ui;
};

extern THechos_Ini *Hechos_Ini;
