#pragma once

#include "FeatureRow.h"
#include "GlyphOrder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class FeatureCounts;
class FeatureIndex;
class TDM1;
enum class Language;

// A glyph showing a feature, as one distinction of a feature set.
struct Occurrence
{
    qint32 glyph = 0;
    qint32 feature = 0;
};

// A row of the feature frequency result: how many candidates show the feature.
struct FeatureFrequency
{
    QString text;
    qint32 number = 0;
    qint32 rep = 0;
};

namespace Identify {

// Each text between two hyphens, joined: "-A--B-".
QString factsText(const QStringList &texts);

// Identifiers in decimal joined by "," with no blanks.
QString idList(const QList<qint32> &ids);
// The identifiers of such a list; nothing when the text holds anything but 32-bit integers and commas.
std::optional<QList<qint32>> parseIdList(const QString &text);

// The feature numbers of the checked texts, read in the stored order of the set's features: a feature
// matches when its text equals the next unmatched checked text exactly. Stops when every text is matched;
// a text that finds no match leaves it and the texts after it unmatched.
QList<qint32> matchFeatureNumbers(const QList<FeatureRow> &featuresInStoredOrder, const QStringList &checked);

// The texts of the frequency result, less those that equal an initial fact exactly.
QStringList offeredFeatures(const QStringList &frequencyTexts, const QStringList &initialFacts);

// One item per checked initial fact: the feature its text matches in the stored order, none for a text that
// matches none (it is shown by no glyph).
QList<QList<qint32>> initialItems(const QList<FeatureRow> &featuresInStoredOrder, const QStringList &checked);
// One item per checked further fact: the features of the frequency result with its text.
QList<QList<qint32>> furtherItems(const QList<FeatureFrequency> &frequencies, const QStringList &checked);

// What Generate finds for the checked initial facts: the glyphs that show every one and, when there are
// any, how many of them show each feature.
struct Generated
{
    QList<qint32> candidates;
    QList<FeatureFrequency> frequencies;
};
Generated generate(const FeatureCounts &counts, const QStringList &checked);
// The same with mismatches allowed: the glyphs that lack at most tolerance of the checked facts, those
// lacking fewer first, each group in the order the index first met its glyphs.
Generated generateWithin(const FeatureIndex &index, const QStringList &checked, int tolerance);

// The glyphs of the narrowing result that show every item, in the order of their first row; a glyph shows
// an item when one of its rows names one of the item's features, however many do.
QList<qint32> narrow(const QList<Occurrence> &rows, const QList<QList<qint32>> &items);

// The expected information, in bits, of checking a feature shown by shown of among glyphs:
// log2 N - (k/N) log2 k - ((N-k)/N) log2 (N-k), with 0 log2 0 = 0; 0 when among is 0.
double information(int shown, int among);
// The positions of the counts, the most informative first; equal information in the given order.
QList<int> mostInformativeFirst(const QList<int> &shownCounts, int among);

// The live texts of the identification windows, in the language given.
// A number as the language writes it: 1,250 or 1250, 100,000 or 100.000.
QString numberText(int value, Language language);
// "N of M glyphs show every checked feature", or "M glyphs" when nothing is checked.
QString remainingText(int remaining, int total, bool anyChecked, Language language);
// "12 of 40": how many of the glyphs remaining show a feature.
QString countText(int shown, int among, Language language);
// "12 glyphs listed", and ", lacking at most 1 of the checked features" when mismatches were allowed.
QString listedText(int listed, Language language, int tolerance = 0);
// The note below an identification's list: the glyphs within the tolerance, and the nearest ones (how many,
// lacking how many) when there are none.
QString remainingNote(int within, int total, int tolerance, bool anyChecked, int nearestCount,
                      int nearestLacking, Language language);
// "N glyphs lack at most k of the checked features".
QString lackingText(int remaining, int tolerance, Language language);
// When no glyph is within the tolerance: how many lack the fewest checked features, and how many they lack.
QString nearestText(int nearest, int lacking, int tolerance, Language language);
// Why a glyph is not a candidate: the checked features it does not show and those it shows.
QString whyNotText(const QString &thNum, const QStringList &lacks, const QStringList &shows,
                   Language language);

// Statements, composed from integers only.
// The frequency result of a feature set as a statement over t_attributes: each feature's count, the
// rarest first, equal counts in the stored order of the features.
QStringList featureFrequencyStatement(const QList<FeatureFrequency> &counts, qint32 featureSet);
QStringList narrowingStatement(const QList<qint32> &candidates, qint32 featureSet,
                               const QList<qint32> &features);
// The glyph list of the given glyphs in an order; when glyphs lacking checked features are listed too,
// those showing the most come first: lacking[j] holds the glyphs that lack j + 1 of them.
QStringList candidateListingStatement(const QList<qint32> &glyphs, GlyphOrder order,
                                      const QList<QList<qint32>> &lacking = {});
// Every glyph's identifier and Thompson number, a row for each row of the glyph list, in its order.
QString glyphOrderStatement(GlyphOrder order);

// Opens Query_hi on the counts of the set's features.
void openFeatureFrequency(TDM1 &dm, const QList<FeatureFrequency> &counts, qint32 featureSet);
// The rows of Query_hi from the first to the end; none when it is closed.
QList<FeatureFrequency> featureFrequencies(TDM1 &dm);

// Opens Query_final on the distinctions of the candidates under the set, of the given features only when
// there are any, and returns its rows.
QList<Occurrence> runNarrowing(TDM1 &dm, const QList<qint32> &candidates, qint32 featureSet,
                               const QList<qint32> &features);

// How many glyphs of the list the glyph list shows: a glyph lacking a translation, transcription or
// reference row is not listed.
int listedGlyphCount(TDM1 &dm, const QList<qint32> &glyphs);
// Makes the given glyphs the glyph list, in the order chosen, after the groups of glyphs lacking features.
void listCandidates(TDM1 &dm, const QList<qint32> &glyphs, GlyphOrder order,
                    const QList<QList<qint32>> &lacking = {});

} // namespace Identify
