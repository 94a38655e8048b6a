/*
 * Relays two signals of a data source to its owner's callbacks and looks up the dataset behind it.
 * The source is held weakly, so once it is gone the lookups give null or -1.
 */
#include "DataLink.h"

#include "DataSource.h"
#include "Dataset.h"

DataLink::DataLink(QObject *parent, std::function<void()> onDataChanged, std::function<void()> onScrolled)
    : QObject(parent), m_onDataChanged(std::move(onDataChanged)), m_onScrolled(std::move(onScrolled))
{
}

void DataLink::setDataSource(DataSource *source)
{
    // Dropped first, so setting the same source twice does not double the callbacks.
    disconnect(m_changed);
    disconnect(m_scrolled);
    m_source = source;
    if (source) {
        m_changed = connect(source, &DataSource::dataChanged, this, [this] { m_onDataChanged(); });
        m_scrolled = connect(source, &DataSource::scrolled, this, [this] { m_onScrolled(); });
    }
    // Runs for a null source too, so the control empties itself; what the callback reads must be
    // set before.
    m_onDataChanged();
}

Dataset *DataLink::dataset() const
{
    return m_source ? m_source->dataset() : nullptr;
}

Dataset *DataLink::openDataset() const
{
    Dataset *d = dataset();
    return d && d->isOpen() ? d : nullptr;
}

int DataLink::fieldIndex(const QString &name) const
{
    const Dataset *d = dataset();
    if (!d)
        return -1;
    const Field *field = d->findField(name);
    return field ? field->index() : -1;
}
