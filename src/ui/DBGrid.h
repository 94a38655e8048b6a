#pragma once

#include <QAbstractTableModel>
#include <QTableView>

class DataLink;
class CountingNote;
class DataSource;

struct GridColumn
{
    QString field;
    QString title;
    int width = 100;
    // The column shows record numbers: it widens to fit the digits of the highest row number.
    bool recordNumbers = false;
};

// The rows of a data source's dataset as a table; reading a row never moves the cursor.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The link belongs to the grid that shows the model.
    DatasetModel(DataLink *link, QObject *parent);

    void setColumns(const QList<GridColumn> &columns);
    void setTitle(int column, const QString &title);
    // The dataset's rows changed: everything is read anew.
    void reload();

    // Rows are counted as far as they were read; the view asks for more as it scrolls towards the end.
    int rowCount(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Makes the model reach at least that many rows, when the dataset has them.
    void reach(int rows);
    // Makes the model hold every row, counted by the engine; the rows themselves are read when shown.
    void reachAll();
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    DataLink *m_link;
    QList<GridColumn> m_columns;
    QList<int> m_fieldIndexes;
    int m_rows = 0;
    mutable bool m_errorShown = false;
    // Rows painted before they were read: read once the paint is over.
    void fetchLater(int row) const;
    void fetch();
    mutable int m_fetchFirst = -1;
    mutable int m_fetchLast = -1;
};

// A read-only grid that follows its data source's cursor and moves it when the user picks a row.
class DBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    void setColumns(const QList<GridColumn> &columns);
    void setColumnTitle(int column, const QString &title);
    QString columnTitle(int column) const;
    DatasetModel *datasetModel() const { return m_model; }
    // Whether every row of the dataset can be reached now; otherwise the grid shows that its rows are
    // being counted until they can be, and its data source says rowsReady then.
    bool rowsReachable();
    // Lets the user mark rows beside the current one (Ctrl+click, Shift+click); the cursor follows the row
    // clicked last, as with a plain click.
    void setRowsMarkable(bool markable);
    // The marked rows, 0-based, ascending; the current row alone when nothing else is marked.
    QList<int> markedRows() const;

signals:
    void marksChanged();
    // A double click anywhere on the grid: rows, the space below them or the title row.
    void dblClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCurrentRow();
    void userMovedTo(int row);
    void fitTitle(int column);
    void fitRecordNumbers();
    void applyPendingMove();
    void userDoubleClicked();
    void rowsBecameReady();

    DataLink *m_link;
    DatasetModel *m_model;
    QList<GridColumn> m_columns;
    bool m_following = false;
    bool m_markable = false;
    int m_pendingRow = -1;       // the row the user chose, moved to once the view's own handling is done
    bool m_endWaiting = false;   // Ctrl+End, until the rows can be counted
    bool m_rangeWaiting = false; // the scroll bar's whole range, likewise
    CountingNote *m_waitingNote;
    QMetaObject::Connection m_rowsReady;
};
