/*
 * Builds four arrow buttons and ties them to a dataset's cursor. A click moves the cursor of the
 * open dataset; the data link's callbacks run updateButtons(), which greys the buttons that lead
 * nowhere from the current row. Clicks do not touch the buttons' state themselves but rely on
 * those callbacks.
 */
#include "DBNavigator.h"

#include "DataLink.h"
#include "Dataset.h"
#include "Guard.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace {

enum Kind { First, Prior, Next, Last };

// Triangles and bars drawn in the text colour, so the buttons read on any style and font.
QIcon arrowIcon(int kind, const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const bool left = kind == First || kind == Prior;
    const QPolygonF triangle = left ? QPolygonF({QPointF(12, 3), QPointF(12, 13), QPointF(5, 8)})
                                    : QPolygonF({QPointF(4, 3), QPointF(4, 13), QPointF(11, 8)});
    p.drawPolygon(triangle);
    // The bar stands just beyond the triangle's tip: from 2.5 to 4.5 with the tip at 5 here, from
    // 11.5 to 13.5 with the tip at 11 for Last.
    if (kind == First)
        p.drawRect(QRectF(2.5, 3, 2, 10));
    if (kind == Last)
        p.drawRect(QRectF(11.5, 3, 2, 10));
    return QIcon(pixmap);
}

} // namespace

DBNavigator::DBNavigator(QWidget *parent)
    : QWidget(parent), m_link(new DataLink(
                           this, [this] { updateButtons(); }, [this] { updateButtons(); }))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_first = addButton(QStringLiteral("First"), tr("First record"), First);
    m_prior = addButton(QStringLiteral("Prior"), tr("Prior record"), Prior);
    m_next = addButton(QStringLiteral("Next"), tr("Next record"), Next);
    m_last = addButton(QStringLiteral("Last"), tr("Last record"), Last);
    layout->addStretch();
    // The link's constructor calls nothing back, so the buttons are greyed here until a source is
    // set.
    updateButtons();
}

QToolButton *DBNavigator::addButton(const QString &name, const QString &tip, int kind)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setAccessibleName(tip);
    button->setToolTip(tip);
    button->setIcon(arrowIcon(kind, palette().color(QPalette::ButtonText)));
    button->setIconSize(QSize(16, 16));
    button->setMinimumSize(30, 26);
    // The layout must already be set on the widget, as the constructor does before the first
    // button.
    layout()->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, kind] {
        // Looked up at each click, so the button follows a source set later and does nothing while
        // the dataset is closed.
        Dataset *dataset = m_link->openDataset();
        if (!dataset)
            return;
        runGuarded([&] {
            switch (kind) {
            case First:
                dataset->first();
                break;
            case Prior:
                dataset->prior();
                break;
            case Next:
                dataset->next();
                break;
            default:
                dataset->last();
                break;
            }
        });
    });
    return button;
}

void DBNavigator::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

void DBNavigator::updateButtons()
{
    Dataset *dataset = m_link->openDataset();
    // Rows count from 0, so the current row and the one after it make row + 2 rows.
    const int row = dataset ? dataset->currentRow() : -1;
    // Whether a row follows the current one is known without counting them all.
    const int rows = dataset ? dataset->rowsKnown(row + 2) : 0;
    m_first->setEnabled(rows > 0 && row > 0);
    m_prior->setEnabled(rows > 0 && row > 0);
    // At row 4 six rows are asked for: if six are known, 4 < 5 enables the button; if only five
    // exist, 4 < 4 greys it.
    m_next->setEnabled(rows > 0 && row < rows - 1);
    m_last->setEnabled(rows > 0 && row < rows - 1);
}
