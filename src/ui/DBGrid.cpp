#include "DBGrid.h"

#include <algorithm>

#include "CountingNote.h"
#include "DataLink.h"
#include "Dataset.h"
#include "Guard.h"
#include "ShownText.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

DatasetModel::DatasetModel(DataLink *link, QObject *parent) : QAbstractTableModel(parent), m_link(link) {}

void DatasetModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
    reload();
}

void DatasetModel::setTitle(int column, const QString &title)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void DatasetModel::reload()
{
    beginResetModel();
    m_errorShown = false;
    Dataset *dataset = m_link->openDataset();
    m_rows = dataset ? dataset->rowsKnown(0) : 0;
    m_fieldIndexes.clear();
    for (const GridColumn &column : std::as_const(m_columns))
        m_fieldIndexes.append(m_link->fieldIndex(column.field));
    endResetModel();
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    const Dataset *dataset = m_link->openDataset();
    return !parent.isValid() && dataset && !dataset->allRowsKnown();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        reach(m_rows + 1);
}

void DatasetModel::reach(int rows)
{
    Dataset *dataset = m_link->openDataset();
    if (!dataset || rows <= m_rows)
        return;
    int known = m_rows;
    runGuarded([&] { known = dataset->rowsKnown(std::max(rows, m_rows + 256)); });
    if (known <= m_rows)
        return;
    beginInsertRows({}, m_rows, known - 1);
    m_rows = known;
    endInsertRows();
}

void DatasetModel::reachAll()
{
    Dataset *dataset = m_link->openDataset();
    if (!dataset || dataset->allRowsKnown())
        return;
    int rows = m_rows;
    runGuarded([&] { rows = dataset->recordCount(); });
    reach(rows);
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    Dataset *dataset = m_link->openDataset();
    if (!dataset || index.row() >= m_rows)
        return {};
    // Called while the view paints: a row not in memory shows a placeholder and is read right after.
    if (!dataset->rowInMemory(index.row())) {
        fetchLater(index.row());
        return role == Qt::DisplayRole ? QStringLiteral("\u2026") : QVariant();
    }
    // An error is shown afterwards, once per reading of the rows.
    try {
        return ShownText::ofField(*dataset, index.row(), m_fieldIndexes.value(index.column(), -1));
    } catch (...) {
        if (!std::exchange(m_errorShown, true))
            showCaughtErrorLater();
    }
    return {};
}

void DatasetModel::fetchLater(int row) const
{
    const bool queued = m_fetchFirst >= 0;
    m_fetchFirst = queued ? std::min(m_fetchFirst, row) : row;
    m_fetchLast = queued ? std::max(m_fetchLast, row) : row;
    if (!queued) {
        auto *self = const_cast<DatasetModel *>(this); // reading waits until the paint is over
        QMetaObject::invokeMethod(
            self, [self] { self->fetch(); }, Qt::QueuedConnection);
    }
}

void DatasetModel::fetch()
{
    const int first = std::exchange(m_fetchFirst, -1);
    const int last = std::min(std::exchange(m_fetchLast, -1), m_rows - 1);
    Dataset *dataset = m_link->openDataset();
    if (!dataset || first < 0 || first > last)
        return;
    try {
        for (int row = first; row <= last; ++row) {
            if (!dataset->rowInMemory(row))
                dataset->valueAt(row, 0);
        }
    } catch (...) {
        if (!std::exchange(m_errorShown, true))
            showCaughtError();
    }
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

DBGrid::DBGrid(QWidget *parent)
    : QTableView(parent), m_link(new DataLink(
                              this, [this] { m_model->reload(); }, [this] { showCurrentRow(); })),
      m_model(new DatasetModel(m_link, this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control, as anywhere else on the desktop; the arrows move within.
    // Ctrl+Tab is left to the window around it, where a page control turns its page.
    setTabKeyNavigation(false);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The title row is part of the grid: the header reports a double click on it by one of these two.
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this] { userDoubleClicked(); });
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this,
            [this] { userDoubleClicked(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        fitRecordNumbers();
        showCurrentRow();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { fitRecordNumbers(); });
    // The scroll bar spans every row once the pointer reaches it, so its end is the last row.
    verticalScrollBar()->installEventFilter(this);
    m_waitingNote = new CountingNote(this);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit marksChanged(); });
    // A reset clears the marks without a word.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { emit marksChanged(); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The move runs after the view has finished its own click or key handling, so a question
                // asked on the way, or a move that fails, leaves the grid showing where the cursor is.
                if (m_following || !current.isValid())
                    return;
                const bool queued = m_pendingRow >= 0;
                m_pendingRow = current.row();
                if (!queued)
                    QMetaObject::invokeMethod(
                        this, [this] { applyPendingMove(); }, Qt::QueuedConnection);
            });
}

void DBGrid::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
    disconnect(m_rowsReady);
    if (source)
        m_rowsReady = connect(source, &DataSource::rowsReady, this, [this] { rowsBecameReady(); });
}

bool DBGrid::rowsReachable()
{
    return m_waitingNote->rowsReachable(m_link->openDataset());
}

void DBGrid::rowsBecameReady()
{
    if (!m_waitingNote->settle(m_link->openDataset()))
        return;
    if (std::exchange(m_rangeWaiting, false)) {
        m_model->reachAll();
        updateGeometries();
    }
    if (std::exchange(m_endWaiting, false)) {
        m_model->reachAll();
        if (m_model->rowCount() > 0)
            setCurrentIndex(m_model->index(m_model->rowCount() - 1, std::max(currentIndex().column(), 0)));
    }
}

void DBGrid::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i) {
        setColumnWidth(i, columns.at(i).width);
        fitTitle(i);
    }
    fitRecordNumbers();
}

void DBGrid::setColumnTitle(int column, const QString &title)
{
    m_model->setTitle(column, title);
    fitTitle(column);
}

void DBGrid::fitTitle(int column)
{
    // Widths are given for a smaller font than most desktops use; a title is never cut.
    const int needed = horizontalHeader()->fontMetrics().horizontalAdvance(columnTitle(column)) + 14;
    if (columnWidth(column) < needed)
        setColumnWidth(column, needed);
}

void DBGrid::fitRecordNumbers()
{
    // The highest number shown is the number of rows; a cell keeps the style's text margins either side.
    const int digits = int(QString::number(m_model->rowCount()).size());
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, fontMetrics().horizontalAdvance(QLatin1Char(c)));
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int needed = digits * digit + 2 * margin + 2;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).recordNumbers && columnWidth(i) < needed)
            setColumnWidth(i, needed);
    }
}

QString DBGrid::columnTitle(int column) const
{
    return m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void DBGrid::showCurrentRow()
{
    Dataset *dataset = m_link->openDataset();
    const int row = dataset ? dataset->currentRow() : -1;
    m_following = true;
    m_model->reach(row + 1); // a move past the rows read so far
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex index = m_model->index(row, std::max(currentIndex().column(), 0));
        selectionModel()->setCurrentIndex(index,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    } else {
        selectionModel()->clear();
    }
    m_following = false;
}

QModelIndex DBGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Ctrl+End goes to the last row of the dataset, not of the rows read so far; while they are still being
    // counted, it goes there once they are.
    if (cursorAction == MoveEnd && (modifiers & Qt::ControlModifier)) {
        if (!rowsReachable()) {
            m_endWaiting = true;
            return currentIndex();
        }
        m_model->reachAll();
    }
    m_endWaiting = false;
    return QTableView::moveCursor(cursorAction, modifiers);
}

bool DBGrid::eventFilter(QObject *watched, QEvent *event)
{
    // On the way to the scroll bar, so that a press on its handle lands on the handle as drawn.
    const bool reaching = event->type() == QEvent::Enter || event->type() == QEvent::MouseButtonPress;
    if (watched == verticalScrollBar() && reaching) {
        if (!rowsReachable()) {
            m_rangeWaiting = true;
        } else {
            m_model->reachAll();
            updateGeometries(); // the new range before the scroll bar handles the press
        }
    }
    return QTableView::eventFilter(watched, event);
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    userDoubleClicked();
}

void DBGrid::userDoubleClicked()
{
    applyPendingMove(); // the double click is for the row it landed on
    emit dblClicked();
}

void DBGrid::applyPendingMove()
{
    const int row = std::exchange(m_pendingRow, -1);
    if (row >= 0)
        userMovedTo(row);
}

void DBGrid::userMovedTo(int row)
{
    Dataset *dataset = m_link->openDataset();
    if (!dataset || row >= m_model->rowCount())
        return;
    // The rows the user marked with the one clicked, kept once the cursor is there.
    const QItemSelection marks = m_markable ? selectionModel()->selection() : QItemSelection();
    if (row != dataset->currentRow())
        runGuarded([&] { dataset->moveBy(row - dataset->currentRow()); });
    // Where the cursor really is, also when a handler stopped the move.
    showCurrentRow();
    if (m_markable && dataset->currentRow() == row && !marks.isEmpty()) {
        m_following = true;
        selectionModel()->select(marks, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_following = false;
    }
}

void DBGrid::setRowsMarkable(bool markable)
{
    m_markable = markable;
    setSelectionMode(markable ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DBGrid::markedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}
