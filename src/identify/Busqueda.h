#pragma once

#include <QDialog>

#include <memory>

class QFrame;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace Ui {
class TFRM_Busqueda;
}

// Narrows the candidates of an identification by further features.
class TFRM_Busqueda : public QDialog
{
    Q_OBJECT
public:
    explicit TFRM_Busqueda(QWidget *parent = nullptr);
    ~TFRM_Busqueda() override;

    void FormShow();
    void BitBtn1Click();

    QFrame *Panel1;
    QPushButton *BitBtn1;
    QListWidget *CheckHechos;
    QTextEdit *RichEdit1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Makes the glyphs the glyph list and shows the features used on the host.
    void listOnHost(const QList<qint32> &glyphs, const QString &furtherFacts);

    std::unique_ptr<Ui::TFRM_Busqueda> m_ui;
};

extern TFRM_Busqueda *FRM_Busqueda;
