/*
 * Paints a glyph's picture from a list of feature names. drawGlyph prepares the page, frame and
 * pedestal itself, shares out the remaining space with placesFor, and looks up a drawing function
 * for each inner feature by name. Those functions fit a centred square into the rectangle they get
 * and set the pen and brush they need, so they can run in any order. Coordinates are those of a
 * page 160 units wide and high, which the painter scales to the requested size.
 */
#include "DemoPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <functional>
#include <map>

namespace {

const QColor kPaper(0xf4, 0xec, 0xd8);
const QColor kInk(0x2b, 0x1d, 0x0e);
const QColor kOchre(0xd9, 0x9a, 0x4e);
const QColor kLight(0xfb, 0xf6, 0xea);

using Draw = std::function<void(QPainter &, const QRectF &)>;

// The largest centred square in r, shrunk by scale, so that a drawing keeps its proportions and a
// margin in an oblong place. A place of 140 by 70 gives a side of 70 * 0.84 = 58.8.
QRectF square(const QRectF &r, qreal scale = 0.84)
{
    const qreal s = std::min(r.width(), r.height()) * scale;
    return QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
}

// Sets the outline only; the brush stays as it was, so callers choose the fill themselves. The
// width is in page units and does not follow the place, so strokes are equally thick in a small
// place and a large one.
void inkPen(QPainter &p, qreal width)
{
    p.setPen(QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void dots(QPainter &p, const QRectF &r)
{
    const QRectF q = square(r);
    const qreal radius = q.width() * 0.11;
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // Centres lie at 0.2, 0.5 and 0.8 of the width; with a radius of 0.11 this leaves gaps of 0.08
    // between the dots.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(q.left() + q.width() * (0.2 + 0.3 * i), q.center().y()), radius, radius);
}

void bar(QPainter &p, const QRectF &r)
{
    const QRectF q = square(r);
    inkPen(p, 3.5);
    p.setBrush(kOchre);
    p.drawRoundedRect(QRectF(q.left(), q.center().y() - q.height() * 0.13, q.width(), q.height() * 0.26), 5,
                      5);
}

void circle(QPainter &p, const QRectF &r)
{
    const QRectF q = square(r, 0.7);
    inkPen(p, 5);
    p.setBrush(kLight);
    p.drawEllipse(q);
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    p.drawEllipse(q.center(), q.width() * 0.1, q.width() * 0.1);
}

void crossedBands(QPainter &p, const QRectF &r)
{
    const QRectF q = square(r, 0.8);
    inkPen(p, 3);
    p.setBrush(kOchre);
    for (int angle : {45, -45}) {
        // Moves the origin to the centre so that the band turns about its own middle. Without save
        // and restore the second turn would add to the first, giving 0 degrees instead of -45.
        p.save();
        p.translate(q.center());
        p.rotate(angle);
        p.drawRect(QRectF(-q.width() * 0.55, -q.width() * 0.1, q.width() * 1.1, q.width() * 0.2));
        p.restore();
    }
}

void spiral(QPainter &p, const QRectF &r)
{
    const QRectF q = square(r, 0.8);
    QPainterPath path;
    const qreal turns = 2.6;
    // The radius grows in step with the angle, from the centre to half the square's width. 2.6
    // turns in 160 straight pieces make 5.85 degrees each, fine enough to look curved.
    for (int i = 0; i <= 160; ++i) {
        const qreal t = i / 160.0;
        const qreal angle = t * turns * 2 * M_PI;
        const qreal radius = t * q.width() / 2;
        const QPointF point(q.center().x() + radius * std::cos(angle),
                            q.center().y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    inkPen(p, 4.5);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void wavyLines(QPainter &p, const QRectF &r)
{
    const QRectF q = square(r, 0.86);
    inkPen(p, 4.5);
    p.setBrush(Qt::NoBrush);
    for (int line = 0; line < 2; ++line) {
        QPainterPath path;
        const qreal y = q.top() + q.height() * (0.35 + 0.3 * line);
        for (int i = 0; i <= 60; ++i) {
            const qreal x = q.left() + q.width() * i / 60.0;
            // 4 * pi over the width makes two full waves. The lines run at 0.35 and 0.65 of the
            // height and swing by 0.09, so they stay within 0.26 to 0.44 and 0.56 to 0.74 and
            // never meet.
            const QPointF point(x, y + std::sin(i / 60.0 * 4 * M_PI) * q.height() * 0.09);
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        p.drawPath(path);
    }
}

void triangle(QPainter &p, const QRectF &r)
{
    const QRectF q = square(r, 0.78);
    inkPen(p, 4);
    p.setBrush(kOchre);
    p.drawPolygon(QPolygonF({QPointF(q.center().x(), q.top()), q.bottomRight(), q.bottomLeft()}));
}

void crosshatching(QPainter &p, const QRectF &r)
{
    const QRectF q = square(r, 0.76);
    QPainterPath clip;
    clip.addRoundedRect(q, 6, 6);
    p.save();
    // The hatching lines start and end outside the square; the clip trims them to its rounded
    // outline.
    p.setClipPath(clip);
    inkPen(p, 2.5);
    // Starting a full width to the left covers the lower left corner too: at d = -width the first
    // line just reaches that corner, and at d = 0 it is the diagonal. The second line of each step
    // is its mirror image.
    for (qreal d = -q.width(); d <= q.width(); d += q.width() / 6) {
        p.drawLine(QPointF(q.left() + d, q.top()), QPointF(q.left() + d + q.width(), q.bottom()));
        p.drawLine(QPointF(q.right() - d, q.top()), QPointF(q.right() - d - q.width(), q.bottom()));
    }
    // The clip has to go before the frame is drawn, or the outer half of the frame's stroke would
    // be cut off.
    p.restore();
    inkPen(p, 4);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(q, 6, 6);
}

void hand(QPainter &p, const QRectF &r)
{
    const QRectF q = square(r, 0.86);
    const qreal u = q.width() / 10;
    inkPen(p, 3.5);
    p.setBrush(kOchre);
    // Measured in tenths of the square: fingers are 1.3 wide and 1.5 apart, leaving gaps of 0.2,
    // and the two middle ones start higher.
    for (int finger = 0; finger < 4; ++finger)
        p.drawRoundedRect(QRectF(q.left() + u * (2.2 + 1.5 * finger),
                                 q.top() + u * (finger == 0 || finger == 3 ? 1.2 : 0.4), u * 1.3, u * 4.5),
                          u * 0.6, u * 0.6);
    p.drawRoundedRect(QRectF(q.left() + u * 0.4, q.top() + u * 4.6, u * 3.2, u * 1.4), u * 0.6, u * 0.6);
    // The palm comes last to cover the lower ends of the fingers, which reach down to 4.9 or 5.7
    // while it starts at 4.2, and the inner end of the thumb.
    p.drawRoundedRect(QRectF(q.left() + u * 2, q.top() + u * 4.2, u * 6.4, u * 5.2), u * 1.6, u * 1.6);
}

void eye(QPainter &p, const QRectF &r)
{
    const QRectF q = square(r, 0.86);
    QPainterPath almond;
    almond.moveTo(q.left(), q.center().y());
    // A quadratic curve goes only halfway towards its control point: with the control at 0.1 of
    // the height and the corners at 0.5, the lid peaks at 0.3. The lower lid mirrors it at 0.7.
    almond.quadTo(q.center().x(), q.top() + q.height() * 0.1, q.right(), q.center().y());
    almond.quadTo(q.center().x(), q.bottom() - q.height() * 0.1, q.left(), q.center().y());
    inkPen(p, 4);
    p.setBrush(kLight);
    p.drawPath(almond);
    p.setBrush(kInk);
    p.drawEllipse(q.center(), q.width() * 0.13, q.width() * 0.13);
}

void headProfile(QPainter &p, const QRectF &r)
{
    const QRectF q = square(r, 0.9);
    const qreal u = q.width() / 10;
    const QPointF o = q.topLeft();
    QPainterPath head;
    // Points are tenths of the square from its top left corner. The outline faces left and ends
    // where it starts, at 7.5, 9.5, so the fill has no stray edge.
    head.moveTo(o + QPointF(7.5 * u, 9.5 * u));
    head.cubicTo(o + QPointF(9.8 * u, 7 * u), o + QPointF(10 * u, 1 * u), o + QPointF(5.5 * u, 0.6 * u));
    head.cubicTo(o + QPointF(2.5 * u, 0.4 * u), o + QPointF(1.6 * u, 2.4 * u), o + QPointF(1.5 * u, 3.6 * u));
    head.lineTo(o + QPointF(0.3 * u, 5.2 * u)); // nose
    head.lineTo(o + QPointF(1.5 * u, 5.6 * u));
    head.lineTo(o + QPointF(1.2 * u, 6.6 * u)); // mouth
    head.lineTo(o + QPointF(2 * u, 7 * u));
    head.cubicTo(o + QPointF(1.8 * u, 8.6 * u), o + QPointF(3.5 * u, 9.6 * u), o + QPointF(7.5 * u, 9.5 * u));
    inkPen(p, 4);
    p.setBrush(kOchre);
    p.drawPath(head);
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    p.drawEllipse(o + QPointF(3.2 * u, 3.4 * u), 0.7 * u, 0.5 * u);
    inkPen(p, 2.5);
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, counterclockwise from three o'clock: this arc runs
    // from the top through left and bottom to the right, leaving the upper right quarter open.
    p.drawArc(QRectF(o + QPointF(5.6 * u, 3.6 * u), QSizeF(2.2 * u, 2.6 * u)), 90 * 16, 270 * 16); // ear
}

void scrolls(QPainter &p, const QRectF &r)
{
    const QRectF q = square(r, 0.86);
    inkPen(p, 4);
    p.setBrush(Qt::NoBrush);
    for (int side = 0; side < 2; ++side) {
        QPainterPath path;
        const qreal x = q.left() + q.width() * (0.28 + 0.44 * side);
        path.moveTo(x, q.bottom());
        path.cubicTo(x - q.width() * 0.25, q.center().y(), x + q.width() * 0.2, q.top(), x + q.width() * 0.05,
                     q.top() + q.height() * 0.3);
        // Unlike drawArc, arcTo takes whole degrees, and a negative sweep runs clockwise. It first
        // joins the end of the stem to the arc's start with a short straight line. Both scrolls
        // curl the same way, as the second is shifted, not mirrored.
        path.arcTo(
            QRectF(x - q.width() * 0.1, q.top() + q.height() * 0.18, q.width() * 0.15, q.height() * 0.15), 0,
            -270);
        p.drawPath(path);
    }
}

void verticalStripes(QPainter &p, const QRectF &r)
{
    const QRectF q = square(r, 0.76);
    inkPen(p, 5);
    for (int i = 0; i < 4; ++i) {
        const qreal x = q.left() + q.width() * (0.12 + 0.25 * i);
        p.drawLine(QPointF(x, q.top()), QPointF(x, q.bottom()));
    }
}

// Fills a wide strip instead of a centred square, so it is called by drawGlyph directly and has no
// entry in drawings.
void pedestal(QPainter &p, const QRectF &r)
{
    inkPen(p, 3.5);
    p.setBrush(kOchre);
    // Limited by height or width, whichever is tighter: the 120 by 30 strip from drawGlyph gives
    // min(27, 30) = 27.
    const qreal lobe = std::min(r.height() * 0.9, r.width() / 4);
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(r.center().x() + i * lobe * 1.05, r.top() + lobe * 0.55), lobe * 0.55,
                      lobe * 0.5);
    p.drawRect(QRectF(r.center().x() - lobe * 1.6, r.top() + lobe * 0.55, lobe * 3.2, lobe * 0.4));
}

void star(QPainter &p, const QRectF &r)
{
    const QRectF q = square(r, 0.86);
    QPolygonF points;
    for (int i = 0; i < 8; ++i) {
        // Eight corners 45 degrees apart, alternating between a long and a short radius, make four
        // points; the quarter turn back puts the first one at the top.
        const qreal angle = i * M_PI / 4 - M_PI / 2;
        const qreal radius = (i % 2 == 0 ? 0.5 : 0.17) * q.width();
        points << QPointF(q.center().x() + radius * std::cos(angle),
                          q.center().y() + radius * std::sin(angle));
    }
    inkPen(p, 3.5);
    p.setBrush(kOchre);
    p.drawPolygon(points);
}

void comb(QPainter &p, const QRectF &r)
{
    const QRectF q = square(r, 0.8);
    inkPen(p, 3.5);
    p.setBrush(kOchre);
    p.drawRoundedRect(QRectF(q.left(), q.top() + q.height() * 0.15, q.width(), q.height() * 0.25), 4, 4);
    // Teeth start at 0.4 of the height, where the back ends (0.15 + 0.25), and leave 0.05 of the
    // width free at both sides.
    for (int i = 0; i < 5; ++i)
        p.drawRect(QRectF(q.left() + q.width() * (0.05 + 0.2 * i), q.top() + q.height() * 0.4,
                          q.width() * 0.1, q.height() * 0.45));
}

void knot(QPainter &p, const QRectF &r)
{
    const QRectF q = square(r, 0.84);
    const qreal w = q.width();
    inkPen(p, 4.5);
    p.setBrush(Qt::NoBrush);
    // A loop whose two ends cross below it, tied by a band.
    p.drawEllipse(QRectF(q.left() + w * 0.22, q.top(), w * 0.56, w * 0.46));
    p.drawLine(QPointF(q.left() + w * 0.36, q.top() + w * 0.42), QPointF(q.right() - w * 0.08, q.bottom()));
    p.drawLine(QPointF(q.right() - w * 0.36, q.top() + w * 0.42), QPointF(q.left() + w * 0.08, q.bottom()));
    inkPen(p, 3);
    p.setBrush(kOchre);
    p.drawRoundedRect(QRectF(q.center().x() - w * 0.13, q.top() + w * 0.56, w * 0.26, w * 0.16), 3, 3);
}

void halfMoon(QPainter &p, const QRectF &r)
{
    const QRectF q = square(r, 0.8);
    QPainterPath moon;
    moon.addEllipse(q);
    QPainterPath bite;
    // The same disc moved right and up; subtracting it leaves a crescent open to the upper right.
    bite.addEllipse(q.translated(q.width() * 0.32, -q.height() * 0.12));
    inkPen(p, 3.5);
    p.setBrush(kOchre);
    p.drawPath(moon.subtracted(bite));
}

// The one place that ties a feature name to its drawing: an entry added here is known to drawGlyph
// and drawableFeatures at once. The table is built on the first call and kept, so the reference
// stays valid.
const std::map<QString, Draw> &drawings()
{
    static const std::map<QString, Draw> table = {
        {QStringLiteral("Dots"), dots},
        {QStringLiteral("Bar"), bar},
        {QStringLiteral("Circle"), circle},
        {QStringLiteral("Crossed bands"), crossedBands},
        {QStringLiteral("Spiral"), spiral},
        {QStringLiteral("Wavy lines"), wavyLines},
        {QStringLiteral("Triangle"), triangle},
        {QStringLiteral("Crosshatching"), crosshatching},
        {QStringLiteral("Hand"), hand},
        {QStringLiteral("Eye"), eye},
        {QStringLiteral("Head profile"), headProfile},
        {QStringLiteral("Scrolls"), scrolls},
        {QStringLiteral("Vertical stripes"), verticalStripes},
        {QStringLiteral("Star"), star},
        {QStringLiteral("Comb"), comb},
        {QStringLiteral("Knot"), knot},
        {QStringLiteral("Half-moon"), halfMoon},
    };
    return table;
}

// Where each of n inner elements goes: one fills the space, two stand side by side, three as one above
// two, four in a square.
QList<QRectF> placesFor(const QRectF &area, int n)
{
    const qreal w = area.width();
    const qreal h = area.height();
    const QPointF o = area.topLeft();
    switch (n) {
    case 1:
        return {area};
    case 2:
        return {QRectF(o, QSizeF(w / 2, h)), QRectF(o + QPointF(w / 2, 0), QSizeF(w / 2, h))};
    case 3:
        return {QRectF(o + QPointF(w / 4, 0), QSizeF(w / 2, h / 2)),
                QRectF(o + QPointF(0, h / 2), QSizeF(w / 2, h / 2)),
                QRectF(o + QPointF(w / 2, h / 2), QSizeF(w / 2, h / 2))};
    default: {
        // Cells fill row by row: i = 3 gives column 1, row 1. No elements give an empty list, as
        // for a glyph with only a frame.
        QList<QRectF> grid;
        for (int i = 0; i < n; ++i)
            grid.append(QRectF(o + QPointF(w / 2 * (i % 2), h / 2 * (i / 2 % 2)), QSizeF(w / 2, h / 2)));
        return grid;
    }
    }
}

} // namespace

const QStringList &drawableFeatures()
{
    static const QStringList names = [] {
        // These three have no entry in drawings because drawGlyph handles them itself, so they are
        // added by hand; the rest follow in the map's sorted order.
        QStringList all{QStringLiteral("Cartouche"), QStringLiteral("Square frame"),
                        QStringLiteral("Pedestal")};
        for (const auto &[name, draw] : drawings())
            all.append(name);
        return all;
    }();
    return names;
}

QImage drawGlyph(const QStringList &features, int size)
{
    QImage image(size, size, QImage::Format_RGB888);
    // A new QImage has undefined pixels, so the page must be filled before anything is painted.
    image.fill(kPaper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 160.0, size / 160.0);

    const bool cartouche = features.contains(QStringLiteral("Cartouche"));
    const bool squareFrame = features.contains(QStringLiteral("Square frame"));
    const bool onPedestal = features.contains(QStringLiteral("Pedestal"));

    // Above a pedestal the body ends at 118, clear of the strip that starts at 124; otherwise it
    // reaches down to 150.
    QRectF body(10, 10, 140, onPedestal ? 108 : 140);
    if (cartouche || squareFrame) {
        inkPen(p, 6);
        p.setBrush(kLight);
        // When both frames are named the cartouche wins; they differ only in the corner radius.
        p.drawRoundedRect(body, cartouche ? 34 : 5, cartouche ? 34 : 5);
        // The frame's stroke of 6 reaches 3 units inwards, so a step of 14 keeps the inner
        // features 11 units away from it.
        body.adjust(14, 14, -14, -14);
    }
    if (onPedestal)
        pedestal(p, QRectF(20, 124, 120, 30));

    QStringList inner;
    // Frames, the pedestal and unknown names drop out here without an error, so the at() lookup
    // below cannot fail. A name given twice is drawn twice.
    for (const QString &feature : features) {
        if (drawings().count(feature))
            inner.append(feature);
    }
    const QList<QRectF> places = placesFor(body, int(inner.size()));
    for (int i = 0; i < inner.size(); ++i)
        drawings().at(inner.at(i))(p, places.at(i));
    return image;
}
