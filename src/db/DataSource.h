#pragma once

#include <QObject>

class Dataset;

// Presents a dataset to the controls bound to it, which follow its cursor through these signals.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(const QString &name, QObject *parent = nullptr);
    ~DataSource() override;

    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }

    // Called by the dataset; not while its controls are disabled.
    void notifyDataChanged() { emit dataChanged(); }
    void notifyScrolled() { emit scrolled(); }
    void notifyRowsReady() { emit rowsReady(); }

signals:
    // Opened, closed, re-read, rows added or removed: show everything anew.
    void dataChanged();
    // The cursor moved to another row.
    void scrolled();
    // The count and every row can now be reached without waiting for work in the background.
    void rowsReady();

private:
    Dataset *m_dataset = nullptr;
};
