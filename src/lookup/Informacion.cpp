#include "Informacion.h"

#include "DBImage.h"
#include "Dialogs.h"
#include "Dm.h"
#include "Guard.h"
#include "PictureDecoder.h"

#include <QTextEdit>

TFR_INFORMATION *FR_INFORMATION = nullptr;

namespace {

void accumulate(QString &into, const QString &value, bool blankFirst)
{
    if (!value.isEmpty() && into.contains(value))
        return;
    into += blankFirst ? QLatin1Char(' ') + value : value + QLatin1Char(' ');
}

// Resumes the bound controls on every way out of the walk.
class ControlsSuspended
{
public:
    explicit ControlsSuspended(Dataset &dataset) : m_dataset(dataset) { m_dataset.disableControls(); }
    ~ControlsSuspended() { m_dataset.enableControls(); }
    ControlsSuspended(const ControlsSuspended &) = delete;
    ControlsSuspended &operator=(const ControlsSuspended &) = delete;

private:
    Dataset &m_dataset;
};

} // namespace

void GlyphDescription::addRow(const QString &reference, const QString &transcription, const QString &thNum,
                              const QString &translation, const QString &commentary)
{
    accumulate(m_references, reference, true);
    accumulate(m_transcriptions, transcription, false);
    m_thNum = thNum;
    accumulate(m_translations, translation, true);
    accumulate(m_commentary, commentary, true);
}

QString GlyphDescription::text() const
{
    return m_references + QLatin1Char('(') + m_transcriptions + QStringLiteral(")(") + m_thNum +
           QLatin1Char(')') + m_translations + QStringLiteral("(KD)") + m_commentary;
}

QString GlyphDescription::withoutNumber(const QString &reference, const QString &commentary)
{
    return reference + QStringLiteral(" (KD)") + commentary;
}

TFR_INFORMATION::TFR_INFORMATION(QWidget *parent) : FormDialog(parent)
{
    DBImage1->setDecoder([](const QByteArray &bytes) { return PictureDecoder::decode(bytes); });
    if (DM1)
        DBImage1->setDataSource(&DM1->DataSource1, QStringLiteral("Graph_glifo"));
}

void TFR_INFORMATION::FormShow()
{
    RichEdit1->clear();
    Query &list = DM1->QueryDM;
    const QString thNum = list.fieldByName(QStringLiteral("Th_num")).asString();
    const qint32 glyph = list.fieldByName(QStringLiteral("Id_glifo")).asInteger();
    RichEdit1->setPlainText(DescribeGlyph(thNum, glyph));
}

QString TFR_INFORMATION::DescribeGlyph(const QString &thNum, qint32 glyph)
{
    const Dialogs::WaitCursor wait = dialogs().wait();
    Query &list = DM1->QueryDM;
    Field &reference = list.fieldByName(QStringLiteral("Des_refo"));
    Field &commentary = list.fieldByName(QStringLiteral("Kestrelund"));

    if (thNum.isEmpty()) {
        if (!list.locate(QStringLiteral("Id_glifo"), {glyph}))
            return GlyphDescription::withoutNumber(QString(), QString());
        return GlyphDescription::withoutNumber(reference.asString(), commentary.asString());
    }

    const QString key = QStringLiteral("Th_num;Id_glifo");
    GlyphDescription description;
    if (list.locate(key, {thNum, glyph})) {
        Field &number = list.fieldByName(QStringLiteral("Th_num"));
        Field &id = list.fieldByName(QStringLiteral("Id_glifo"));
        Field &transcription = list.fieldByName(QStringLiteral("Des_transcripcion"));
        Field &translation = list.fieldByName(QStringLiteral("Des_traduccion"));
        const ControlsSuspended suspended(list);
        while (!list.eof() && number.asString() == thNum && id.asInteger() == glyph) {
            description.addRow(reference.asString(), transcription.asString(), number.asString(),
                               translation.asString(), commentary.asString());
            list.next();
        }
    }
    list.locate(key, {thNum, glyph});
    return description.text();
}
