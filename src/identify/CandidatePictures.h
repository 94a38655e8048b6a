#pragma once

#include "Dm.h"
#include "GlyphOrder.h"
#include "GuideWidgets.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>

#include <memory>

class BackgroundRead;
class FeatureIndex;
class GlyphSet;

// What the strip of an identification shows: every glyph of the dictionary in the order of the glyph list,
// and the pictures of the glyphs shown, scaled to the strip. Both are read in the background, on a
// connection of their own, and kept for as long as the dictionary is unchanged; changed is signalled when
// more has been read.
class CandidatePictures : public QObject
{
    Q_OBJECT
public:
    explicit CandidatePictures(QObject *parent = nullptr);
    ~CandidatePictures() override;

    // Starts reading the glyphs in the order unless they were read in it from the dictionary as it is.
    void prepare(TDM1 &dm, GlyphOrder order);
    // Whether the order asked for last has been read.
    bool orderReady() const { return m_orderReady; }

    // The first glyphs of the set in that order, at most count of them, each with its picture when it has
    // been read; the others are read in the background.
    QList<StripGlyph> firstOf(const FeatureIndex &index, const GlyphSet &glyphs, int count);

    // The glyphs in the order read last, for tests.
    const QList<qint32> &order() const { return m_order; }

signals:
    void changed();

private:
    struct OrderJob;
    struct PictureJob;
    void orderArrived(int outcome);
    void picturesArrived(int outcome);
    void readPictures();
    void release();

    TDM1 *m_dm = nullptr;
    GlyphOrder m_wanted = GlyphOrder::ThompsonNumber;
    DictionaryState m_state;
    quint64 m_opening = 0;
    bool m_orderReady = false;
    QList<qint32> m_order;
    QHash<qint32, QString> m_thNum;

    std::shared_ptr<OrderJob> m_orderJob;
    std::unique_ptr<BackgroundRead> m_orderRead;
    std::shared_ptr<PictureJob> m_pictureJob;
    std::unique_ptr<BackgroundRead> m_pictureRead;
    QHash<qint32, QImage> m_pictures;
    QList<qint32> m_missing; // shown without a picture yet
};
