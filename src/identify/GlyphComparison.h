#pragma once

#include "FeatureRow.h"

#include <QDialog>
#include <QList>

class PictureView;
class QLabel;
class QListWidget;
class TDM1;

// The features of a set that two glyphs show: both, only the first, only the second, in stored order.
struct FeatureComparison
{
    QList<qint32> both;
    QList<qint32> onlyFirst;
    QList<qint32> onlySecond;

    static FeatureComparison of(const QList<FeatureRow> &features, const QList<qint32> &first,
                                const QList<qint32> &second);
};

// Two glyphs side by side: their pictures and the features of a set each shows.
class GlyphComparisonWindow : public QDialog
{
    Q_OBJECT
public:
    explicit GlyphComparisonWindow(QWidget *parent = nullptr);

    // Shows the two glyphs under the set modally until the user closes the window.
    void compare(TDM1 &dm, qint32 first, qint32 second, qint32 featureSet, const QString &setName);

    QListWidget *bothList() const { return m_lists[0]; }
    QListWidget *onlyFirstList() const { return m_lists[1]; }
    QListWidget *onlySecondList() const { return m_lists[2]; }
    QLabel *caption(int list) const { return m_captions[list]; }
    PictureView *picture(int glyph) const { return m_pictures[glyph]; }

private:
    PictureView *m_pictures[2];
    QLabel *m_numbers[2];
    QLabel *m_setLabel;
    QLabel *m_captions[3];
    QListWidget *m_lists[3];
};
