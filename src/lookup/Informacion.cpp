/*
 * Builds the text and picture of one glyph for a modal window, in one of two ways. Opened
 * ordinarily, FormShow takes the current row of DM1->QueryDM and DescribeGlyph walks that list;
 * opened through showGlyph, m_glyphShown names the glyph and describeOwnRows queries the database
 * instead, leaving the list alone. Both fold joined rows with GlyphDescription and end in
 * showDescription, which breaks overlong lines and leaves a very long text to appendPart. From
 * then on m_rest and m_restAt carry the state from one timer call to the next.
 */
#include "Informacion.h"

#include "DBImage.h"
#include "Dialogs.h"
#include "Dm.h"
#include "Guard.h"
#include "PictureDecoder.h"

#include <QSqlQuery>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

TFR_INFORMATION *FR_INFORMATION = nullptr;

namespace {

void accumulate(QString &into, const QString &value, bool blankFirst)
{
    // The test is for a substring, not a whole entry: after "sunrise", "sun" is dropped, while
    // "sunrise" after "sun" is added. An empty value passes the test and adds its blank alone.
    if (!value.isEmpty() && into.contains(value))
        return;
    into += blankFirst ? QLatin1Char(' ') + value : value + QLatin1Char(' ');
}

// Resumes the bound controls on every way out of the walk.
class ControlsSuspended
{
public:
    // The constructor and destructor calls must stay paired, so copying is deleted: a copy would
    // enable the controls a second time.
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
    // Not accumulated: the last row's number replaces the one before.
    m_thNum = thNum;
    accumulate(m_translations, translation, true);
    accumulate(m_commentary, commentary, true);
}

QString GlyphDescription::text() const
{
    // The blanks come from the accumulators, before each value or, for transcriptions, after it.
    // One row of R, T, 5, X and C gives " R(T )(5) X(KD) C".
    return m_references + QLatin1Char('(') + m_transcriptions + QStringLiteral(")(") + m_thNum +
           QLatin1Char(')') + m_translations + QStringLiteral("(KD)") + m_commentary;
}

QString GlyphDescription::withoutNumber(const QString &reference, const QString &commentary)
{
    return reference + QStringLiteral(" (KD)") + commentary;
}

QString descriptionForTheBox(const QString &text, int longestAsIs, int pieceLength)
{
    // A piece needs room for two code units: with one, stepping back from a high surrogate would
    // leave it empty and the loop would never advance.
    if (text.size() <= longestAsIs || pieceLength < 2)
        return text;
    QString broken;
    broken.reserve(text.size() + text.size() / pieceLength + 1);
    qsizetype start = 0;
    while (text.size() - start > pieceLength) {
        // With pieces of 2000, the search runs from offset 1999 back to 1500 and cuts after the
        // first blank it meets, so a line has at least 1501 characters there. Without a blank the
        // piece is cut at 2000, or at 1999 to keep a surrogate pair together. The line break is
        // added and replaces nothing.
        qsizetype end = start + pieceLength; // the piece is text[start, end)
        // After the last blank of the piece's last quarter, where there is one.
        for (qsizetype i = end - 1; i >= start + pieceLength * 3 / 4; --i) {
            if (text.at(i) == QLatin1Char(' ')) {
                end = i + 1;
                break;
            }
        }
        if (text.at(end - 1).isHighSurrogate())
            --end; // never half a character
        broken += QStringView(text).mid(start, end - start);
        broken += QLatin1Char('\n');
        start = end;
    }
    broken += QStringView(text).mid(start);
    return broken;
}

TFR_INFORMATION::TFR_INFORMATION(QWidget *parent) : FormDialog(parent)
{
    DBImage1->setDecoder([](const QByteArray &bytes) { return PictureDecoder::decode(bytes); });
    // The window can be constructed before DM1 is set; showing it needs DM1, as both ways of
    // describing a glyph read through it.
    if (DM1)
        DBImage1->setDataSource(&DM1->DataSource1, QStringLiteral("Graph_glifo"));
    m_picture = new PictureView(this);
    m_picture->setObjectName(QStringLiteral("glyphPicture"));
    m_picture->setAccessibleName(QStringLiteral("Picture of the glyph"));
    // The same limits and policy as DBImage1, since FormShow makes one of the two visible in the
    // other's place.
    m_picture->setMinimumSize(DBImage1->minimumSize());
    m_picture->setMaximumSize(DBImage1->maximumSize());
    m_picture->setSizePolicy(DBImage1->sizePolicy());
    m_picture->setVisible(false);
    informationLayout->insertWidget(1, m_picture);
    informationLayout->setStretch(0, 0);
    informationLayout->setStretch(1, 0);
    informationLayout->setStretch(2, 1);
}

void TFR_INFORMATION::showGlyph(qint32 glyph, GlyphOrder order)
{
    // Set before the window is shown because FormShow reads it to choose its source. It is cleared
    // on both ways out, or the next ordinary opening would describe this glyph again instead of
    // the list's current row.
    m_glyphShown = std::pair(glyph, order);
    try {
        dialogs().showModal(*this);
    } catch (...) {
        m_glyphShown.reset();
        throw;
    }
    m_glyphShown.reset();
}

void TFR_INFORMATION::describeOwnRows(qint32 glyph, GlyphOrder order)
{
    const Dialogs::WaitCursor wait = dialogs().wait();
    QString orderBy;
    if (order == GlyphOrder::Translation)
        orderBy = QStringLiteral(" ORDER BY t_traduccion.Des_traduccion");
    else if (order == GlyphOrder::Transcription)
        orderBy = QStringLiteral(" ORDER BY t_transcripcion.Des_transcripcion");
    // The rows the glyph list would show for the glyph, one per combination.
    GlyphDescription description;
    QString firstReference;
    bool anyRow = false;
    // The join gives one row per combination: 2 references and 3 transcriptions with one
    // translation make 6 rows, whose repeated values addRow folds away. A glyph lacking an entry
    // in one of the joined tables gives no row at all.
    DM1->DTB_DICCIONARIO.read(
        QStringLiteral(
            "SELECT t_refo.Des_refo, t_transcripcion.Des_transcripcion, t_glifos.Th_num, "
            "t_traduccion.Des_traduccion, t_glifos.Kestrelund FROM t_glifos, t_traduccion, "
            "t_transcripcion, t_refo WHERE t_glifos.Id_glifo = ? AND t_transcripcion.Id_glifo = "
            "t_glifos.Id_glifo AND t_refo.Id_glifo = t_glifos.Id_glifo AND t_traduccion.Id_glifo = "
            "t_glifos.Id_glifo") +
            orderBy,
        {glyph}, [&](const QSqlQuery &row) {
            if (!anyRow)
                firstReference = row.value(0).toString();
            anyRow = true;
            description.addRow(row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                               row.value(3).toString(), row.value(4).toString());
        });
    QString thNum;
    QString commentary;
    QByteArray picture;
    StoredPicture stored{DM1->DTB_DICCIONARIO.databaseFile(), QStringLiteral("t_glifos"),
                         QStringLiteral("Graph_glifo"), 0, 0};
    // A long picture is read later, on a thread of its own.
    DM1->DTB_DICCIONARIO.read(
        QStringLiteral("SELECT Th_num, Kestrelund, CASE WHEN length(Graph_glifo) <= ? THEN Graph_glifo END, "
                       "rowid, length(Graph_glifo) FROM t_glifos WHERE Id_glifo = ?"),
        {PictureView::ReadAtOnce, glyph}, [&](const QSqlQuery &row) {
            thNum = row.value(0).toString();
            commentary = row.value(1).toString();
            picture = row.value(2).toByteArray();
            stored.rowid = row.value(3).toLongLong();
            stored.length = row.value(4).toLongLong();
        });
    m_picture->setStoredPicture(picture, stored, PictureDecoder::largestStored(),
                                [](const QByteArray &bytes) { return PictureDecoder::decode(bytes); });
    // Without a number only the first row's reference is used, so the order asked for decides
    // which one that is.
    showDescription(thNum.isEmpty() ? GlyphDescription::withoutNumber(firstReference, commentary)
                                    : description.text());
}

void TFR_INFORMATION::FormShow()
{
    DBImage1->setVisible(!m_glyphShown);
    m_picture->setVisible(bool(m_glyphShown));
    if (m_glyphShown) {
        describeOwnRows(m_glyphShown->first, m_glyphShown->second);
        return;
    }
    // Parts of an earlier description may still be waiting for their timer; emptying m_rest stops
    // them from being added to the new text.
    m_rest.clear();
    RichEdit1->clear();
    Query &list = DM1->QueryDM;
    // Both values are copied before DescribeGlyph moves the list's cursor.
    const QString thNum = list.fieldByName(QStringLiteral("Th_num")).asString();
    const qint32 glyph = list.fieldByName(QStringLiteral("Id_glifo")).asInteger();
    showDescription(DescribeGlyph(thNum, glyph));
}

namespace {

// What RichEdit1 lays out in one go, at most: a few lines of descriptionForTheBox.
constexpr qsizetype kPartLength = 16000;

} // namespace

void TFR_INFORMATION::showDescription(const QString &text)
{
    const QString whole = descriptionForTheBox(text);
    if (whole.size() <= kPartLength) {
        m_rest.clear();
        RichEdit1->setPlainText(whole);
        return;
    }
    // appendPart starts from an empty box and offset 0, so the state is set before the first call.
    // That first part is inserted at once, the others from the event loop.
    m_rest = whole;
    m_restAt = 0;
    RichEdit1->clear();
    appendPart();
}

void TFR_INFORMATION::appendPart()
{
    if (m_rest.isEmpty())
        return;
    // Whole lines: the box then lays out the new lines alone.
    qsizetype end = std::min(m_restAt + kPartLength, m_rest.size());
    if (end < m_rest.size()) {
        const qsizetype lineEnd = m_rest.lastIndexOf(QLatin1Char('\n'), end - 1);
        if (lineEnd >= m_restAt)
            end = lineEnd + 1;
    }
    QTextCursor cursor(RichEdit1->document());
    cursor.movePosition(QTextCursor::End);
    QStringView part = QStringView(m_rest).mid(m_restAt, end - m_restAt);
    if (part.endsWith(QLatin1Char('\n')))
        part.chop(1); // the line break that follows is the next part's first
    // Stands for the line break chopped from the part before. Leaving that break in would have
    // added an empty line between parts.
    if (m_restAt > 0)
        cursor.insertBlock();
    cursor.insertText(part.toString());
    m_restAt = end;
    if (m_restAt >= m_rest.size()) {
        m_rest.clear();
        return;
    }
    // The zero timer lets the event loop run between parts. The captured copy shares its buffer
    // with m_rest as long as nobody changes m_rest, and keeps that buffer alive, so another
    // description cannot turn up at the same address and pass for this one. Changing m_rest in
    // place would detach it and end the chain.
    QTimer::singleShot(0, this, [this, text = m_rest] {
        if (m_rest.isSharedWith(text)) // not replaced by another description meanwhile
            appendPart();
    });
}

QString TFR_INFORMATION::DescribeGlyph(const QString &thNum, qint32 glyph)
{
    const Dialogs::WaitCursor wait = dialogs().wait();
    Query &list = DM1->QueryDM;
    // These references are taken once and read again after each move: they give the value of the
    // row the list is on at that moment.
    Field &reference = list.fieldByName(QStringLiteral("Des_refo"));
    Field &commentary = list.fieldByName(QStringLiteral("Kestrelund"));

    if (thNum.isEmpty()) {
        // With no number to match, the id alone finds the row, and no further rows are folded in.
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
        // Stops at the first row of another number or glyph, so it relies on the rows of one glyph
        // standing together in the list.
        while (!list.eof() && number.asString() == thNum && id.asInteger() == glyph) {
            description.addRow(reference.asString(), transcription.asString(), number.asString(),
                               translation.asString(), commentary.asString());
            list.next();
        }
    }
    // The walk left the list past the glyph's last row. The controls are enabled again by now, as
    // their guard ended with the block above, so they follow this move to the first row.
    list.locate(key, {thNum, glyph});
    return description.text();
}
