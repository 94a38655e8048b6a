#include "TextToggles.h"

#include <QListWidget>
#include <QPointer>

void toggleOnTextClick(QListWidget *list)
{
    // The state at the press tells a click on the box (the list toggled it on release) from one on the
    // text (it did not).
    struct Press
    {
        QListWidgetItem *item = nullptr;
        Qt::CheckState state = Qt::Unchecked;
    };
    auto press = std::make_shared<Press>();
    QObject::connect(list, &QListWidget::itemPressed, list, [press](QListWidgetItem *item) {
        press->item = item;
        press->state = item->checkState();
    });
    QObject::connect(list, &QListWidget::itemClicked, list, [press](QListWidgetItem *item) {
        const bool sameItem = std::exchange(press->item, nullptr) == item;
        if (!sameItem || !(item->flags() & Qt::ItemIsUserCheckable) || !(item->flags() & Qt::ItemIsEnabled))
            return;
        if (item->checkState() == press->state)
            item->setCheckState(press->state == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}
