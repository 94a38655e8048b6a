/*
 * Shows a window of consecutive dataset rows in a fixed set of panels, starting at row m_top.
 * Clicks, keys, the wheel and the scroll bar end in moveTo, which moves the dataset's cursor;
 * refresh then derives m_top, the scroll bar and the highlight from that cursor, and fillPanels
 * reads the texts and pictures. Rows are asked for only as far as needed, so a long list need not
 * be counted first. Actions that need the full count go through the counting note and are taken up
 * again in rowsBecameReady.
 */
#include "DBCtrlGrid.h"

#include "CountingNote.h"
#include "DataLink.h"
#include "Dataset.h"
#include "Guard.h"
#include "ShownText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

DBCtrlGrid::DBCtrlGrid(QWidget *parent)
    : QFrame(parent), m_link(new DataLink(
                          this, [this] { dataChanged(); }, [this] { refresh(); })),
      m_column(new QVBoxLayout), m_scrollBar(new QScrollBar(Qt::Vertical, this)),
      m_decoder([](const QByteArray &bytes) { return QImage::fromData(bytes); })
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    m_column->setSpacing(2);
    outer->addLayout(m_column, 1);
    outer->addWidget(m_scrollBar);
    // The scroll bar spans every row once the pointer reaches it, so its end is the last row.
    m_scrollBar->installEventFilter(this);
    m_countingNote = new CountingNote(this);
    // refresh sets the range and value itself with m_following true; without this test those
    // changes would come back as moves of the cursor.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_following)
            moveTo(value);
    });
}

void DBCtrlGrid::setRowCount(int rows)
{
    // Deleting a frame also deletes its layout, picture and memo, which are its children, and
    // takes it out of the column.
    for (const Panel &p : std::as_const(m_panels))
        delete p.frame;
    m_panels.clear();
    for (int i = 0; i < rows; ++i) {
        auto *frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setAutoFillBackground(true);
        auto *layout = new QHBoxLayout(frame);
        auto *picture = new PictureView(frame);
        auto *memo = new QPlainTextEdit(frame);
        memo->setReadOnly(true);
        memo->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(picture);
        layout->addWidget(memo, 1);
        m_column->addWidget(frame, 1);
        // The viewport is watched, not the memo, because a text edit receives its mouse presses
        // there.
        frame->installEventFilter(this);
        picture->installEventFilter(this);
        memo->viewport()->installEventFilter(this);
        m_panels.append({frame, picture, memo});
        shapePanel(m_panels.last());
    }
    refresh();
}

void DBCtrlGrid::setDataSource(DataSource *source, const QString &pictureField, const QString &textField)
{
    // The names are stored before the source, so that a dataChanged set off by the new source
    // already looks up the new fields.
    m_pictureField = pictureField;
    m_textField = textField;
    m_link->setDataSource(source);
    // Otherwise the former source would go on calling rowsBecameReady here.
    disconnect(m_rowsReady);
    if (source)
        m_rowsReady = connect(source, &DataSource::rowsReady, this, [this] { rowsBecameReady(); });
}

void DBCtrlGrid::rowsBecameReady()
{
    Dataset *dataset = m_link->openDataset();
    // Returns while rows are still pending. With no dataset the note is hidden, but there is
    // nothing to count.
    if (!m_countingNote->settle(dataset) || !dataset)
        return;
    runGuarded([&] { dataset->recordCount(); });
    refresh();
    // The flag is cleared as it is read, so one press of End leads to one move.
    if (std::exchange(m_endWaiting, false))
        moveTo(dataset->recordCount() - 1);
}

void DBCtrlGrid::setDecoder(PictureDecoderFunction decoder)
{
    m_decoder = std::move(decoder);
    refresh();
}

void DBCtrlGrid::setPanelSize(QSize size)
{
    m_panelSize = size;
    reshapePanels();
}

void DBCtrlGrid::setPictureSize(QSize size)
{
    m_pictureSize = size;
    reshapePanels();
}

void DBCtrlGrid::setMemoSize(QSize size)
{
    m_memoSize = size;
    reshapePanels();
}

void DBCtrlGrid::setPictureName(const QString &name)
{
    m_pictureName = name;
    reshapePanels();
}

void DBCtrlGrid::setMemoName(const QString &name)
{
    m_memoName = name;
    reshapePanels();
}

void DBCtrlGrid::reshapePanels()
{
    for (const Panel &p : std::as_const(m_panels))
        shapePanel(p);
}

void DBCtrlGrid::shapePanel(const Panel &panel) const
{
    // Half the designed widths at least: the panels share what the page has.
    if (m_panelSize.isValid())
        panel.frame->setMinimumSize(m_panelSize.width() / 2, m_panelSize.height());
    // This is the starting size; the Resize branch of eventFilter enlarges the picture with its
    // frame.
    panel.picture->setFixedSize(m_pictureSize);
    panel.picture->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (m_memoSize.isValid())
        panel.memo->setMinimumSize(m_memoSize.width() / 2, m_memoSize.height());
    panel.picture->setObjectName(m_pictureName);
    panel.picture->setAccessibleName(m_pictureName);
    panel.memo->setObjectName(m_memoName);
    panel.memo->setAccessibleName(m_memoName);
}

void DBCtrlGrid::dataChanged()
{
    // Starts from the first row; refresh scrolls on if the cursor lies below the panels.
    m_top = 0;
    refresh();
}

void DBCtrlGrid::refresh()
{
    Dataset *dataset = m_link->openDataset();
    const int current = dataset ? dataset->currentRow() : -1;
    const int visible = int(m_panels.size());
    // The rows as far as read, a page beyond the panels, or all of them once counted; until then the
    // scroll bar grows as the cursor goes on.
    const int rows = dataset ? dataset->rowsKnown(std::max(current, m_top) + 2 * visible + 1) : 0;
    // Scrolls just far enough to show the cursor's row: with 3 panels and m_top 0, current 5 gives
    // m_top 3, so rows 3 to 5 are shown. A cursor still within the panels leaves m_top as it is.
    if (current >= 0) {
        if (current < m_top)
            m_top = current;
        if (current >= m_top + visible)
            m_top = current - visible + 1;
    }
    // Keeps the last page full: 10 rows in 3 panels allow m_top up to 7. With fewer rows than
    // panels it is 0.
    m_top = std::clamp(m_top, 0, std::max(0, rows - visible));

    // Covers the range as well as the value, since a smaller range can change the value by itself.
    m_following = true;
    m_scrollBar->setRange(0, std::max(0, rows - 1));
    m_scrollBar->setValue(std::max(current, 0));
    m_scrollBar->setEnabled(rows > 1);
    m_following = false;

    for (int i = 0; i < visible; ++i) {
        const Panel &panel = m_panels.at(i);
        const int row = m_top + i;
        panel.frame->setVisible(dataset && row < rows);
        panel.frame->setBackgroundRole(row == current ? QPalette::Highlight : QPalette::Base);
    }
    // On a page not shown of a shown window the panels' rows are read once the page is shown.
    m_panelsStale = !isVisible() && window()->isVisible();
    if (!m_panelsStale)
        fillPanels();
}

void DBCtrlGrid::fillPanels()
{
    // Cleared before reading, so the next showEvent does not fill the panels again unless a
    // refresh has marked them stale.
    m_panelsStale = false;
    Dataset *dataset = m_link->openDataset();
    const int visible = int(m_panels.size());
    const int rows = dataset ? dataset->rowsKnown(m_top + visible) : 0;
    const int pictureField = m_link->fieldIndex(m_pictureField);
    const int textField = m_link->fieldIndex(m_textField);
    for (int i = 0; i < visible; ++i) {
        const Panel &panel = m_panels.at(i);
        const int row = m_top + i;
        QByteArray bytes;
        QString text;
        std::optional<StoredPicture> later;
        if (dataset && row < rows) {
            // The try is inside the loop, so a row that fails leaves the other panels to be
            // filled.
            try {
                text = ShownText::ofField(*dataset, row, textField);
                later = dataset->storedPictureAt(row, pictureField);
                // A picture longer than ReadAtOnce is handed over as a stored reference for the
                // view to read later. A shorter one, or a field that gives no such reference, is
                // read here.
                if (!later || later->length <= PictureView::ReadAtOnce) {
                    later.reset();
                    bytes = dataset->pictureAt(row, pictureField);
                }
            } catch (...) {
                bytes.clear(); // the panel shows nothing of a row it cannot read
                text.clear();
                later.reset();
                showCaughtErrorLater();
            }
        }
        // Panels past the last row come here with empty bytes and text, which removes what they
        // showed of an earlier row.
        if (later)
            panel.picture->setPictureLater(*later, m_decoder);
        else
            panel.picture->setPicture(bytes, m_decoder);
        panel.memo->setPlainText(text);
    }
}

void DBCtrlGrid::moveTo(int row)
{
    Dataset *dataset = m_link->openDataset();
    // Asking for row + 1 rows is enough to learn whether row exists, without counting the rest. A
    // move to the current row ends here, with no refresh.
    if (!dataset || row < 0 || row >= dataset->rowsKnown(row + 1) || row == dataset->currentRow())
        return;
    // moveBy takes a distance, not a row. The refresh then follows the dataset's own cursor, which
    // need not have reached row.
    runGuarded([&] { dataset->moveBy(row - dataset->currentRow()); });
    refresh();
}

bool DBCtrlGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scrollBar &&
        (event->type() == QEvent::Enter || event->type() == QEvent::MouseButtonPress)) {
        Dataset *dataset = m_link->openDataset();
        // While rows are pending rowsReachable shows the note, and the bar keeps its range until
        // rowsBecameReady refreshes it.
        if (dataset && !dataset->allRowsKnown() && m_countingNote->rowsReachable(dataset)) {
            runGuarded([&] { dataset->recordCount(); });
            refresh();
        }
    }
    if (event->type() == QEvent::Resize) {
        // Panels share the height; the picture is as large a square as its panel allows.
        for (const Panel &p : std::as_const(m_panels)) {
            if (watched == p.frame) {
                // The designed height is the lower limit: with 97, a frame 150 high inside gives a
                // side of 138, and one 80 high still gives 97.
                const int side = std::max(m_pictureSize.height(), p.frame->contentsRect().height() - 12);
                p.picture->setFixedSize(side, side);
                p.frame->layout()->activate(); // now, not after a first paint with the memo over the picture
            }
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < m_panels.size(); ++i) {
            const Panel &p = m_panels.at(i);
            if (watched == p.frame || watched == p.picture || watched == p.memo->viewport()) {
                // The memos refuse focus, so the grid takes it here and the arrow keys work after
                // a click on any part of a panel.
                setFocus();
                moveTo(m_top + i);
                break;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void DBCtrlGrid::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Makes up for the fill that refresh put off while the page was hidden.
    if (m_panelsStale)
        fillPanels();
}

void DBCtrlGrid::wheelEvent(QWheelEvent *event)
{
    // A wheel notch is 120 and turning away from the user is positive, so 240 at row 10 goes back
    // two rows, to row 8.
    const int steps = event->angleDelta().y() / 120;
    if (Dataset *dataset = m_link->openDataset(); dataset && steps != 0)
        moveTo(std::clamp(dataset->currentRow() - steps, 0,
                          dataset->rowsKnown(dataset->currentRow() - steps + 1) - 1));
    // Accepted even when the cursor stays put, so that a scrolling parent does not move instead.
    event->accept();
}

void DBCtrlGrid::keyPressEvent(QKeyEvent *event)
{
    Dataset *dataset = m_link->openDataset();
    if (!dataset || dataset->rowsKnown(1) == 0)
        return QFrame::keyPressEvent(event);
    const int row = dataset->currentRow();
    // Reads far enough for Page Down: at row 4 with 3 panels it asks for 8 rows, so row 7 is known
    // if it exists. Near the end, last is the final row and the moves stop there.
    const int last = dataset->rowsKnown(row + int(m_panels.size()) + 1) - 1;
    switch (event->key()) {
    case Qt::Key_Up:
        moveTo(std::max(row - 1, 0));
        break;
    case Qt::Key_Down:
        moveTo(std::min(row + 1, last));
        break;
    case Qt::Key_PageUp:
        moveTo(std::max(row - int(m_panels.size()), 0));
        break;
    case Qt::Key_PageDown:
        moveTo(std::min(row + int(m_panels.size()), last));
        break;
    case Qt::Key_Home:
        moveTo(0);
        break;
    case Qt::Key_End:
        // If the rows are still pending, the note appears and the flag leaves the move to
        // rowsBecameReady.
        if (m_countingNote->rowsReachable(dataset))
            moveTo(dataset->recordCount() - 1);
        else
            m_endWaiting = true;
        break;
    default:
        QFrame::keyPressEvent(event);
    }
}
