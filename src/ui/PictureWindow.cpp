/*
 * Shows one picture in a modal, scrollable window that the user zooms by keys or wheel. The window
 * is either fitted, following each resize, or at a zoom the user chose, which resizing leaves
 * alone. Both ways end in one step that scales the untouched original, so repeated zooming doesn't
 * add up losses.
 */
#include "PictureWindow.h"

#include "Dialogs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr double MostZoom = 16;
constexpr double LeastZoom = 1.0 / 16;
constexpr double Step = 1.25;
} // namespace

PictureWindow::PictureWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("pictureWindow"));
    setSizeGripEnabled(true);
    resize(560, 560);
    m_area = new QScrollArea(this);
    m_area->setAlignment(Qt::AlignCenter);
    m_area->setBackgroundRole(QPalette::Base);
    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("pictureView"));
    m_view->setAlignment(Qt::AlignCenter);
    m_area->setWidget(m_view);
    m_area->setWidgetResizable(false);
    m_area->setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_area);
}

void PictureWindow::showPicture(const QImage &picture, const QString &title)
{
    if (picture.isNull())
        return;
    m_picture = picture;
    setWindowTitle(title);
    m_area->setAccessibleName(title);
    m_fitted = true;
    fit();
    dialogs().showModal(*this);
}

void PictureWindow::fit()
{
    // Resizes can arrive before there is a picture, and its zero width would be a divisor below.
    if (m_picture.isNull())
        return;
    m_fitted = true;
    const QSize room = m_area->viewport()->size() - QSize(4, 4);
    const double across = double(room.width()) / m_picture.width();
    const double down = double(room.height()) / m_picture.height();
    // The tighter direction decides: room of 560 by 400 for a picture of 280 by 100 gives 2 and 4,
    // so the zoom is 2.
    m_zoom = std::clamp(std::min(across, down), LeastZoom, MostZoom);
    showZoom();
}

void PictureWindow::zoomBy(double factor)
{
    if (m_picture.isNull())
        return;
    // Ends fitting, or the next resize would undo the user's zoom.
    m_fitted = false;
    m_zoom = std::clamp(m_zoom * factor, LeastZoom, MostZoom);
    showZoom();
}

void PictureWindow::showZoom()
{
    // At least one pixel each way: 4 pixels at a zoom of 1/16 would round to 0.
    const QSize size = (QSizeF(m_picture.size()) * m_zoom).toSize().expandedTo({1, 1});
    // Pixels stay sharp when enlarged: a glyph's lines are what the user studies.
    const Qt::TransformationMode mode = m_zoom >= 1 ? Qt::FastTransformation : Qt::SmoothTransformation;
    m_view->setPixmap(QPixmap::fromImage(m_picture.scaled(size, Qt::KeepAspectRatio, mode)));
    // The scroll area doesn't size the label itself, so its scroll range follows from this.
    m_view->resize(size);
}

void PictureWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(Step);
        return;
    case Qt::Key_Minus:
        zoomBy(1 / Step);
        return;
    case Qt::Key_0:
    case Qt::Key_F:
        fit();
        return;
    default:
        QDialog::keyPressEvent(event); // Escape closes
    }
}

void PictureWindow::wheelEvent(QWheelEvent *event)
{
    // Whole notches only: 240 gives 2 steps, a factor of 1.5625, and -120 gives 0.8; anything
    // short of 120 goes to the base class.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) {
        QDialog::wheelEvent(event);
        return;
    }
    zoomBy(std::pow(Step, steps));
    event->accept();
}

void PictureWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_fitted)
        fit();
}
