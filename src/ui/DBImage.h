#pragma once

#include "Dataset.h"

#include <QImage>
#include <QLabel>

#include <functional>
#include <memory>
#include <optional>

class BackgroundRead;
class DataLink;
class DataSource;

using PictureDecoderFunction = std::function<QImage(const QByteArray &)>;

// A picture scaled to fit its box, keeping its proportions. A hidden view decodes and scales its picture
// only once it is painted or its image is asked for: hidden windows follow every move of their rows.
class PictureView : public QLabel
{
    Q_OBJECT
public:
    // Pictures longer than this are read and decoded on a thread of their own: reading and decoding one
    // would hold the window too long.
    static constexpr qint64 ReadAtOnce = 4 * 1024 * 1024;

    explicit PictureView(QWidget *parent = nullptr);
    ~PictureView() override;
    void setImage(const QImage &image);
    // The picture stored as bytes, decoded by decoder when first needed; no bytes show nothing.
    void setPicture(const QByteArray &bytes, const PictureDecoderFunction &decoder);
    // The picture read from where it is stored and decoded by decoder on a thread of their own, shown once it
    // is there; nothing is shown meanwhile. A picture set later wins over one still being read.
    void setPictureLater(const StoredPicture &picture, const PictureDecoderFunction &decoder);
    // A picture its caller read as far as ReadAtOnce allows: bytes when it was no longer, else read later
    // from where it is stored; one longer than limit (no picture the decoder shows) shows nothing.
    void setStoredPicture(const QByteArray &bytes, const StoredPicture &stored, qint64 limit,
                          const PictureDecoderFunction &decoder);
    // Whether a picture set to be read later is still on its way.
    bool pictureArriving() const { return m_wanted.has_value(); }
    const QImage &image() const;

signals:
    // A double click on the picture: the user wants to look closer.
    void doubleClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Later;
    void rescale();
    void scaleNow();
    void readLater();
    void arrived();
    mutable QImage m_image;
    mutable QByteArray m_pending;
    mutable PictureDecoderFunction m_decoder;
    bool m_stale = false;
    std::optional<StoredPicture> m_wanted; // to be read later, and not shown yet
    PictureDecoderFunction m_laterDecoder;
    std::shared_ptr<Later> m_later; // the read under way
    std::unique_ptr<BackgroundRead> m_read;
};

// The picture field of its data source's current row. Bytes that are no readable picture show nothing.
class DBImage : public PictureView
{
    Q_OBJECT
public:
    explicit DBImage(QWidget *parent = nullptr);
    void setDataSource(DataSource *source, const QString &field);
    void setDecoder(PictureDecoderFunction decoder);

private:
    void refresh();
    DataLink *m_link;
    QString m_field;
    PictureDecoderFunction m_decoder;
};
