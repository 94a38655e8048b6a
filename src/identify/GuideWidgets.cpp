/*
 * Small widgets that guide an identification: a choice of how many features a glyph may lack, a
 * note, a delegate that paints counts beside features, and a strip of glyph pictures. They look up
 * no glyphs themselves; their owner passes in values and pictures and listens to their signals.
 * The strip works out how many pictures it can hold and tells when a resize changes that number,
 * so that its owner can supply a fitting list, which it then merges into the items it already has.
 */
#include "GuideWidgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "IdentifyMessages.h"
#include "Schema.h"

namespace {

constexpr int CountGap = 12; // between an item's text and its count

QSize gridSize(const QFontMetrics &metrics)
{
    // With a font 16 pixels high a cell is 84 wide and 64 + 32 + 10 = 106 high.
    return {GlyphStrip::PictureSide + 20, GlyphStrip::PictureSide + 2 * metrics.height() + 10}; // two lines
}

QIcon iconOf(const QImage &picture)
{
    // Every cell the same size, the picture centred in it, so that the numbers line up.
    QPixmap cell(GlyphStrip::PictureSide, GlyphStrip::PictureSide);
    // A new pixmap has undefined contents, so it must be filled first. A null picture leaves the
    // cell white, which holds the place until the picture arrives.
    cell.fill(Qt::white);
    if (!picture.isNull()) {
        QPainter painter(&cell);
        // Nothing is scaled: a picture 40 wide and 64 high is drawn at 12, 0, and one larger than
        // the cell is cut evenly on both sides.
        painter.drawImage((cell.width() - picture.width()) / 2, (cell.height() - picture.height()) / 2,
                          picture);
    }
    return QIcon(cell);
}

} // namespace

ToleranceChoice::ToleranceChoice(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tolerance"));
    m_label = new QLabel(this);
    m_spin = new QSpinBox(this);
    m_spin->setObjectName(QStringLiteral("mismatchesAllowed"));
    m_spin->setRange(0, Most);
    m_label->setBuddy(m_spin);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_spin);
    layout->addStretch(1);
    connect(m_spin, &QSpinBox::valueChanged, this, &ToleranceChoice::changed);
    // Also gives the label its caption, which is set nowhere else.
    reset(0);
}

int ToleranceChoice::value() const
{
    return m_spin->value();
}

void ToleranceChoice::reset(int value)
{
    // The signal changed is sent only through the spin box's valueChanged, so blocking the spin
    // box silences both. A caller that shows something derived from the value must refresh it
    // itself.
    const QSignalBlocker quiet(m_spin);
    m_spin->setValue(value);
    const QString caption = IdentifyMessages::MayLack.text(messageLanguage());
    m_label->setText(caption);
    // The ampersand marks the shortcut key and the colon is punctuation; neither belongs in a name
    // that is read aloud.
    m_spin->setAccessibleName(QString(caption).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
}

RemainingNote::RemainingNote(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("remainingCount"));
    setAccessibleName(QStringLiteral("Glyphs remaining"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setContentsMargins(8, 4, 8, 4);
}

FeatureCountDelegate::FeatureCountDelegate(QObject *parent)
    : ShownTextDelegate(Schema::column(QStringLiteral("t_attributes"), QStringLiteral("Attribute")).width,
                        parent)
{
}

void FeatureCountDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    // An item without a count is painted as an ordinary row over its full width.
    const QString count = index.data(Qt::AccessibleDescriptionRole).toString();
    if (count.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // A count 50 pixels wide takes 62. In a row whose right edge is 199 the text then ends at 137
    // and the count is drawn from 143 to 193, with half the gap on either side.
    const int width = option.fontMetrics.horizontalAdvance(count) + CountGap;
    QStyleOptionViewItem text = option;
    text.rect.setRight(option.rect.right() - width);
    // The row's selection reaches under the count too.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
    QStyledItemDelegate::paint(painter, text, index);

    // The painter is shared with the rows that follow, so the pen set here must not outlast this
    // one.
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    // The count takes the highlighted text colour on a selected row. Elsewhere it takes the
    // placeholder colour, or the disabled text colour when the placeholder is translucent.
    QColor colour = option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText);
    if (!selected && colour.alpha() < 255)
        colour = option.palette.color(QPalette::Disabled, QPalette::Text);
    painter->setPen(colour);
    QRect place = option.rect;
    place.setLeft(text.rect.right() + CountGap / 2);
    place.setRight(option.rect.right() - CountGap / 2);
    painter->drawText(place, Qt::AlignRight | Qt::AlignVCenter, count);
    painter->restore();
}

// Adds the same width that paint() takes away; if the two differed, a row sized to its hint would
// leave its text too little room or too much.
QSize FeatureCountDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString count = index.data(Qt::AccessibleDescriptionRole).toString();
    if (!count.isEmpty())
        size.rwidth() += option.fontMetrics.horizontalAdvance(count) + CountGap;
    return size;
}

GlyphStrip::GlyphStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("glyphStrip"));
    m_pictures = new QListWidget(this);
    m_pictures->setObjectName(QStringLiteral("glyphPictures"));
    m_pictures->setAccessibleName(QStringLiteral("Pictures of the glyphs remaining"));
    m_pictures->setViewMode(QListView::IconMode);
    m_pictures->setMovement(QListView::Static);
    m_pictures->setResizeMode(QListView::Adjust);
    m_pictures->setWrapping(true);
    m_pictures->setUniformItemSizes(true);
    m_pictures->setIconSize({PictureSide, PictureSide});
    m_pictures->setGridSize(gridSize(fontMetrics()));
    m_pictures->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pictures->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_more = new QLabel(this);
    m_more->setObjectName(QStringLiteral("moreGlyphs"));
    m_more->setAccessibleName(QStringLiteral("Glyphs not shown"));
    m_more->setTextFormat(Qt::PlainText);
    m_more->setWordWrap(true);
    m_more->setAlignment(Qt::AlignCenter);
    m_more->setContentsMargins(4, 4, 4, 4);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pictures, 1);
    layout->addWidget(m_more);
    // Two columns of pictures and the scroll bar.
    const int columns = 2;
    // Needs the grid size set above. Cells of 84 pixels give 168, to which the frame, the scroll
    // bar and 6 spare pixels are added.
    setFixedWidth(columns * m_pictures->gridSize().width() + 2 * m_pictures->frameWidth() +
                  QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6);

    // A double click or Enter, as the platform activates an item.
    connect(m_pictures, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { emit glyphActivated(item->data(Qt::UserRole).toInt()); });
}

int GlyphStrip::capacity() const
{
    // From the strip's own size: its list may not have been laid out again yet.
    const QSize grid = m_pictures->gridSize();
    const int frame = 2 * m_pictures->frameWidth();
    // The line below the pictures takes height only while it is visible, so the result can change
    // when that line appears or goes.
    const QSize room(width() - frame - style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                     height() - frame - (m_more->isVisible() ? m_more->sizeHint().height() : 0));
    const int columns = std::max(1, room.width() / grid.width());
    // With cells of 84 by 106 and room for 170 by 500 there are 2 columns and 4 + 1 rows, so 10
    // pictures. However small the strip, the result is at least 2.
    const int rows = std::max(1, room.height() / grid.height()) + 1; // the one cut at the bottom too
    return columns * rows;
}

void GlyphStrip::showGlyphs(const QList<StripGlyph> &glyphs, int more, const QString &andMore,
                            const QString &lacksText)
{
    // Held back until the whole list is in place, so that the view is not repainted for each item
    // changed.
    m_pictures->setUpdatesEnabled(false);
    // Items already there are reused: a check mark changes a few pictures, not all.
    while (m_pictures->count() > glyphs.size())
        delete m_pictures->takeItem(m_pictures->count() - 1);
    for (int i = 0; i < int(glyphs.size()); ++i) {
        const StripGlyph &glyph = glyphs.at(i);
        QListWidgetItem *item = m_pictures->item(i);
        if (!item) {
            item = new QListWidgetItem(m_pictures);
            item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        }
        // The glyphs that lack checked features say how many, below their number.
        const QString caption = glyph.lacking > 0 && !lacksText.isEmpty()
                                    ? glyph.thNum + QLatin1Char('\n') + QString(lacksText).arg(glyph.lacking)
                                    : glyph.thNum;
        // The second role remembers whether the icon was made with a picture. An item first shown
        // blank is therefore redone when its picture comes, although its glyph and caption are the
        // same.
        const bool known = item->data(Qt::UserRole).toInt() == glyph.glyph &&
                           item->data(Qt::UserRole + 1).toBool() == !glyph.picture.isNull() &&
                           item->text() == caption;
        if (known)
            continue;
        item->setData(Qt::UserRole, glyph.glyph);
        item->setData(Qt::UserRole + 1, !glyph.picture.isNull());
        item->setText(caption);
        item->setIcon(iconOf(glyph.picture));
        item->setToolTip(caption);
    }
    m_pictures->setUpdatesEnabled(true);
    m_more->setText(more > 0 ? andMore : QString());
    m_more->setVisible(more > 0);
}

void GlyphStrip::showNote(const QString &note)
{
    // Drops the items for good, so the next showGlyphs() builds them anew. The note borrows the
    // label that otherwise says how many more there are; an empty note hides it.
    m_pictures->clear();
    m_more->setText(note);
    m_more->setVisible(!note.isEmpty());
}

void GlyphStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int now = capacity();
    // Tells only of a real change, not of each pixel dragged. The stored number starts at 0, so
    // the first resize is always announced.
    if (now != m_capacity) {
        m_capacity = now;
        emit capacityChanged();
    }
}
