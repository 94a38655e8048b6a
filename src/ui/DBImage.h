#pragma once

#include <QImage>
#include <QLabel>

#include <functional>

class DataLink;
class DataSource;

using PictureDecoderFunction = std::function<QImage(const QByteArray &)>;

// A picture scaled to fit its box, keeping its proportions. A hidden view decodes and scales its picture
// only once it is painted or its image is asked for: hidden windows follow every move of their rows.
class PictureView : public QLabel
{
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    // The picture stored as bytes, decoded by decoder when first needed; no bytes show nothing.
    void setPicture(const QByteArray &bytes, const PictureDecoderFunction &decoder);
    const QImage &image() const;

signals:
    // A double click on the picture: the user wants to look closer.
    void doubleClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rescale();
    void scaleNow();
    mutable QImage m_image;
    mutable QByteArray m_pending;
    mutable PictureDecoderFunction m_decoder;
    bool m_stale = false;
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
