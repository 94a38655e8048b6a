#pragma once

#include "FormDialog.h"
#include "GlyphOrder.h"
#include "ui_Informacion.h"

#include <optional>
#include <utility>

class PictureView;

// The texts of a glyph's rows folded into one description. A value joins its accumulator only when it does
// not occur in it already; an empty value never counts as occurring.
class GlyphDescription
{
public:
    void addRow(const QString &reference, const QString &transcription, const QString &thNum,
                const QString &translation, const QString &commentary);
    QString text() const;
    // A glyph without a Thompson number: its first reference and commentary only.
    static QString withoutNumber(const QString &reference, const QString &commentary);

private:
    QString m_references;
    QString m_transcriptions;
    QString m_thNum;
    QString m_translations;
    QString m_commentary;
};

// The description as the box holds it. A text longer than a box lays out at once (only a value stored by
// another program makes one) is broken into lines of at most pieceLength characters, after a blank where
// one is near, so that the box lays out only what it shows; every character stays. Any other text is
// returned as it is.
QString descriptionForTheBox(const QString &text, int longestAsIs = 20000, int pieceLength = 2000);

// The glyph detail window: everything the dictionary holds on the current glyph beside its picture.
class TFR_INFORMATION : public FormDialog<Ui::TFR_INFORMATION>
{
    Q_OBJECT
public:
    explicit TFR_INFORMATION(QWidget *parent = nullptr);

    void FormShow() override;
    // Shows the window modally for a glyph that need not be in the glyph list, its rows taken in the order
    // given; the glyph list and its current row stay as they are.
    void showGlyph(qint32 glyph, GlyphOrder order);
    // Walks the glyph list from the glyph's first row and ends there; every move is an ordinary one.
    QString DescribeGlyph(const QString &thNum, qint32 glyph);
    // Whether RichEdit1 holds the whole description: a very long one arrives a part at a time.
    bool descriptionComplete() const { return m_rest.isEmpty(); }

private:
    // Puts the description into RichEdit1: a very long one a part at a time, each laid out on its own while
    // the window goes on answering.
    void showDescription(const QString &text);
    void appendPart();
    // The description and picture of a glyph read from its own rows.
    void describeOwnRows(qint32 glyph, GlyphOrder order);

    std::optional<std::pair<qint32, GlyphOrder>> m_glyphShown;
    QString m_rest; // of the description, still to be put into RichEdit1
    qsizetype m_restAt = 0;
    PictureView *m_picture; // in place of DBImage1 while a glyph outside the list is shown
};

extern TFR_INFORMATION *FR_INFORMATION;
