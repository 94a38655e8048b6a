#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QScrollArea;

// A picture to study: resizable, zoomed with the wheel, + and -, fitted to the window with 0 or F (as it
// opens), closed with Escape.
class PictureWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PictureWindow(QWidget *parent = nullptr);

    // Shows the picture modally under the title until the user closes the window; nothing for no picture.
    void showPicture(const QImage &picture, const QString &title);

    // How many screen pixels a picture pixel takes now.
    double zoom() const { return m_zoom; }
    void zoomBy(double factor);
    void fit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showZoom();

    QScrollArea *m_area;
    QLabel *m_view;
    QImage m_picture;
    double m_zoom = 1;
    bool m_fitted = true; // follows the window's size until the user zooms
};
