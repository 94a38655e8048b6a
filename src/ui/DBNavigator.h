/*
 * A strip of four tool buttons that step through a dataset; m_link both finds the dataset to move
 * and tells when the buttons' state must be worked out again.
 */
#pragma once

#include <QWidget>

class DataLink;
class DataSource;
class QToolButton;

// First, prior, next and last buttons that move its data source's cursor.
class DBNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit DBNavigator(QWidget *parent = nullptr);
    void setDataSource(DataSource *source);

    QToolButton *firstButton() const { return m_first; }
    QToolButton *priorButton() const { return m_prior; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }

private:
    // Needs the widget's layout in place; kind is an int because its enum is local to the source
    // file.
    QToolButton *addButton(const QString &name, const QString &tip, int kind);
    void updateButtons();

    DataLink *m_link;
    QToolButton *m_first;
    QToolButton *m_prior;
    QToolButton *m_next;
    QToolButton *m_last;
};
