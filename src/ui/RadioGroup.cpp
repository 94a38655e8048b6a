/*
 * Keeps a column of radio buttons whose ids in the button group are their positions, so an index
 * finds its button directly. The group holds the checked state, while m_index remembers the last
 * choice so that a repeated click can be told from a new one. setItems and setItemIndex update
 * both and emit nothing, since setChecked does not raise idClicked.
 */
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->addStretch();
    // Clicking the item already chosen changes nothing and runs nothing.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == m_index)
            return;
        m_index = id;
        emit clicked(id);
    });
}

void RadioGroup::setItems(const QStringList &items)
{
    // buttons() returns a copy of the list, so deleting a button, which also takes it out of the
    // group and the layout, does not disturb the loop.
    for (QAbstractButton *button : m_group->buttons())
        delete button;
    m_index = -1;
    auto *column = static_cast<QVBoxLayout *>(layout());
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), this);
        m_group->addButton(button, i);
        column->insertWidget(i, button); // above the closing stretch
    }
    if (!items.isEmpty()) {
        m_group->button(0)->setChecked(true);
        m_index = 0;
    }
}

QStringList RadioGroup::items() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts.append(itemText(i));
    return texts;
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // An index without a button, such as -1, leaves the selection as it was.
    if (QAbstractButton *button = m_group->button(index)) {
        button->setChecked(true);
        m_index = index;
    }
}

int RadioGroup::count() const
{
    return int(m_group->buttons().size());
}

QString RadioGroup::itemText(int index) const
{
    QAbstractButton *button = m_group->button(index);
    return button ? button->text() : QString();
}

void RadioGroup::setItemText(int index, const QString &text)
{
    if (QAbstractButton *button = m_group->button(index))
        button->setText(text);
}

QRadioButton *RadioGroup::item(int index) const
{
    return qobject_cast<QRadioButton *>(m_group->button(index));
}
