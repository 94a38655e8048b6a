#include "Identification.h"

#include "Dm.h"

namespace Identify {

namespace {

const QString kJoin = QStringLiteral(
    "FROM t_distinction INNER JOIN t_attributes ON t_distinction.Id_usuario = t_attributes.Id_usuario AND "
    "t_distinction.Id_attribute = t_attributes.Id_attribute");

QString candidatesCondition(const QList<qint32> &candidates, qint32 featureSet)
{
    return QStringLiteral("WHERE t_distinction.Id_glifo IN (") + idList(candidates) +
           QStringLiteral(") AND t_distinction.Id_usuario = ") + QString::number(featureSet);
}

} // namespace

QString factsText(const QStringList &texts)
{
    QString facts;
    for (const QString &text : texts)
        facts += QLatin1Char('-') + text + QLatin1Char('-');
    return facts;
}

QString idList(const QList<qint32> &ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (const qint32 id : ids)
        parts.append(QString::number(id));
    return parts.join(QLatin1Char(','));
}

std::optional<QList<qint32>> parseIdList(const QString &text)
{
    QList<qint32> ids;
    if (text.isEmpty())
        return ids;
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const qint32 id = part.toInt(&ok);
        if (!ok || part.trimmed() != part || part.startsWith(QLatin1Char('+')))
            return std::nullopt;
        ids.append(id);
    }
    return ids;
}

QList<qint32> matchFeatureNumbers(const QList<FeatureRow> &featuresInStoredOrder, const QStringList &checked)
{
    QList<qint32> numbers;
    qsizetype position = 0;
    for (const FeatureRow &feature : featuresInStoredOrder) {
        if (position >= checked.size())
            break;
        if (feature.text == checked.at(position)) {
            numbers.append(feature.number);
            ++position;
        }
    }
    return numbers;
}

QStringList offeredFeatures(const QStringList &frequencyTexts, const QStringList &initialFacts)
{
    QStringList offered;
    for (const QString &text : frequencyTexts) {
        if (!initialFacts.contains(text, Qt::CaseSensitive))
            offered.append(text);
    }
    return offered;
}

QStringList featureFrequencyStatement(const QList<FeatureFrequency> &counts, qint32 featureSet)
{
    if (counts.isEmpty())
        return {QStringLiteral("SELECT Attribute,Id_attribute,0 AS rep FROM t_attributes WHERE 0")};
    QString cases = QStringLiteral("CASE Id_attribute");
    QList<qint32> numbers;
    for (const FeatureFrequency &row : counts) {
        cases += QStringLiteral(" WHEN ") + QString::number(row.number) + QStringLiteral(" THEN ") +
                 QString::number(row.rep);
        numbers.append(row.number);
    }
    return {QStringLiteral("SELECT Attribute,Id_attribute,") + cases +
                QStringLiteral(" END AS rep FROM t_attributes"),
            QStringLiteral("WHERE Id_usuario = ") + QString::number(featureSet) +
                QStringLiteral(" AND Id_attribute IN (") + idList(numbers) + QLatin1Char(')'),
            QStringLiteral("ORDER BY rep,rowid")};
}

QStringList narrowingStatement(const QList<qint32> &candidates, qint32 featureSet,
                               const QList<qint32> &features)
{
    // The feature of each row too: a glyph counts once for a checked item that names two features.
    QStringList lines = {QStringLiteral("SELECT t_distinction.Id_glifo,t_distinction.Id_attribute ") + kJoin,
                         candidatesCondition(candidates, featureSet)};
    if (!features.isEmpty())
        lines.append(QStringLiteral("AND t_distinction.Id_attribute IN (") + idList(features) +
                     QLatin1Char(')'));
    return lines;
}

QStringList candidateListingStatement(const QList<qint32> &glyphs, GlyphOrder order)
{
    const char *clause = " Order by t_glifos.Th_num;";
    switch (order) {
    case GlyphOrder::Translation:
        clause = " Order by t_traduccion.Des_traduccion ;";
        break;
    case GlyphOrder::Transcription:
        clause = " Order by t_transcripcion.Des_transcripcion;";
        break;
    case GlyphOrder::ThompsonNumber:
        break;
    }
    return {
        QStringLiteral(
            "Select t_glifos.Id_glifo,t_glifos.Graph_glifo,t_glifos.Kestrelund,t_glifos.Th_num,t_refo.Des_"
            "refo,t_traduccion.Des_traduccion,t_transcripcion.Des_transcripcion,t_traduccion.Num_"
            "traduccion From t_glifos,t_traduccion,t_transcripcion,t_refo"),
        QStringLiteral("Where t_glifos.Id_glifo in (") + idList(glyphs) +
            QStringLiteral(
                ") and t_glifos.Id_glifo=t_transcripcion.Id_glifo and t_glifos.Id_glifo=t_refo.Id_glifo "
                "and t_glifos.Id_glifo=t_traduccion.Id_glifo") +
            QString::fromLatin1(clause)};
}

void openFeatureFrequency(TDM1 &dm, const QList<FeatureFrequency> &counts, qint32 featureSet)
{
    Query &frequencies = dm.Query_hi;
    frequencies.reopen(featureFrequencyStatement(counts, featureSet));
}

QList<FeatureFrequency> featureFrequencies(TDM1 &dm)
{
    Query &frequencies = dm.Query_hi;
    QList<FeatureFrequency> rows;
    if (!frequencies.isOpen())
        return rows;
    Field &text = frequencies.fieldByName(QStringLiteral("Attribute"));
    Field &number = frequencies.fieldByName(QStringLiteral("Id_attribute"));
    Field &rep = frequencies.fieldByName(QStringLiteral("rep"));
    frequencies.first();
    while (!frequencies.eof()) {
        rows.append({text.asString(), number.asInteger(), rep.asInteger()});
        frequencies.next();
    }
    return rows;
}

QList<Occurrence> runNarrowing(TDM1 &dm, const QList<qint32> &candidates, qint32 featureSet,
                               const QList<qint32> &features)
{
    Query &narrowing = dm.Query_final;
    narrowing.reopen(narrowingStatement(candidates, featureSet, features));
    QList<Occurrence> occurrences;
    Field &glyph = narrowing.fieldByName(QStringLiteral("Id_glifo"));
    Field &feature = narrowing.fieldByName(QStringLiteral("Id_attribute"));
    narrowing.first();
    while (!narrowing.eof()) {
        occurrences.append({glyph.asInteger(), feature.asInteger()});
        narrowing.next();
    }
    return occurrences;
}

void listCandidates(TDM1 &dm, const QList<qint32> &glyphs, GlyphOrder order)
{
    Query &list = dm.QueryDM;
    list.reopen(candidateListingStatement(glyphs, order));
}

} // namespace Identify
