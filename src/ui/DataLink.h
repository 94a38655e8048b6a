#pragma once

#include <QObject>
#include <QPointer>

#include "DataSource.h"

#include <functional>

class DataSource;
class Dataset;

// Ties a control to a data source: calls back when the data changes or the cursor moves.
class DataLink : public QObject
{
    Q_OBJECT
public:
    explicit DataLink(QObject *parent, std::function<void()> onDataChanged, std::function<void()> onScrolled);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    // The dataset, when it is open; null otherwise.
    Dataset *openDataset() const;
    Dataset *dataset() const;
    // Field index of name in the dataset, -1 when there is none.
    int fieldIndex(const QString &name) const;

private:
    QPointer<DataSource> m_source;
    std::function<void()> m_onDataChanged;
    std::function<void()> m_onScrolled;
    QMetaObject::Connection m_changed;
    QMetaObject::Connection m_scrolled;
};
