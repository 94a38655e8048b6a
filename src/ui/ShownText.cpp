/*
 * Cuts texts for display to a field's width under one overall cap, for single values and for list
 * items drawn through the delegate.
 */
#include "ShownText.h"

#include "Dataset.h"
#include "Field.h"

namespace ShownText {

QString of(const QString &text, int width)
{
    // Width 50 cuts at 50, 9000 at 4000, and 0 or less at 4000.
    return FieldValue::cutToWidth(text, width > 0 ? std::min(width, Longest) : Longest);
}

QString ofField(Dataset &dataset, int row, int field)
{
    const QString text = FieldValue::toText(dataset.valueAt(row, field));
    return of(text, field >= 0 && field < dataset.fieldCount() ? dataset.field(field).width() : 0);
}

} // namespace ShownText

ShownTextDelegate::ShownTextDelegate(int width, QObject *parent) : QStyledItemDelegate(parent), m_width(width)
{
}

void ShownTextDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call fills the text from the model, so the cut has to follow it.
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = ShownText::of(option->text, m_width);
}
