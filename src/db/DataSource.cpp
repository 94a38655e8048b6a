/*
 * Binds a data source and a dataset to each other: setDataset leaves the old dataset, joins the
 * new one and emits dataChanged, for null too.
 */
#include "DataSource.h"

#include "Dataset.h"

DataSource::DataSource(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

DataSource::~DataSource()
{
    if (m_dataset)
        m_dataset->detach(this);
}

void DataSource::setDataset(Dataset *dataset)
{
    if (m_dataset == dataset)
        return;
    if (m_dataset)
        m_dataset->detach(this);
    m_dataset = dataset;
    if (m_dataset)
        m_dataset->attach(this);
    emit dataChanged();
}
