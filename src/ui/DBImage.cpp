#include "DBImage.h"

#include "DataLink.h"
#include "Dataset.h"
#include "Guard.h"

#include <QPixmap>

PictureView::PictureView(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(1, 1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void PictureView::setImage(const QImage &image)
{
    m_pending.clear();
    m_decoder = nullptr;
    m_image = image;
    rescale();
}

void PictureView::setPicture(const QByteArray &bytes, const PictureDecoderFunction &decoder)
{
    m_image = QImage();
    m_pending = bytes;
    m_decoder = bytes.isEmpty() ? nullptr : decoder;
    rescale();
}

void PictureView::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

const QImage &PictureView::image() const
{
    if (m_decoder) {
        const PictureDecoderFunction decoder = std::move(m_decoder);
        m_decoder = nullptr;
        try {
            m_image = decoder(m_pending);
        } catch (...) {
            m_image = QImage(); // bytes that are no readable picture show nothing
            showCaughtErrorLater();
        }
        m_pending.clear();
    }
    return m_image;
}

void PictureView::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    rescale();
}

void PictureView::paintEvent(QPaintEvent *event)
{
    if (m_stale)
        scaleNow();
    QLabel::paintEvent(event);
}

void PictureView::rescale()
{
    if (isVisible())
        scaleNow();
    else
        m_stale = true;
}

void PictureView::scaleNow()
{
    m_stale = false;
    if (image().isNull()) {
        clear();
        return;
    }
    const QSize box = contentsRect().size();
    setPixmap(QPixmap::fromImage(m_image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

DBImage::DBImage(QWidget *parent)
    : PictureView(parent), m_link(new DataLink(
                               this, [this] { refresh(); }, [this] { refresh(); })),
      m_decoder([](const QByteArray &bytes) { return QImage::fromData(bytes); })
{
}

void DBImage::setDataSource(DataSource *source, const QString &field)
{
    m_field = field;
    m_link->setDataSource(source);
}

void DBImage::setDecoder(PictureDecoderFunction decoder)
{
    m_decoder = std::move(decoder);
    refresh();
}

void DBImage::refresh()
{
    QByteArray bytes;
    if (Dataset *dataset = m_link->openDataset()) {
        try {
            bytes = dataset->pictureAt(dataset->currentRow(), m_link->fieldIndex(m_field));
        } catch (...) {
            showCaughtErrorLater(); // shown once the move that brought it here is done
        }
    }
    setPicture(bytes, m_decoder);
}
