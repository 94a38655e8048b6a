#pragma once

#include "ShownText.h"

#include <QImage>
#include <QLabel>
#include <QList>
#include <QStyledItemDelegate>
#include <QWidget>

class QListWidget;

// Below an identification's list: how many glyphs are still in the running.
class RemainingNote : public QLabel
{
    Q_OBJECT
public:
    explicit RemainingNote(QWidget *parent = nullptr);
};

class QSpinBox;

// How many checked features a glyph may lack and still be a candidate: 0 to 3, 0 when a window opens.
class ToleranceChoice : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Most = 3;

    explicit ToleranceChoice(QWidget *parent = nullptr);
    QSpinBox *spinBox() const { return m_spin; }
    int value() const;
    // Sets the value without telling; the caption in the interface language.
    void reset(int value);

signals:
    void changed(int value);

private:
    QLabel *m_label;
    QSpinBox *m_spin;
};

// Paints an item's count ("12 of 40", the item's accessible description) at the right of its row, so that
// the item's text stays the feature's own.
class FeatureCountDelegate : public ShownTextDelegate
{
    Q_OBJECT
public:
    explicit FeatureCountDelegate(QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// A glyph as the strip shows it: its picture (null while it is read) and its Thompson number.
struct StripGlyph
{
    qint32 glyph = 0;
    QString thNum;
    QImage picture;
    int lacking = 0; // checked features it lacks
};

// The pictures of the first glyphs still in the running, with their Thompson numbers, and how many more
// there are. Activating a picture (a double click, Enter) asks for that glyph's detail.
class GlyphStrip : public QWidget
{
    Q_OBJECT
public:
    // The side of a picture in the strip, in pixels.
    static constexpr int PictureSide = 64;

    explicit GlyphStrip(QWidget *parent = nullptr);

    // How many pictures fit the strip as it is sized now: a screenful.
    int capacity() const;
    // Shows the glyphs and, below them, "and N more" when more is above 0. A note instead of pictures when
    // note is not empty.
    void showGlyphs(const QList<StripGlyph> &glyphs, int more, const QString &andMore,
                    const QString &lacksText = QString());
    void showNote(const QString &note);

    QListWidget *pictures() const { return m_pictures; }

signals:
    void glyphActivated(qint32 glyph);
    // The strip was resized and holds room for more or fewer pictures.
    void capacityChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QListWidget *m_pictures;
    QLabel *m_more;
    int m_capacity = 0;
};
