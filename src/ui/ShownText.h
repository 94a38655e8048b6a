#pragma once

#include <QString>
#include <QStyledItemDelegate>

class Dataset;

// What a control shows of a text that may come from another program: one longer than its field is declared
// for ends in an ellipsis there, and none is laid out beyond a few thousand characters, whatever the field.
// The stored value stays as it is.
namespace ShownText {

constexpr int Longest = 4000;

// For a field of width characters; 0 when the field declares none.
QString of(const QString &text, int width);
// A row's value of a dataset's field.
QString ofField(Dataset &dataset, int row, int field);

} // namespace ShownText

// Paints and measures the items of a list with their texts cut as ShownText cuts them; the items keep their
// whole texts, which the handlers compare and store.
class ShownTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ShownTextDelegate(int width, QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_width;
};
