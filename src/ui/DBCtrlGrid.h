#pragma once

#include "DBImage.h"

#include <QFrame>
#include <QList>

class CountingNote;
class DataLink;
class DataSource;
class QPlainTextEdit;
class QScrollBar;
class QVBoxLayout;

// A column of panels, each showing one row's picture and text, with a scroll bar; the current row's panel
// is highlighted, and scrolling or clicking a panel moves the cursor.
class DBCtrlGrid : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount)
    Q_PROPERTY(QSize panelSize READ panelSize WRITE setPanelSize)
    Q_PROPERTY(QSize pictureSize READ pictureSize WRITE setPictureSize)
    Q_PROPERTY(QSize memoSize READ memoSize WRITE setMemoSize)
    Q_PROPERTY(QString pictureName READ pictureName WRITE setPictureName)
    Q_PROPERTY(QString memoName READ memoName WRITE setMemoName)
public:
    struct Panel
    {
        QFrame *frame;
        PictureView *picture;
        QPlainTextEdit *memo;
    };

    explicit DBCtrlGrid(QWidget *parent = nullptr);
    void setDataSource(DataSource *source, const QString &pictureField, const QString &textField);
    void setDecoder(PictureDecoderFunction decoder);
    const QList<Panel> &panels() const { return m_panels; }

    // The number of panels, one row each; setting it builds the panels anew.
    int rowCount() const { return int(m_panels.size()); }
    void setRowCount(int rows);
    // The designed sizes of a panel, its picture and its memo; panels may grow beyond them.
    QSize panelSize() const { return m_panelSize; }
    void setPanelSize(QSize size);
    QSize pictureSize() const { return m_pictureSize; }
    void setPictureSize(QSize size);
    QSize memoSize() const { return m_memoSize; }
    void setMemoSize(QSize size);
    // The object and accessible names of every panel's picture and memo.
    QString pictureName() const { return m_pictureName; }
    void setPictureName(const QString &name);
    QString memoName() const { return m_memoName; }
    void setMemoName(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void dataChanged();
    void refresh();
    void fillPanels();
    void moveTo(int row);
    void reshapePanels();
    void shapePanel(const Panel &panel) const;
    void rowsBecameReady();

    DataLink *m_link;
    QVBoxLayout *m_column;
    QList<Panel> m_panels;
    QScrollBar *m_scrollBar;
    QString m_pictureField;
    QString m_textField;
    PictureDecoderFunction m_decoder;
    QSize m_panelSize;
    QSize m_pictureSize{97, 97};
    QSize m_memoSize;
    QString m_pictureName;
    QString m_memoName;
    int m_top = 0;
    bool m_following = false;
    bool m_panelsStale = false;
    CountingNote *m_countingNote;
    QMetaObject::Connection m_rowsReady;
    bool m_endWaiting = false; // End, until the rows can be counted
};
