#pragma once

#include <QGroupBox>

class QButtonGroup;
class QRadioButton;

// A framed group of radio items. Rewriting an item's text keeps the count and the selection and runs no
// click handler; clicked reports the item the user picked when it differs from the one chosen before.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex)
public:
    explicit RadioGroup(QWidget *parent = nullptr);

    // Replaces the items; the first is chosen.
    void setItems(const QStringList &items);
    QStringList items() const;

    int itemIndex() const;
    void setItemIndex(int index);
    int count() const;
    QString itemText(int index) const;
    void setItemText(int index, const QString &text);
    QRadioButton *item(int index) const;

signals:
    void clicked(int index);

private:
    QButtonGroup *m_group;
    int m_index = -1;
};
