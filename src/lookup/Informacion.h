#pragma once

#include "FormDialog.h"
#include "ui_Informacion.h"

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

// The glyph detail window: everything the dictionary holds on the current glyph beside its picture.
class TFR_INFORMATION : public FormDialog<Ui::TFR_INFORMATION>
{
    Q_OBJECT
public:
    explicit TFR_INFORMATION(QWidget *parent = nullptr);

    void FormShow() override;
    // Walks the glyph list from the glyph's first row and ends there; every move is an ordinary one.
    QString DescribeGlyph(const QString &thNum, qint32 glyph);
};

extern TFR_INFORMATION *FR_INFORMATION;
