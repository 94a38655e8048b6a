/*
 * Shows one field of the current row as plain text, filled anew whenever the data link reports
 * changed data or a moved cursor.
 */
#include "DBMemo.h"

#include "DataLink.h"
#include "Dataset.h"
#include "Guard.h"
#include "ShownText.h"

DBMemo::DBMemo(QWidget *parent)
    : QPlainTextEdit(parent), m_link(new DataLink(
                                  this, [this] { refresh(); }, [this] { refresh(); }))
{
    setReadOnly(true);
}

void DBMemo::setDataSource(DataSource *source, const QString &field)
{
    m_field = field;
    m_link->setDataSource(source);
}

void DBMemo::refresh()
{
    // Stays empty when no dataset is open or the read throws, so no earlier row's text remains.
    QString text;
    if (Dataset *dataset = m_link->openDataset()) {
        try {
            text = ShownText::ofField(*dataset, dataset->currentRow(), m_link->fieldIndex(m_field));
        } catch (...) {
            showCaughtErrorLater(); // shown once the move that brought it here is done
        }
    }
    setPlainText(text);
}
