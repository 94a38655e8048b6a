/*
 * Pictures reach the label along two paths that meet in m_image. Bytes at hand wait in m_pending
 * beside m_decoder until image() decodes them; a picture known by its place waits in m_wanted
 * while a BackgroundRead fetches and decodes it, and arrived() takes over the result. Each change
 * of picture ends in rescale(), which scales at once for a visible view and otherwise marks it
 * stale for paintEvent(). DBImage picks one of the paths anew whenever its data link calls back.
 */
#include "DBImage.h"

#include "BackgroundRead.h"
#include "Connection.h"
#include "DataLink.h"
#include "DatabaseError.h"
#include "Guard.h"
#include "SqlText.h"

#include <QPixmap>
#include <QSqlError>
#include <QSqlQuery>

// What a read on another thread works on: set before it starts, its image written before it ends.
struct PictureView::Later
{
    StoredPicture picture;
    PictureDecoderFunction decoder;
    QImage image;
};

PictureView::PictureView(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(1, 1);
    // A label's size hint follows its pixmap; were it heeded, each scaled picture would push the
    // layout and a large one would keep the box from shrinking.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

PictureView::~PictureView() = default; // a read under way is interrupted and waited for

void PictureView::setImage(const QImage &image)
{
    // Emptying m_wanted is what makes arrived() drop the result of a read still running; the read
    // itself goes on.
    m_wanted.reset();
    m_pending.clear();
    m_decoder = nullptr;
    m_image = image;
    rescale();
}

void PictureView::setPicture(const QByteArray &bytes, const PictureDecoderFunction &decoder)
{
    m_wanted.reset();
    m_image = QImage();
    m_pending = bytes;
    // Without a decoder image() returns the null image set above, and scaleNow() clears the label.
    m_decoder = bytes.isEmpty() ? nullptr : decoder;
    rescale();
}

void PictureView::setPictureLater(const StoredPicture &picture, const PictureDecoderFunction &decoder)
{
    m_image = QImage();
    m_pending.clear();
    m_decoder = nullptr;
    m_wanted = picture;
    m_laterDecoder = decoder;
    rescale();
    // One read at a time; the picture wanted last is read once the one under way has ended.
    if (!m_read || !m_read->running())
        readLater();
}

void PictureView::setStoredPicture(const QByteArray &bytes, const StoredPicture &stored, qint64 limit,
                                   const PictureDecoderFunction &decoder)
{
    // A limit of 0 or less means no limit. With ReadAtOnce at 4 MiB, a 6 MiB picture is read later
    // under limit 0 but shows nothing under a limit of 5 MiB; one of exactly 4 MiB still uses
    // bytes.
    if (stored.length > ReadAtOnce && (limit <= 0 || stored.length <= limit))
        setPictureLater(stored, decoder);
    else
        setPicture(stored.length > ReadAtOnce ? QByteArray() : bytes, decoder);
}

void PictureView::readLater()
{
    if (!m_wanted)
        return;
    // Each read works on its own copy of the request, which the function below holds too, so
    // m_wanted may change while the thread runs.
    m_later = std::make_shared<Later>(Later{*m_wanted, m_laterDecoder, QImage()});
    // Replacing m_read destroys the previous read, so callers come here only when none is running.
    m_read = std::make_unique<BackgroundRead>(m_wanted->file, [later = m_later](QSqlDatabase &db) {
        const StoredPicture &picture = later->picture;
        QSqlQuery read(db);
        read.setForwardOnly(true);
        // Column and table names cannot be bound as values, so they go into the text quoted; the
        // rowid is bound.
        if (!read.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                              .arg(SqlText::quoted(picture.column), SqlText::quoted(picture.table))))
            throw engineError(read.lastError(), picture.file);
        read.addBindValue(picture.rowid);
        if (!read.exec())
            throw engineError(read.lastError(), picture.file);
        // next() returns false both for a row that is gone and for a failed read; the error check
        // below tells them apart.
        const QByteArray bytes = read.next() ? read.value(0).toByteArray() : QByteArray();
        if (read.lastError().isValid())
            throw engineError(read.lastError(), picture.file);
        later->image = later->decoder ? later->decoder(bytes) : QImage::fromData(bytes);
    });
    // Connected before start(), so that even a very short read cannot end unnoticed.
    connect(m_read.get(), &BackgroundRead::finished, this, [this] { arrived(); });
    m_read->start();
}

void PictureView::arrived()
{
    const std::shared_ptr<Later> later = m_later;
    if (!m_wanted || !later)
        return; // another picture was set meanwhile
    // When B was asked for while A was being read, A ends here unshown and B's read is queued. The
    // queued call checks again, as a new read may have started or the wish been dropped by then.
    if (!(later->picture == *m_wanted)) {
        // Not from within the delivery, which may come inside an interruption.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_read || !m_read->running())
                    readLater();
            },
            Qt::QueuedConnection);
        return;
    }
    m_wanted.reset();
    // A picture that could not be read shows nothing, as bytes that are no picture do; damage met on the way
    // is marked as it is everywhere.
    m_image = m_read && m_read->outcome() == BackgroundRead::Outcome::Done ? later->image : QImage();
    rescale();
}

void PictureView::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

const QImage &PictureView::image() const
{
    // The decoder is taken out before it runs, so a nested call does not decode again and bytes
    // that failed are not tried a second time.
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
    // Scaled before the label paints, so this very paint shows the new picture.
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
    // image() decodes any pending bytes into m_image, which the scaling below then uses.
    if (image().isNull()) {
        clear();
        return;
    }
    const QSize box = contentsRect().size();
    // Scaled from the full image, not from the pixmap shown, so repeated resizing loses no detail.
    // A 400x200 picture in a 100x100 box becomes 100x50.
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
    // Set first: the link calls refresh() from within setDataSource().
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
            const int field = m_link->fieldIndex(m_field);
            const std::optional<StoredPicture> stored =
                dataset->storedPictureAt(dataset->currentRow(), field);
            // The length decides before pictureAt() is called, so a long picture takes the
            // background path instead.
            if (stored && stored->length > ReadAtOnce) {
                setPictureLater(*stored, m_decoder);
                return;
            }
            bytes = dataset->pictureAt(dataset->currentRow(), field);
        } catch (...) {
            showCaughtErrorLater(); // shown once the move that brought it here is done
        }
    }
    setPicture(bytes, m_decoder);
}
