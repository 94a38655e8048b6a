#pragma once

#include <QPlainTextEdit>

class DataLink;
class DataSource;

// The text of a field of its data source's current row, read-only.
class DBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    void setDataSource(DataSource *source, const QString &field);

private:
    void refresh();
    DataLink *m_link;
    QString m_field;
};
