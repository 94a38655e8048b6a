#pragma once

#include <QImage>
#include <QLabel>

#include <functional>

class DataLink;
class DataSource;

using PictureDecoderFunction = std::function<QImage(const QByteArray &)>;

// A picture scaled to fit its box, keeping its proportions.
class PictureView : public QLabel
{
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rescale();
    QImage m_image;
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
