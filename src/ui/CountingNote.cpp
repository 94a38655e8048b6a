/*
 * Shows a label over the corner of a view while its dataset has rows pending. rowsReachable puts
 * it up and settle takes it down; both answer true for a null dataset, which has nothing to wait
 * for.
 */
#include "CountingNote.h"

#include "Dataset.h"
#include "Message.h"

namespace {
const Message countingRows{"", "Counting the rows\u2026", "", "Contando las filas\u2026"};
} // namespace

CountingNote::CountingNote(QWidget *view) : QLabel(view)
{
    setObjectName(QStringLiteral("countingNote"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setMargin(4);
    hide();
}

bool CountingNote::rowsReachable(const Dataset *dataset)
{
    if (!dataset || !dataset->rowsPending())
        return true;
    setText(countingRows.text(messageLanguage()));
    // Sized first, because the position is counted back from the right and bottom edges.
    adjustSize();
    const QRect area = parentWidget()->rect();
    move(area.right() - width() - 24, area.bottom() - height() - 8);
    raise();
    show();
    return false;
}

bool CountingNote::settle(const Dataset *dataset)
{
    if (dataset && dataset->rowsPending())
        return false;
    hide();
    return true;
}
