/*
 * Sorts the features of one set by which of two glyphs shows them and lays the result out in a
 * modal dialog. The window is built once and each comparison refills it: it reads the set's
 * features, then each glyph's number, picture and feature ids, sorts the ids, and looks up the
 * texts for those that come back. Parallel arrays tie the steps together, so their order matters:
 * glyph 0 is the first and 1 the second, while the lists run both, only first, only second.
 */
#include "GlyphComparison.h"

#include "DBImage.h"
#include "Dialogs.h"
#include "Dm.h"
#include "IdentifyMessages.h"
#include "PictureDecoder.h"
#include "Schema.h"
#include "ShownText.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

inline constexpr Message CaptionText{"", "Compare features", "", "Comparar rasgos"};
inline constexpr Message SetText{"", "Feature set: %1", "", "Conjunto de rasgos: %1"};
inline constexpr Message BothText{"", "Shown by both", "", "Mostrados por ambos"};
inline constexpr Message OnlyText{"", "Only by %1", "", "Solo por %1"};

} // namespace

// Walks the set's features rather than the glyphs' lists, so the results keep the order of the set
// and an id outside it is dropped. With features 1, 2, 3, 4, first {3, 1} and second {3, 4}, both
// gets 3, onlyFirst gets 1, onlySecond gets 4, and 2 lands nowhere.
FeatureComparison FeatureComparison::of(const QList<FeatureRow> &features, const QList<qint32> &first,
                                        const QList<qint32> &second)
{
    const QSet<qint32> a(first.begin(), first.end());
    const QSet<qint32> b(second.begin(), second.end());
    FeatureComparison comparison;
    for (const FeatureRow &feature : features) {
        const bool inA = a.contains(feature.number);
        const bool inB = b.contains(feature.number);
        if (inA && inB)
            comparison.both.append(feature.number);
        else if (inA)
            comparison.onlyFirst.append(feature.number);
        else if (inB)
            comparison.onlySecond.append(feature.number);
    }
    return comparison;
}

GlyphComparisonWindow::GlyphComparisonWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("compareFeatures"));
    setSizeGripEnabled(true);
    resize(520, 480);
    auto *layout = new QGridLayout(this);
    m_setLabel = new QLabel(this);
    m_setLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_setLabel, 0, 0, 1, 3);
    // In the order of m_lists, which the header's accessors and compare() rely on too.
    const char *names[] = {"bothFeatures", "onlyFirstFeatures", "onlySecondFeatures"};
    for (int g = 0; g < 2; ++g) {
        m_pictures[g] = new PictureView(this);
        m_pictures[g]->setObjectName(g == 0 ? QStringLiteral("firstPicture")
                                            : QStringLiteral("secondPicture"));
        m_pictures[g]->setMinimumSize(120, 120);
        m_numbers[g] = new QLabel(this);
        m_numbers[g]->setAlignment(Qt::AlignCenter);
        m_numbers[g]->setTextFormat(Qt::PlainText);
        QFont bold = m_numbers[g]->font();
        bold.setBold(true);
        m_numbers[g]->setFont(bold);
        // The first glyph left, the second right; the features both show between them.
        layout->addWidget(m_pictures[g], 1, g == 0 ? 0 : 2);
        layout->addWidget(m_numbers[g], 2, g == 0 ? 0 : 2);
    }
    for (int l = 0; l < 3; ++l) {
        m_captions[l] = new QLabel(this);
        m_captions[l]->setTextFormat(Qt::PlainText);
        m_lists[l] = new QListWidget(this);
        m_lists[l]->setObjectName(QString::fromLatin1(names[l]));
        m_lists[l]->setItemDelegate(new ShownTextDelegate(
            Schema::column(QStringLiteral("t_attributes"), QStringLiteral("Attribute")).width, m_lists[l]));
        m_captions[l]->setBuddy(m_lists[l]);
        // List 0, the shared features, goes to the middle column; list 1 goes left and list 2
        // right, each below its own glyph.
        const int column = l == 0 ? 1 : (l == 1 ? 0 : 2);
        layout->addWidget(m_captions[l], 3, column);
        layout->addWidget(m_lists[l], 4, column);
    }
    // Spare height is shared between pictures and lists, one part to two.
    layout->setRowStretch(1, 1);
    layout->setRowStretch(4, 2);
    for (int c = 0; c < 3; ++c)
        layout->setColumnStretch(c, 1);
}

void GlyphComparisonWindow::compare(TDM1 &dm, qint32 first, qint32 second, qint32 featureSet,
                                    const QString &setName)
{
    const Language language = messageLanguage();
    setWindowTitle(CaptionText.text(language));
    m_setLabel->setText(SetText.text(language).arg(setName));
    const QList<FeatureRow> features = dm.featuresOfSet(featureSet);
    QList<qint32> shown[2];
    QString numbers[2];
    const qint32 glyphs[2] = {first, second};
    for (int g = 0; g < 2; ++g) {
        QByteArray picture;
        // The row's id and length are filled in by the query below; both stay 0 when the glyph has
        // no row.
        StoredPicture stored{dm.DTB_DICCIONARIO.databaseFile(), QStringLiteral("t_glifos"),
                             QStringLiteral("Graph_glifo"), 0, 0};
        // A long picture is read later, on a thread of its own.
        dm.DTB_DICCIONARIO.read(QStringLiteral("SELECT Th_num, CASE WHEN length(Graph_glifo) <= ? THEN "
                                               "Graph_glifo END, rowid, length(Graph_glifo) FROM t_glifos "
                                               "WHERE Id_glifo = ?"),
                                {PictureView::ReadAtOnce, glyphs[g]}, [&](const QSqlQuery &row) {
                                    numbers[g] = row.value(0).toString();
                                    picture = row.value(1).toByteArray();
                                    stored.rowid = row.value(2).toLongLong();
                                    stored.length = row.value(3).toLongLong();
                                });
        // Covers a glyph without a row as well as one whose Th_num is null or empty: glyph 57 is
        // then called #57, in the captions below too.
        if (numbers[g].isEmpty())
            numbers[g] = QStringLiteral("#%1").arg(glyphs[g]);
        // The feature set is matched against Id_usuario. The rows come in no fixed order, which
        // does no harm because the comparison takes its order from the features.
        dm.DTB_DICCIONARIO.read(
            QStringLiteral(
                "SELECT Id_attribute, rowid FROM t_distinction WHERE Id_glifo = ? AND Id_usuario = ?"),
            {glyphs[g], featureSet}, [&](const QSqlQuery &row) {
                shown[g].append(FieldValue::toInteger(row.value(0), QStringLiteral("t_distinction"),
                                                      QStringLiteral("Id_attribute"),
                                                      row.value(1).toLongLong()));
            });
        m_pictures[g]->setStoredPicture(
            picture, stored, PictureDecoder::largestStored(),
            [](const QByteArray &bytes) { return PictureDecoder::decode(bytes); });
        m_pictures[g]->setAccessibleName(numbers[g]);
        m_numbers[g]->setText(numbers[g]);
    }
    const FeatureComparison comparison = FeatureComparison::of(features, shown[0], shown[1]);
    // The pointers and captions follow the order of m_lists, so one index serves all three arrays
    // in the loop below.
    const QList<qint32> *lists[3] = {&comparison.both, &comparison.onlyFirst, &comparison.onlySecond};
    const QString captions[3] = {BothText.text(language), OnlyText.text(language).arg(numbers[0]),
                                 OnlyText.text(language).arg(numbers[1])};
    for (int l = 0; l < 3; ++l) {
        m_lists[l]->clear();
        for (const qint32 number : *lists[l]) {
            // The comparison carries numbers only; the text to show is found again in the features
            // it was made from.
            for (const FeatureRow &feature : features) {
                if (feature.number == number)
                    m_lists[l]->addItem(feature.text);
            }
        }
        m_captions[l]->setText(captions[l]);
        m_lists[l]->setAccessibleName(captions[l]);
    }
    dialogs().showModal(*this);
}
