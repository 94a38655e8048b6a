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
    m_image = image;
    rescale();
}

void PictureView::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    rescale();
}

void PictureView::rescale()
{
    if (m_image.isNull()) {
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
    QImage image;
    if (Dataset *dataset = m_link->openDataset()) {
        try {
            const QByteArray bytes = dataset->pictureAt(dataset->currentRow(), m_link->fieldIndex(m_field));
            if (!bytes.isEmpty())
                image = m_decoder(bytes);
        } catch (...) {
            showCaughtErrorLater(); // shown once the move that brought it here is done
        }
    }
    setImage(image);
}
