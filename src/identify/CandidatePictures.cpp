#include "CandidatePictures.h"

#include "BackgroundRead.h"
#include "DatabaseError.h"
#include "FeatureIndex.h"
#include "Identification.h"
#include "PictureDecoder.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

namespace {

// Enough for the largest strip on a large screen; the others wait for the next read.
constexpr int PicturesPerRead = 48;
constexpr int MostPicturesKept = 1000;

void run(QSqlQuery &query, const QString &sql, const QVariantList &values, const QString &file)
{
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw engineError(query.lastError(), file);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw engineError(query.lastError(), file);
}

} // namespace

// Written by the GUI thread before a read starts, the results by the read's thread before it ends.
struct CandidatePictures::OrderJob
{
    QString file;
    QString sql;
    QList<qint32> order;
    QHash<qint32, QString> thNum;
};

struct CandidatePictures::PictureJob
{
    QString file;
    QList<qint32> glyphs;
    QHash<qint32, QImage> pictures;
};

CandidatePictures::CandidatePictures(QObject *parent) : QObject(parent) {}

CandidatePictures::~CandidatePictures()
{
    release();
}

void CandidatePictures::release()
{
    for (std::unique_ptr<BackgroundRead> *read : {&m_orderRead, &m_pictureRead}) {
        if (*read && m_dm)
            m_dm->DTB_DICCIONARIO.removeBackgroundRead(read->get());
        read->reset(); // interrupts a read still running and waits for it
    }
}

void CandidatePictures::prepare(TDM1 &dm, GlyphOrder order)
{
    const DictionaryState state = dm.featureIndexCache.state();
    const quint64 opening = dm.DTB_DICCIONARIO.openings();
    const bool sameDictionary = m_dm == &dm && m_state == state && m_opening == opening;
    if (sameDictionary && m_wanted == order && (m_orderReady || (m_orderRead && m_orderRead->running())))
        return;
    release();
    if (!sameDictionary)
        m_pictures.clear();
    m_dm = &dm;
    m_state = state;
    m_opening = opening;
    m_wanted = order;
    m_orderReady = false;
    m_order.clear();
    m_thNum.clear();
    m_missing.clear();

    m_orderJob = std::make_shared<OrderJob>();
    m_orderJob->file = dm.DTB_DICCIONARIO.databaseFile();
    m_orderJob->sql = Identify::glyphOrderStatement(order);
    m_orderRead = std::make_unique<BackgroundRead>(m_orderJob->file, [job = m_orderJob](QSqlDatabase &db) {
        QSet<qint32> seen;
        QSqlQuery rows(db);
        run(rows, job->sql, {}, job->file);
        while (rows.next()) {
            const qint32 glyph = rows.value(0).toInt();
            if (!seen.contains(glyph)) {
                seen.insert(glyph);
                job->order.append(glyph);
                job->thNum.insert(glyph, rows.value(1).toString());
            }
        }
        // A glyph the list does not show (it lacks a translation, say) still shows features: last.
        QSqlQuery rest(db);
        run(rest, QStringLiteral("SELECT Id_glifo, Th_num FROM t_glifos ORDER BY Id_glifo"), {}, job->file);
        while (rest.next()) {
            const qint32 glyph = rest.value(0).toInt();
            if (!seen.contains(glyph)) {
                seen.insert(glyph);
                job->order.append(glyph);
                job->thNum.insert(glyph, rest.value(1).toString());
            }
        }
    });
    connect(m_orderRead.get(), &BackgroundRead::finished, this,
            [this](BackgroundRead::Outcome outcome) { orderArrived(int(outcome)); });
    dm.DTB_DICCIONARIO.addBackgroundRead(m_orderRead.get());
    m_orderRead->start();
}

void CandidatePictures::orderArrived(int outcome)
{
    switch (BackgroundRead::Outcome(outcome)) {
    case BackgroundRead::Outcome::Done:
        m_order = std::move(m_orderJob->order);
        m_thNum = std::move(m_orderJob->thNum);
        m_orderReady = true;
        emit changed();
        return;
    case BackgroundRead::Outcome::Interrupted:
        // By one of our own writes: read again once it is done, from the dictionary as it is then.
        QTimer::singleShot(0, this, [this] {
            if (m_dm && !m_orderReady)
                prepare(*m_dm, m_wanted);
        });
        return;
    case BackgroundRead::Outcome::Failed:
    case BackgroundRead::Outcome::Pending:
        return; // the strip keeps its note; the identification itself does not need it
    }
}

QList<StripGlyph> CandidatePictures::firstOf(const FeatureIndex &index, const GlyphSet &glyphs, int count)
{
    QList<StripGlyph> first;
    if (!m_orderReady)
        return first;
    m_missing.clear();
    for (const qint32 glyph : m_order) {
        if (int(first.size()) >= count)
            break;
        if (!index.contains(glyphs, glyph))
            continue;
        const auto picture = m_pictures.constFind(glyph);
        QString number = m_thNum.value(glyph);
        if (number.isEmpty())
            number = QStringLiteral("#%1").arg(glyph); // a glyph without a Thompson number
        first.append({glyph, number, picture == m_pictures.constEnd() ? QImage() : *picture});
        if (picture == m_pictures.constEnd())
            m_missing.append(glyph);
    }
    readPictures();
    return first;
}

void CandidatePictures::readPictures()
{
    if (m_missing.isEmpty() || !m_dm || (m_pictureRead && m_pictureRead->running()))
        return;
    if (m_pictureRead)
        m_dm->DTB_DICCIONARIO.removeBackgroundRead(m_pictureRead.get());
    m_pictureJob = std::make_shared<PictureJob>();
    m_pictureJob->file = m_dm->DTB_DICCIONARIO.databaseFile();
    m_pictureJob->glyphs = m_missing.mid(0, PicturesPerRead);
    m_pictureRead = std::make_unique<BackgroundRead>(m_pictureJob->file, [job = m_pictureJob](
                                                                             QSqlDatabase &db) {
        QStringList marks;
        QVariantList values;
        for (const qint32 glyph : job->glyphs) {
            marks.append(QStringLiteral("?"));
            values.append(glyph);
        }
        values.prepend(PictureDecoder::largestStored()); // a longer value is no picture: never read
        QSqlQuery rows(db);
        run(rows,
            QStringLiteral("SELECT Id_glifo, CASE WHEN length(Graph_glifo) <= ? THEN Graph_glifo END FROM "
                           "t_glifos WHERE Id_glifo IN (%1)")
                .arg(marks.join(QLatin1Char(','))),
            values, job->file);
        while (rows.next()) {
            const QImage picture = PictureDecoder::decode(rows.value(1).toByteArray());
            job->pictures.insert(rows.value(0).toInt(),
                                 picture.isNull()
                                     ? QImage()
                                     : picture.scaled(GlyphStrip::PictureSide, GlyphStrip::PictureSide,
                                                      Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    });
    connect(m_pictureRead.get(), &BackgroundRead::finished, this,
            [this](BackgroundRead::Outcome outcome) { picturesArrived(int(outcome)); });
    m_dm->DTB_DICCIONARIO.addBackgroundRead(m_pictureRead.get());
    m_pictureRead->start();
}

void CandidatePictures::picturesArrived(int outcome)
{
    if (BackgroundRead::Outcome(outcome) == BackgroundRead::Outcome::Interrupted) {
        // By one of our own writes: read them again once it is done.
        QTimer::singleShot(0, this, [this] { readPictures(); });
        return;
    }
    if (BackgroundRead::Outcome(outcome) != BackgroundRead::Outcome::Done)
        return; // read again at the next showing of the strip
    // A few screenfuls are kept; beyond that the pictures are read again when shown again.
    if (m_pictures.size() > MostPicturesKept)
        m_pictures.clear();
    bool any = false;
    for (const qint32 glyph : std::as_const(m_pictureJob->glyphs)) {
        // A glyph without a readable picture is kept as a null image, and not read again.
        m_pictures.insert(glyph, m_pictureJob->pictures.value(glyph));
        any = true;
    }
    if (any)
        emit changed();
}
