#pragma once

#include "DBImage.h"

#include <QFrame>
#include <QList>

class DataLink;
class DataSource;
class QPlainTextEdit;
class QScrollBar;

// A column of panels, each showing one row's picture and text, with a scroll bar; the current row's panel
// is highlighted, and scrolling or clicking a panel moves the cursor.
class DBCtrlGrid : public QFrame
{
    Q_OBJECT
public:
    struct Panel
    {
        QFrame *frame;
        PictureView *picture;
        QPlainTextEdit *memo;
    };

    DBCtrlGrid(int rows, QWidget *parent = nullptr);
    void setDataSource(DataSource *source, const QString &pictureField, const QString &textField);
    void setDecoder(PictureDecoderFunction decoder);
    void setPanelSizes(QSize panel, QSize picture, QSize memo);
    // Names the picture and the memo of every panel.
    void setPartNames(const QString &picture, const QString &memo);
    const QList<Panel> &panels() const { return m_panels; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void dataChanged();
    void refresh();
    void moveTo(int row);

    DataLink *m_link;
    QList<Panel> m_panels;
    QScrollBar *m_scrollBar;
    QString m_pictureField;
    QString m_textField;
    PictureDecoderFunction m_decoder;
    QSize m_pictureSize{97, 97};
    int m_top = 0;
    bool m_following = false;
};
