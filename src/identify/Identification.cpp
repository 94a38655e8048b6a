/*
 * Turns checked features into candidate glyphs, and composes the SQL and the live texts that
 * present them. Checked texts become items, each a list of feature numbers; generate and
 * generateWithin hand these items to the counting classes, while narrow applies items to the rows
 * that runNarrowing reads. The statement builders put only integers and fixed text into the SQL.
 * The functions that open a result do so on queries shared through TDM1 (Query_hi, Query_final,
 * QueryDM), so featureFrequencies returns whatever openFeatureFrequency opened last and has to be
 * called after it.
 */
#include "Identification.h"

#include "Dm.h"
#include "FeatureCounts.h"
#include "FeatureIndex.h"
#include "IdentifyMessages.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Identify {

namespace {

// Both columns are needed: joined on the feature number alone, a distinction would also pair with
// any other set's feature of the same number. A distinction whose feature has no row in
// t_attributes drops out.
const QString kJoin = QStringLiteral(
    "FROM t_distinction INNER JOIN t_attributes ON t_distinction.Id_usuario = t_attributes.Id_usuario AND "
    "t_distinction.Id_attribute = t_attributes.Id_attribute");

// An empty candidate list gives "IN ()", which SQLite accepts and which matches no row.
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
    // Split would turn an empty text into one empty part, which is no number; the empty list is
    // therefore answered here, as the inverse of what idList writes for it.
    if (text.isEmpty())
        return ids;
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const qint32 id = part.toInt(&ok);
        // toInt accepts blanks around a number and a leading plus, neither of which idList writes,
        // so "1, 2" and "+1" are refused here. "1,,2" fails as well, because its middle part is
        // empty.
        if (!ok || part.trimmed() != part || part.startsWith(QLatin1Char('+')))
            return std::nullopt;
        ids.append(id);
    }
    return ids;
}

// Walks the stored features once, with position marking the next checked text to find, so the
// checked texts must come in stored order. With A=1, B=2, C=3 stored, checking A and C gives 1 and
// 3, but checking C and then A gives only 3, since A has already been passed.
QList<qint32> matchFeatureNumbers(const QList<FeatureRow> &featuresInStoredOrder, const QStringList &checked)
{
    QList<qint32> numbers;
    qsizetype position = 0;
    for (const FeatureRow &feature : featuresInStoredOrder) {
        // Besides ending the walk early, this keeps at(position) within the list, also when
        // nothing is checked.
        if (position >= checked.size())
            break;
        // A match uses up the checked text, so of two stored features with the same text the first
        // is taken, unless the text is checked twice.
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

QList<QList<qint32>> initialItems(const QList<FeatureRow> &featuresInStoredOrder, const QStringList &checked)
{
    const QList<qint32> numbers = matchFeatureNumbers(featuresInStoredOrder, checked);
    QList<QList<qint32>> items;
    // The numbers found belong to the leading checked texts, because matching gets no further than
    // the first text without a match; position i therefore pairs the two lists. With A=1 and C=3
    // stored and A, X, C checked, the items are {1}, {} and {}: the empty ones must stay, or the
    // facts not matched would silently stop counting.
    for (qsizetype i = 0; i < checked.size(); ++i)
        items.append(i < numbers.size() ? QList<qint32>{numbers.at(i)} : QList<qint32>{});
    return items;
}

// Unlike initialItems this collects every feature with the text, so an item may hold several
// numbers, and any one of them satisfies it in narrow. A text absent from the frequencies gives an
// empty item, which no glyph can show.
QList<QList<qint32>> furtherItems(const QList<FeatureFrequency> &frequencies, const QStringList &checked)
{
    QList<QList<qint32>> items;
    for (const QString &text : checked) {
        QList<qint32> numbers;
        for (const FeatureFrequency &row : frequencies) {
            if (row.text == text)
                numbers.append(row.number);
        }
        items.append(numbers);
    }
    return items;
}

Generated generate(const FeatureCounts &counts, const QStringList &checked)
{
    Generated found;
    found.candidates = counts.glyphsShowingAll(initialItems(counts.features(), checked));
    // Without candidates the frequencies stay empty and the second count is spared.
    if (!found.candidates.isEmpty())
        found.frequencies = counts.frequencies(found.candidates);
    return found;
}

Generated generateWithin(const FeatureIndex &index, const QStringList &checked, int tolerance)
{
    Generated found;
    const QList<QList<qint32>> items = initialItems(index.features(), checked);
    // With nothing checked the result is empty, not the whole dictionary.
    if (items.isEmpty())
        return found;
    const Remaining remaining = index.remaining(index.all(), items, tolerance);
    // Entry j holds the glyphs that lack j of the items, so going upwards puts the closest glyphs
    // first, and a tolerance of 0 takes the exact matches alone. The list may have fewer entries
    // than tolerance + 1, hence the second bound.
    for (int j = 0; j <= tolerance && j < int(remaining.byLacking.size()); ++j)
        found.candidates.append(index.glyphsOf(remaining.byLacking.at(j)));
    if (!found.candidates.isEmpty())
        found.frequencies = index.frequencies(found.candidates);
    return found;
}

QList<qint32> narrow(const QList<Occurrence> &rows, const QList<QList<qint32>> &items)
{
    // No items narrow to no glyph, not to all of them.
    if (items.isEmpty())
        return {};
    QHash<qint32, QList<qsizetype>> itemsOf; // two items of one text name the same features
    for (qsizetype i = 0; i < items.size(); ++i) {
        for (const qint32 feature : items.at(i))
            itemsOf[feature].append(i);
    }
    // Keeps the glyphs in the order of their first row, since iterating a QHash follows no useful
    // order.
    QList<qint32> order;
    // Item positions are kept in a set, so a glyph with rows for two features of one item has that
    // item counted once.
    QHash<qint32, QSet<qsizetype>> shown;
    for (const Occurrence &row : rows) {
        const auto named = itemsOf.constFind(row.feature);
        if (named == itemsOf.constEnd())
            continue;
        auto glyph = shown.find(row.glyph);
        if (glyph == shown.end()) {
            glyph = shown.insert(row.glyph, {});
            order.append(row.glyph);
        }
        for (const qsizetype item : *named)
            glyph->insert(item);
    }
    QList<qint32> narrowed;
    for (const qint32 glyph : order) {
        // With items {4,9} and {7}, a glyph with rows 4 and 9 has shown one item of two and is
        // dropped, while one with rows 9 and 7 is kept. An empty item never enters a set, so its
        // presence leaves the result empty.
        if (shown.value(glyph).size() == items.size())
            narrowed.append(glyph);
    }
    return narrowed;
}

double information(int shown, int among)
{
    // A feature shown by none or by all leaves the same glyphs whichever way it is answered, so it
    // tells nothing. Returning here also keeps log2 away from zero and negative numbers.
    if (among <= 0 || shown <= 0 || shown >= among)
        return 0;
    const double n = among;
    const double k = shown;
    // The bits needed to single out one glyph of n, less the bits still needed on average after
    // the answer. For 1 of 4: 2 - 0 - 0.75 * log2(3), about 0.81; for 20 of 40, an even split,
    // exactly 1 bit in theory.
    return std::log2(n) - (k / n) * std::log2(k) - ((n - k) / n) * std::log2(n - k);
}

QList<int> mostInformativeFirst(const QList<int> &shownCounts, int among)
{
    // For a given N the information falls as k moves away from N/2: ordered by |2k - N|, whole numbers,
    // so that k and N - k tie exactly as their information does. All or none score nothing: last.
    const auto distance = [among](int shown) {
        return shown <= 0 || shown >= among ? std::numeric_limits<int>::max() : std::abs(2 * shown - among);
    };
    QList<int> positions(shownCounts.size());
    for (int i = 0; i < int(shownCounts.size()); ++i)
        positions[i] = i;
    // The sort must be stable for ties to keep the given order. Counts 40, 3, 18 and 22 among 40
    // have the distances max, 34, 4 and 4, which gives the positions 2, 3, 1, 0.
    std::stable_sort(positions.begin(), positions.end(),
                     [&](int a, int b) { return distance(shownCounts.at(a)) < distance(shownCounts.at(b)); });
    return positions;
}

QString numberText(int value, Language language)
{
    return QLocale(language == Language::Spanish ? QLocale::Spanish : QLocale::English).toString(value);
}

namespace {

QString number(int value, Language language)
{
    return numberText(value, language);
}

} // namespace

QString remainingText(int remaining, int total, bool anyChecked, Language language)
{
    if (anyChecked)
        return IdentifyMessages::Remaining.text(language).arg(number(remaining, language),
                                                              number(total, language));
    if (total == 1)
        return IdentifyMessages::OneGlyph.text(language);
    return IdentifyMessages::AllGlyphs.text(language).arg(number(total, language));
}

QString countText(int shown, int among, Language language)
{
    return IdentifyMessages::CountOf.text(language).arg(number(shown, language), number(among, language));
}

QString listedText(int listed, Language language, int tolerance)
{
    // The placeholders are replaced by name because the singular message holds only %2: arg fills
    // the lowest placeholder present, so it would put the listed count where the tolerance
    // belongs. For one glyph the replacement of %1 simply finds nothing.
    if (tolerance > 0)
        return (listed == 1 ? IdentifyMessages::OneListedLacking : IdentifyMessages::ListedLacking)
            .text(language)
            .replace(QStringLiteral("%1"), number(listed, language))
            .replace(QStringLiteral("%2"), number(tolerance, language));
    if (listed == 1)
        return IdentifyMessages::OneListed.text(language);
    return IdentifyMessages::Listed.text(language).arg(number(listed, language));
}

QString remainingNote(int within, int total, int tolerance, bool anyChecked, int nearestCount,
                      int nearestLacking, Language language)
{
    if (!anyChecked)
        return remainingText(within, total, false, language);
    QString note = tolerance > 0 ? lackingText(within, tolerance, language)
                                 : remainingText(within, total, true, language);
    // The nearest glyphs are mentioned only when none qualifies and the caller found some; a
    // nearestCount of 0 leaves the note at its first line.
    if (within == 0 && nearestCount > 0)
        note += QLatin1Char('\n') + nearestText(nearestCount, nearestLacking, tolerance, language);
    return note;
}

QString lackingText(int remaining, int tolerance, Language language)
{
    return IdentifyMessages::LackAtMost.text(language).arg(number(remaining, language),
                                                           number(tolerance, language));
}

QString nearestText(int nearest, int lacking, int tolerance, Language language)
{
    const Message &text = tolerance > 0 ? IdentifyMessages::NearestOutside : IdentifyMessages::Nearest;
    // The glyph count goes in as a whole phrase so that it agrees in number: 1 nearest, lacking 2,
    // at tolerance 0 reads "No glyph shows every checked feature; nearest: 1 glyph lacking 2".
    const QString glyphs = nearest == 1
                               ? IdentifyMessages::OneGlyph.text(language)
                               : IdentifyMessages::AllGlyphs.text(language).arg(number(nearest, language));
    return text.text(language).arg(glyphs, number(lacking, language));
}

QString whyNotText(const QString &thNum, const QStringList &lacks, const QStringList &shows,
                   Language language)
{
    const QString nothing = IdentifyMessages::Nothing.text(language);
    const QString separator = QStringLiteral(", ");
    // All three arguments go into one arg call, which fills the placeholders in a single pass.
    // With chained calls, a feature text that itself contains "%3" would be taken for a
    // placeholder.
    return IdentifyMessages::LacksShows.text(language).arg(thNum,
                                                           lacks.isEmpty() ? nothing : lacks.join(separator),
                                                           shows.isEmpty() ? nothing : shows.join(separator));
}

QStringList featureFrequencyStatement(const QList<FeatureFrequency> &counts, qint32 featureSet)
{
    // A CASE without any WHEN is a syntax error, so an empty result with the same three columns is
    // selected instead; readers can still look up their fields by name.
    if (counts.isEmpty())
        return {QStringLiteral("SELECT Attribute,Id_attribute,0 AS rep FROM t_attributes WHERE 0")};
    QString cases = QStringLiteral("CASE Id_attribute");
    QList<qint32> numbers;
    // The counts travel inside the statement as literals: feature 4 shown by 12 and feature 9 by 3
    // gives "CASE Id_attribute WHEN 4 THEN 12 WHEN 9 THEN 3 END", and feature 9 sorts first. The
    // IN list holds the same numbers as the CASE, so no row is left with a null rep.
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
    // An empty list means no restriction; written as "IN ()" it would exclude every row.
    if (!features.isEmpty())
        lines.append(QStringLiteral("AND t_distinction.Id_attribute IN (") + idList(features) +
                     QLatin1Char(')'));
    return lines;
}

namespace {

// Each clause begins with " Order by " in exactly this spelling, which candidateListingStatement
// searches for to insert its grouping. The Thompson number is also the order for a value outside
// the enumeration.
const char *orderClause(GlyphOrder order)
{
    switch (order) {
    case GlyphOrder::Translation:
        return " Order by t_traduccion.Des_traduccion ;";
    case GlyphOrder::Transcription:
        return " Order by t_transcripcion.Des_transcripcion;";
    case GlyphOrder::ThompsonNumber:
        break;
    }
    return " Order by t_glifos.Th_num;";
}

// Shared by the listing, the order statement and the count, so that all three agree on which
// glyphs have the rows needed to be listed. A glyph with several rows in one of these tables
// yields several rows.
const QString kListingJoins =
    QStringLiteral(" and t_glifos.Id_glifo=t_transcripcion.Id_glifo and t_glifos.Id_glifo=t_refo.Id_glifo "
                   "and t_glifos.Id_glifo=t_traduccion.Id_glifo");

} // namespace

QStringList candidateListingStatement(const QList<qint32> &glyphs, GlyphOrder order,
                                      const QList<QList<qint32>> &lacking)
{
    QString clause = QString::fromLatin1(orderClause(order));
    QString groups;
    // The group number becomes the first sort key and the chosen order the second. With lacking
    // {{5},{8,2}}, glyph 5 gets 1, glyphs 8 and 2 get 2, and the others get 0 and lead the list.
    // An empty group is skipped without renumbering those after it. The glyphs in lacking must
    // also be in glyphs, since the Where clause uses only that list.
    for (qsizetype j = 0; j < lacking.size(); ++j) {
        if (!lacking.at(j).isEmpty())
            groups += QStringLiteral(" WHEN t_glifos.Id_glifo in (") + idList(lacking.at(j)) +
                      QStringLiteral(") THEN ") + QString::number(j + 1);
    }
    if (!groups.isEmpty())
        clause.replace(QStringLiteral(" Order by "),
                       QStringLiteral(" Order by CASE") + groups + QStringLiteral(" ELSE 0 END,"));
    return {
        QStringLiteral(
            "Select t_glifos.Id_glifo,t_glifos.Graph_glifo,t_glifos.Kestrelund,t_glifos.Th_num,t_refo.Des_"
            "refo,t_traduccion.Des_traduccion,t_transcripcion.Des_transcripcion,t_traduccion.Num_"
            "traduccion From t_glifos,t_traduccion,t_transcripcion,t_refo"),
        QStringLiteral("Where t_glifos.Id_glifo in (") + idList(glyphs) + QLatin1Char(')') + kListingJoins +
            clause};
}

QString glyphOrderStatement(GlyphOrder order)
{
    // "Where 1" is there so that the joins, which begin with " and", can follow it.
    return QStringLiteral(
               "Select t_glifos.Id_glifo,t_glifos.Th_num From t_glifos,t_traduccion,t_transcripcion,"
               "t_refo Where 1") +
           kListingJoins + QString::fromLatin1(orderClause(order));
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
    // The fields are looked up once; each gives the value of the current row as next() moves on.
    Field &text = frequencies.fieldByName(QStringLiteral("Attribute"));
    Field &number = frequencies.fieldByName(QStringLiteral("Id_attribute"));
    Field &rep = frequencies.fieldByName(QStringLiteral("rep"));
    frequencies.recordCount(); // every row is read: in one statement, not window by window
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
    narrowing.recordCount(); // every row is read: in one statement, not window by window
    narrowing.first();
    while (!narrowing.eof()) {
        occurrences.append({glyph.asInteger(), feature.asInteger()});
        narrowing.next();
    }
    return occurrences;
}

int listedGlyphCount(TDM1 &dm, const QList<qint32> &glyphs)
{
    int count = 0;
    // DISTINCT because the joins can repeat a glyph. The callback writes into a local variable, so
    // count is meaningful only because the row is delivered before read returns.
    dm.DTB_DICCIONARIO.read(
        QStringLiteral(
            "SELECT count(DISTINCT t_glifos.Id_glifo) FROM t_glifos,t_traduccion,t_transcripcion,t_refo "
            "Where t_glifos.Id_glifo in (") +
            idList(glyphs) + QLatin1Char(')') + kListingJoins,
        {}, [&count](const QSqlQuery &row) { count = row.value(0).toInt(); });
    return count;
}

void listCandidates(TDM1 &dm, const QList<qint32> &glyphs, GlyphOrder order,
                    const QList<QList<qint32>> &lacking)
{
    Query &list = dm.QueryDM;
    list.reopen(candidateListingStatement(glyphs, order, lacking));
}

} // namespace Identify
