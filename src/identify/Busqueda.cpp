/*
 * Narrows the candidates of an identification by further features the user checks, and hands the
 * result to the host window. FormShow fills the list from the frequency result and waits for the
 * feature index; indexReady then turns the counting on. A change of a check or of the tolerance
 * runs updateGuide, which computes the remaining glyphs once in m_state and from it fills the
 * note, the counts, the why-not answer and the picture strip. Search makes its own result, by
 * database queries when no mismatch is allowed and over the index otherwise. The initial facts,
 * candidates and set number are read from Hechos_Ini, which must hold them before the showing.
 */
#include "Busqueda.h"

#include "CandidatePictures.h"
#include "DatabaseError.h"
#include "Dialogs.h"
#include "Dm.h"
#include "Guard.h"
#include "GuideWidgets.h"
#include "HechosIni.h"
#include "Identification.h"
#include "IdentificationHost.h"
#include "IdentifyMessages.h"
#include "StockIcon.h"
#include "TextToggles.h"
#include "UserSettings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TFRM_Busqueda *FRM_Busqueda = nullptr;

namespace {

// Holds "informative" or "rarest"; a missing or different value reads as rarest first.
const QString kOrderSetting = QStringLiteral("identification/featureOrder");
const QString kStripSetting = QStringLiteral("identification/showGlyphs");

// Each offered item's place in the frequency result, and how many of the glyphs remaining show it.
constexpr int RankRole = Qt::UserRole + 1;
constexpr int CountRole = Qt::UserRole + 2;

inline constexpr Message RarestFirstText{"", "Rarest first", "", "Los más raros primero"};
inline constexpr Message MostInformativeText{"", "Most informative first", "",
                                             "Los más informativos primero"};
inline constexpr Message OrderText{"", "&Order:", "", "&Orden:"};
inline constexpr Message ShowGlyphsText{"", "Show glyphs", "", "Mostrar glifos"};
inline constexpr Message AndMoreText{"", "and %1 more", "", "y %1 más"};
inline constexpr Message PreparingPicturesText{"", "preparing the pictures...", "",
                                               "preparando las imágenes..."};

// Throws ProgramError when the box holds no list of numbers, so callers use the result without
// testing it.
QList<qint32> idsOf(const QLineEdit *edit)
{
    const std::optional<QList<qint32>> ids = Identify::parseIdList(edit->text());
    if (!ids)
        throw ProgramError(QStringLiteral("\"%1\" is no list of glyph numbers").arg(edit->text()));
    return *ids;
}

// Exactly one number is accepted; an empty list or one of two numbers is refused with the same
// error as unreadable text.
qint32 idOf(const QLineEdit *edit)
{
    const std::optional<QList<qint32>> ids = Identify::parseIdList(edit->text());
    if (!ids || ids->size() != 1)
        throw ProgramError(QStringLiteral("\"%1\" is no feature set number").arg(edit->text()));
    return ids->first();
}

// What an item carries, moved as one when the items are put in another order.
struct ItemContent
{
    QString text;
    Qt::CheckState state = Qt::Unchecked;
    int rank = 0;
    int count = 0;
    QString countText;

    static ItemContent of(const QListWidgetItem *item)
    {
        return {item->text(), item->checkState(), item->data(RankRole).toInt(), item->data(CountRole).toInt(),
                item->data(Qt::AccessibleDescriptionRole).toString()};
    }
    // Each of these calls can make the list emit itemChanged. The callers block its signals and
    // set m_updating first, or every move would start a new count.
    void into(QListWidgetItem *item) const
    {
        item->setText(text);
        item->setCheckState(state);
        item->setData(RankRole, rank);
        item->setData(CountRole, count);
        item->setData(Qt::AccessibleDescriptionRole, countText);
    }
};

// The contents in the order chosen: the rarest first is the frequency result's own order.
void sortContents(QList<ItemContent> &contents, TFRM_Busqueda::FeatureOrder order, int among)
{
    // Ranks are given out once per item in FormShow, so there are no ties and the unstable sort
    // gives one result.
    const auto byRank = [](const ItemContent &a, const ItemContent &b) { return a.rank < b.rank; };
    std::sort(contents.begin(), contents.end(), byRank);
    if (order == TFRM_Busqueda::FeatureOrder::RarestFirst)
        return;
    // The counts are taken in rank order, whatever rows the items are in now, so the result does
    // not depend on the order shown before.
    QList<int> counts;
    for (const ItemContent &content : std::as_const(contents))
        counts.append(content.count);
    QList<ItemContent> sorted;
    // The positions refer to the list sorted by rank, so it is kept whole until the new one is
    // built. Positions 2, 0, 1 over A, B, C give C, A, B.
    for (const int position : Identify::mostInformativeFirst(counts, among))
        sorted.append(contents.at(position));
    contents = sorted;
}

} // namespace

TFRM_Busqueda::TFRM_Busqueda(IdentificationHost &host, QWidget *parent)
    : FormDialog(parent), m_host(host), m_pictures(std::make_unique<CandidatePictures>())
{
    // The question mark the other buttons of the Help kind show; the style's own Help icon reads as a broken
    // cross at this size.
    BitBtn1->setIcon(stockIcon(QStyle::SP_MessageBoxQuestion));
    // Enter searches, from the list too; in the why-not box it asks instead.
    BitBtn1->setDefault(true);
    toggleOnTextClick(CheckHechos);
    // A button of the kind Help carries no result: the window stays unless Search closes it.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn1Click(); }); });

    // Above the list, the order of the offered features and the fold of the pictures; below it, how many
    // glyphs remain; beside it, their pictures.
    m_orderLabel = new QLabel(this);
    m_orderChoice = new QComboBox(this);
    m_orderChoice->setObjectName(QStringLiteral("featureOrder"));
    // Two places without text: 0 is rarest first and 1 most informative first, the indexes
    // featureOrder and FormShow use. showTexts fills in the words.
    m_orderChoice->addItems({QString(), QString()});
    m_orderChoice->setSizeAdjustPolicy(QComboBox::AdjustToContents); // its texts change with the language
    m_orderLabel->setBuddy(m_orderChoice);
    m_showGlyphs = new QToolButton(this);
    m_showGlyphs->setObjectName(QStringLiteral("showGlyphs"));
    m_showGlyphs->setCheckable(true);
    m_showGlyphs->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_showGlyphs->setArrowType(Qt::RightArrow);
    auto *choices = new QHBoxLayout;
    choices->setContentsMargins(8, 6, 8, 6);
    choices->addWidget(m_orderLabel);
    choices->addWidget(m_orderChoice);
    choices->addStretch(1);
    // The fold of the pictures beside Search, where the strip opens.
    panelLayout->removeItem(buttonSpacer);
    // removeItem hands the spacer back to the caller, so it is deleted here, and the pointer is
    // cleared so that it does not dangle.
    delete buttonSpacer;
    buttonSpacer = nullptr;
    panelLayout->addWidget(m_showGlyphs, 1, 0, Qt::AlignLeft);
    panelLayout->setColumnStretch(0, 1);

    m_remaining = new RemainingNote(this);
    m_tolerance = new ToleranceChoice(this);
    m_whyNotLabel = new QLabel(this);
    m_whyNot = new QLineEdit(this);
    m_whyNot->setObjectName(QStringLiteral("whyNot"));
    m_whyNot->setPlaceholderText(QStringLiteral("T501"));
    m_whyNot->setMaximumWidth(120);
    m_whyNotLabel->setBuddy(m_whyNot);
    m_whyNotAnswer = new QLabel(this);
    m_whyNotAnswer->setObjectName(QStringLiteral("whyNotAnswer"));
    m_whyNotAnswer->setAccessibleName(QStringLiteral("Why the glyph is not a candidate"));
    // Feature texts go into the answer; as plain text, a "<" in one of them is not read as markup.
    m_whyNotAnswer->setTextFormat(Qt::PlainText);
    m_whyNotAnswer->setVisible(false); // until there is an answer
    m_whyNotAnswer->setWordWrap(true);
    m_whyNotAnswer->setContentsMargins(8, 0, 8, 4);
    auto *whyNotRow = new QHBoxLayout;
    whyNotRow->setContentsMargins(8, 4, 8, 0);
    whyNotRow->addWidget(m_whyNotLabel);
    whyNotRow->addWidget(m_whyNot);
    whyNotRow->addStretch(1);
    // The list does not take ownership of a delegate; the parent given here deletes it.
    CheckHechos->setItemDelegate(new FeatureCountDelegate(CheckHechos));
    windowLayout->removeWidget(CheckHechos);
    auto *listColumn = new QVBoxLayout;
    listColumn->setSpacing(0);
    listColumn->addLayout(choices);
    listColumn->addWidget(CheckHechos, 1);
    listColumn->addWidget(m_tolerance);
    listColumn->addLayout(whyNotRow);
    listColumn->addWidget(m_whyNotAnswer);
    listColumn->addWidget(m_remaining);
    m_strip = new GlyphStrip(this);
    m_strip->setVisible(false);
    auto *body = new QHBoxLayout;
    body->setSpacing(6);
    body->setContentsMargins(0, 0, 6, 6);
    body->addLayout(listColumn, 1);
    body->addWidget(m_strip);
    windowLayout->addLayout(body, 1);
    // Each call places one widget after another, so the pairs form a chain and have to stay in
    // this sequence. It follows the way of working, not the order in which the widgets were made.
    setTabOrder(CheckHechos, m_tolerance->spinBox());
    setTabOrder(m_tolerance->spinBox(), m_whyNot);
    setTabOrder(m_whyNot, m_orderChoice);
    setTabOrder(m_orderChoice, m_showGlyphs);
    setTabOrder(m_showGlyphs, m_strip->pictures());
    setTabOrder(m_strip->pictures(), RichEdit1);

    connect(CheckHechos, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // Set while the guide writes counts or moves items; such changes are not the user's and
        // must not start another count.
        if (m_updating)
            return;
        // Remembers the row just toggled, so that an item being unchecked does not jump away from
        // under the pointer when the rest is sorted.
        m_pinnedRow = CheckHechos->row(item);
        runGuarded([this] { updateGuide(); });
    });
    connect(m_tolerance, &ToleranceChoice::changed, this, [this] { runGuarded([this] { updateGuide(); }); });
    m_whyNot->installEventFilter(this);
    // activated comes only from a choice by the user. FormShow can therefore set the index from
    // the settings without storing it again.
    connect(m_orderChoice, &QComboBox::activated, this, [this](int index) {
        chooseOrder(index == 1 ? FeatureOrder::MostInformative : FeatureOrder::RarestFirst);
    });
    // toggled also comes from setChecked in code, which is why FormShow blocks this button's
    // signals while it restores the fold.
    connect(m_showGlyphs, &QToolButton::toggled, this, [this](bool unfolded) {
        UserSettings::setValue(kStripSetting, unfolded);
        foldStrip(unfolded);
    });
    connect(m_strip, &GlyphStrip::capacityChanged, this, [this] { updateStrip(); });
    connect(m_strip, &GlyphStrip::glyphActivated, this,
            [this](qint32 glyph) { runGuarded([this, glyph] { m_host.showGlyphDetail(glyph); }); });
    // The pictures are prepared over time; each change they report redraws the strip, which until
    // then shows a note.
    connect(m_pictures.get(), &CandidatePictures::changed, this, [this] { updateStrip(); });
}

// Defined here because CandidatePictures is a complete type in this place, as deleting it
// requires.
TFRM_Busqueda::~TFRM_Busqueda() = default;

bool TFRM_Busqueda::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the why-not box answers; it does not reach the default button.
    if (watched == m_whyNot && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            runGuarded([this] { answerWhyNot(); });
            return true;
        }
    }
    return FormDialog::eventFilter(watched, event);
}

TFRM_Busqueda::FeatureOrder TFRM_Busqueda::featureOrder() const
{
    return m_orderChoice->currentIndex() == 1 ? FeatureOrder::MostInformative : FeatureOrder::RarestFirst;
}

// With the rarest-first order given, the texts come by rank; with another or none, by row. If A
// has rank 5 in row 0 and B rank 2 in row 1, the first gives B, A and the second A, B.
// eachTextOnce drops later items of a text already taken.
QStringList TFRM_Busqueda::checkedTexts(std::optional<FeatureOrder> order, bool eachTextOnce) const
{
    // In the rarest-first order the Search's text does not depend on the order shown.
    QList<std::pair<int, QString>> checked;
    for (int i = 0; i < CheckHechos->count(); ++i) {
        const QListWidgetItem *item = CheckHechos->item(i);
        if (item->checkState() == Qt::Checked)
            checked.append(
                {order == FeatureOrder::RarestFirst ? item->data(RankRole).toInt() : i, item->text()});
    }
    std::stable_sort(checked.begin(), checked.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList texts;
    for (const auto &[place, text] : checked) {
        // Two items of one text name the same features: counted once, they are one fact.
        if (!eachTextOnce || !texts.contains(text))
            texts.append(text);
    }
    return texts;
}

void TFRM_Busqueda::showTexts()
{
    const Language language = messageLanguage();
    m_orderLabel->setText(OrderText.text(language));
    m_orderChoice->setItemText(0, RarestFirstText.text(language));
    m_orderChoice->setItemText(1, MostInformativeText.text(language));
    // The accessible name is the label without its mnemonic and colon: "&Order:" is read as
    // "Order".
    m_orderChoice->setAccessibleName(
        OrderText.text(language).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    m_showGlyphs->setText(ShowGlyphsText.text(language));
}

// Asks the setting and not the button, which holds the stored fold only after FormShow has set it.
void TFRM_Busqueda::prepareStrip()
{
    if (UserSettings::value(kStripSetting, false).toBool())
        m_pictures->prepare(*DM1, m_host.identificationOrder());
}

void TFRM_Busqueda::FormShow()
{
    // A wait left from an earlier showing could otherwise end during this one and start the
    // counting twice.
    disconnect(m_waitingForIndex);
    m_index.reset();
    m_pinnedRow = -1;
    CheckHechos->clear();
    const QSignalBlocker quiet(CheckHechos);
    QList<FeatureFrequency> frequencies = Identify::featureFrequencies(*DM1);
    QStringList texts;
    for (const FeatureFrequency &row : std::as_const(frequencies))
        texts.append(row.text);
    m_featuresOfText.clear();
    const QStringList offered = Identify::offeredFeatures(texts, Hechos_Ini->checkedFacts());
    // Parallel to the offered texts: items.at(rank) holds the feature numbers that
    // offered.at(rank) stands for.
    const QList<QList<qint32>> items = Identify::furtherItems(frequencies, offered);
    for (int rank = 0; rank < int(offered.size()); ++rank) {
        auto *item = new QListWidgetItem(offered.at(rank), CheckHechos);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(RankRole, rank);
        // Kept by text and not by row, since sorting moves the contents from row to row.
        m_featuresOfText.insert(offered.at(rank), items.at(rank));
    }
    if (CheckHechos->count() > 0)
        CheckHechos->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    CheckHechos->setFocus(); // the user checks features first

    showTexts();
    const bool informative = UserSettings::value(kOrderSetting).toString() == QLatin1String("informative");
    m_orderChoice->setCurrentIndex(informative ? 1 : 0);
    {
        // Without the blocker, restoring the button would write the setting back; foldStrip is
        // called directly instead. When the button already has the right state no signal would
        // come at all, and the arrow would not be set.
        const QSignalBlocker still(m_showGlyphs);
        const bool unfolded = UserSettings::value(kStripSetting, false).toBool();
        m_showGlyphs->setChecked(unfolded);
        foldStrip(unfolded);
    }
    m_state = {};
    m_remainingGlyphs = {};
    m_remainingCount = 0;
    updateStrip(); // nothing of the last search until this one is counted

    // The tolerance of this identification, as chosen with the initial facts.
    m_tolerance->reset(Hechos_Ini->tolerance());
    // Disabled until the index is there, as a tolerance cannot be counted without it.
    m_tolerance->setEnabled(false);
    m_whyNot->clear();
    showWhyNot(QString());
    m_whyNotLabel->setText(IdentifyMessages::WhyNot.text(messageLanguage()));
    m_whyNot->setAccessibleName(
        IdentifyMessages::WhyNot.text(messageLanguage()).remove(QLatin1Char('&')).remove(QLatin1Char(':')));

    // The counts are taken over the feature index; it may still be read in the background.
    m_set = idOf(Hechos_Ini->Edit2);
    m_remaining->setText(IdentifyMessages::PreparingFeatures.text(messageLanguage()));
    // The build is asked for first; when the index is ready at once, the counting starts here and
    // nothing is connected.
    FeatureIndexBuild &build = FeatureIndexBuild::prepare(*DM1, m_set);
    m_index = FeatureIndex::ready(*DM1, m_set);
    if (m_index) {
        indexReady();
        return;
    }
    // The connection is kept so that the handler can cut it on its first finished report, which
    // makes it run once per showing.
    m_waitingForIndex = connect(&build, &FeatureIndexBuild::preparingChanged, this, [this](bool preparing) {
        if (!preparing)
            runGuarded([this] {
                disconnect(m_waitingForIndex);
                // Read here when the background could not read it; a fault then shows as any other.
                m_index = FeatureIndex::ready(*DM1, m_set);
                if (!m_index) {
                    FeatureIndex::of(*DM1, m_set);
                    m_index = FeatureIndex::ready(*DM1, m_set);
                }
                if (m_index)
                    indexReady();
            });
    });
}

void TFRM_Busqueda::indexReady()
{
    // The candidates of the initial facts, as a set of the index, so that counting works on sets
    // and not on lists of numbers.
    m_candidates = m_index->setOf(idsOf(Hechos_Ini->Edit1));
    m_initialItems = Identify::initialItems(m_index->features(), Hechos_Ini->checkedFacts());
    m_tolerance->setEnabled(true);
    // Has to come before sortAll, which orders the items by the counts written here.
    updateGuide();
    // Items the user checked meanwhile stay where they are.
    if (featureOrder() == FeatureOrder::MostInformative && checkedTexts().isEmpty())
        sortAll();
}

// Without an index it does nothing, so checks made while it is being read are kept in the list and
// counted once indexReady calls this.
void TFRM_Busqueda::updateGuide()
{
    if (!m_index)
        return;
    const Language language = messageLanguage();
    m_state = remainingNow();
    m_remainingGlyphs = m_state.within;
    m_remainingCount = m_remainingGlyphs.size();
    // A negative nearest means there is no such group to report. With tolerance 1, nobody within
    // it and 7 glyphs lacking 3 facts, nearest is 3 and the note gets 7 and 3.
    const int nearest = m_state.nearest < 0 ? 0 : m_state.byLacking.at(m_state.nearest).size();
    m_remaining->setText(Identify::remainingNote(m_remainingCount, m_index->glyphTotal(), m_state.tolerance,
                                                 true, nearest, m_state.nearest, language));
    // The answer depends on the checks and the tolerance, so it is renewed here, after m_state,
    // which it reads.
    if (!m_whyNot->text().trimmed().isEmpty())
        answerWhyNot();

    m_updating = true;
    {
        const QSignalBlocker quiet(CheckHechos);
        for (int i = 0; i < CheckHechos->count(); ++i) {
            QListWidgetItem *item = CheckHechos->item(i);
            // The glyphs remaining now that also show this item: what would be left if it were
            // checked too, when no mismatch is allowed.
            const int count = m_index->countShowing(m_remainingGlyphs, m_featuresOfText.value(item->text()));
            item->setData(CountRole, count);
            item->setData(Qt::AccessibleDescriptionRole,
                          Identify::countText(count, m_remainingCount, language));
        }
        if (featureOrder() == FeatureOrder::MostInformative)
            sortUnchecked();
    }
    m_updating = false;
    CheckHechos->viewport()->update();
    updateStrip();
}

Remaining TFRM_Busqueda::remainingNow() const
{
    // No mismatch allowed: the candidates of the initial facts that show every further one, as Search
    // finds them. Otherwise every glyph, counted over the initial and further facts together.
    // The same counting once the initial facts were taken with mismatches: their candidates hold glyphs
    // that lack some of them.
    const int tolerance = m_tolerance->value();
    // With 3 initial facts, 2 further ones and a tolerance of 1, all glyphs are measured against 5
    // items, and one that lacks any single item is within. With both tolerances 0, only the
    // candidates are measured, against the 2 further items.
    const bool overAll = countsOverAll();
    QList<QList<qint32>> items = overAll ? m_initialItems : QList<QList<qint32>>{};
    // The order does not matter here, but a text taken twice would count as two lacks for one
    // missing fact.
    for (const QString &text : checkedTexts(std::nullopt, true))
        items.append(m_featuresOfText.value(text));
    return m_index->remaining(overAll ? m_index->all() : m_candidates, items, tolerance);
}

bool TFRM_Busqueda::countsOverAll() const
{
    // Either tolerance is enough: this window's own, or the one the initial facts were taken with.
    return m_tolerance->value() > 0 || Hechos_Ini->tolerance() > 0;
}

void TFRM_Busqueda::answerWhyNot()
{
    const Language language = messageLanguage();
    const QString number = m_whyNot->text().trimmed();
    // An empty box or a missing index clears the old answer, so that none stays on screen for a
    // number no longer asked.
    if (number.isEmpty() || !m_index) {
        showWhyNot(QString());
        return;
    }
    // The first glyph with the number in the Thompson order: of equal numbers, the first stored.
    std::optional<qint32> glyph;
    // The number is bound as a parameter and not written into the SQL. When no row comes back,
    // glyph stays without a value, and that is the test for an unknown number.
    DM1->DTB_DICCIONARIO.read(
        QStringLiteral("SELECT Id_glifo FROM t_glifos WHERE Th_num = ? ORDER BY rowid LIMIT 1"), {number},
        [&glyph](const QSqlQuery &row) { glyph = row.value(0).toInt(); });
    if (!glyph) {
        showWhyNot(IdentifyMessages::NoSuchNumber.text(language).arg(number));
        return;
    }
    // Tested against the state of the last count, so the answer agrees with the note and the
    // strip.
    if (m_index->contains(m_state.within, *glyph)) {
        showWhyNot(IdentifyMessages::IsCandidate.text(language).arg(number));
        return;
    }
    QStringList lacks;
    QStringList shows;
    const QStringList initial = Hechos_Ini->checkedFacts();
    // Fact and item with the same index belong together; the loop stops at the shorter list. Each
    // fact goes to one of the two lists, in the order it was checked against.
    for (qsizetype i = 0; i < initial.size() && i < m_initialItems.size(); ++i)
        (m_index->shows(*glyph, m_initialItems.at(i)) ? shows : lacks).append(initial.at(i));
    for (const QString &text : checkedTexts(std::nullopt, true))
        (m_index->shows(*glyph, m_featuresOfText.value(text)) ? shows : lacks).append(text);
    showWhyNot(Identify::whyNotText(number, lacks, shows, language));
}

void TFRM_Busqueda::showWhyNot(const QString &answer)
{
    m_whyNotAnswer->setText(answer);
    // Hidden when empty, so that the label takes no room below the list.
    m_whyNotAnswer->setVisible(!answer.isEmpty());
}

// With five rows, row 1 checked and row 3 pinned, the contents of rows 0, 2 and 4 are sorted among
// themselves and put back into 0, 2 and 4.
void TFRM_Busqueda::sortUnchecked()
{
    // The checked items and the one toggled last stay in their rows; the others fill the rows left.
    QList<int> rows;
    QList<ItemContent> contents;
    for (int i = 0; i < CheckHechos->count(); ++i) {
        const QListWidgetItem *item = CheckHechos->item(i);
        if (item->checkState() == Qt::Checked || i == m_pinnedRow)
            continue;
        rows.append(i);
        contents.append(ItemContent::of(item));
    }
    sortContents(contents, FeatureOrder::MostInformative, m_remainingCount);
    for (int i = 0; i < int(rows.size()); ++i)
        contents.at(i).into(CheckHechos->item(rows.at(i)));
}

// Moves checked items as well, unlike sortUnchecked. It runs when the user chooses an order, or at
// the start while nothing is checked.
void TFRM_Busqueda::sortAll()
{
    m_updating = true;
    {
        const QSignalBlocker quiet(CheckHechos);
        QList<ItemContent> contents;
        for (int i = 0; i < CheckHechos->count(); ++i)
            contents.append(ItemContent::of(CheckHechos->item(i)));
        sortContents(contents, featureOrder(), m_remainingCount);
        for (int i = 0; i < int(contents.size()); ++i)
            contents.at(i).into(CheckHechos->item(i));
    }
    m_updating = false;
    // After a full sort the remembered row holds another item, so it no longer pins anything.
    m_pinnedRow = -1;
    CheckHechos->viewport()->update();
}

void TFRM_Busqueda::chooseOrder(FeatureOrder order)
{
    UserSettings::setValue(kOrderSetting, order == FeatureOrder::MostInformative
                                              ? QStringLiteral("informative")
                                              : QStringLiteral("rarest"));
    // Reads the order from the combo box, which already shows the new choice when its signal
    // arrives.
    sortAll();
}

void TFRM_Busqueda::foldStrip(bool unfolded)
{
    m_showGlyphs->setArrowType(unfolded ? Qt::LeftArrow : Qt::RightArrow);
    // Asked relative to this window, because the window itself may still be hidden during
    // FormShow. When the strip is already as wanted, returning here keeps the width from growing a
    // second time.
    if (m_strip->isVisibleTo(this) == unfolded)
        return;
    // The window grows by the strip, and gives the room back when it is folded.
    const int room = m_strip->minimumWidth() + 6;
    m_strip->setVisible(unfolded);
    // The 6 added to the strip's width is the spacing of the body layout. Folding stops at the
    // window's minimum width.
    resize(unfolded ? width() + room : std::max(minimumWidth(), width() - room), height());
    if (unfolded) {
        m_pictures->prepare(*DM1, m_host.identificationOrder());
        updateStrip();
    }
}

void TFRM_Busqueda::updateStrip()
{
    if (!m_strip->isVisibleTo(this))
        return;
    const Language language = messageLanguage();
    // Both the index and the order of the pictures are needed. Whichever comes last leads back
    // here, by updateGuide or by the pictures' signal, and replaces the note.
    if (!m_index || !m_pictures->orderReady()) {
        m_strip->showNote(PreparingPicturesText.text(language));
        return;
    }
    // Those showing the most checked features first; the nearest ones when none is within the tolerance.
    QList<int> levels;
    // A level is the number of facts lacking: tolerance 1 gives levels 0 and 1, and a glyph of
    // level 0 shows them all.
    for (int j = 0; j <= m_state.tolerance && j < int(m_state.byLacking.size()); ++j)
        levels.append(j);
    if (m_state.nearest >= 0)
        levels = {m_state.nearest};
    QList<StripGlyph> first;
    int shown = 0;
    for (const int j : std::as_const(levels)) {
        const GlyphSet &glyphs = m_state.byLacking.at(j);
        shown += glyphs.size();
        const int room = m_strip->capacity() - int(first.size());
        // Goes on instead of stopping, since the glyphs of the later levels still count in shown.
        // With room for 10 and levels of 6 and 9 glyphs, 6 and 4 are drawn and the note says 5
        // more.
        if (room <= 0)
            continue;
        for (StripGlyph glyph : m_pictures->firstOf(*m_index, glyphs, room)) {
            glyph.lacking = j;
            first.append(glyph);
        }
    }
    const int more = shown - int(first.size());
    m_strip->showGlyphs(first, more, AndMoreText.text(language).arg(Identify::numberText(more, language)),
                        IdentifyMessages::Lacks.text(language));
}

// Search takes one of three ways: over the index when mismatches are allowed, by listing the
// initial candidates when no further fact is checked, or by narrowing them through the database.
// Each puts its list on the host and closes the window, or says that nothing fits.
void TFRM_Busqueda::BitBtn1Click()
{
    const QList<FeatureFrequency> frequencies = Identify::featureFrequencies(*DM1);
    // By rank, so the facts text reads the same in whichever order the list is shown.
    const QStringList further = checkedTexts(FeatureOrder::RarestFirst);
    const QList<QList<qint32>> items = Identify::furtherItems(frequencies, further);
    QList<qint32> features;
    for (const QList<qint32> &item : items)
        features.append(item);
    const QString furtherFacts = Identify::factsText(further);
    const QList<qint32> candidates = idsOf(Hechos_Ini->Edit1);
    const qint32 set = idOf(Hechos_Ini->Edit2);

    if (countsOverAll() && m_index) {
        // Mismatches allowed: the glyphs lacking at most that many of all the checked facts, counted over the
        // index, those lacking fewer listed first.
        const Remaining remaining = remainingNow();
        QList<qint32> listed;
        QList<QList<qint32>> lacking;
        // With groups of 4, 3 and 0 glyphs at tolerance 2, listed holds 7 glyphs, the 4 complete
        // ones first. lacking leaves out level 0, so it holds the 3 and an empty list, and its
        // place 0 means one fact lacking.
        for (int j = 0; j <= remaining.tolerance && j < int(remaining.byLacking.size()); ++j) {
            const QList<qint32> glyphs = m_index->glyphsOf(remaining.byLacking.at(j));
            listed.append(glyphs);
            if (j > 0)
                lacking.append(glyphs);
        }
        if (listed.isEmpty()) {
            // With further facts checked the window then closes, as it does after the exact
            // search; without them it stays for another try.
            showMessage(IdentifyMessages::NotConsistent);
            if (!items.isEmpty())
                close();
            return;
        }
        listOnHost(listed, furtherFacts, lacking, remaining.tolerance);
        close();
        return;
    }

    if (items.isEmpty()) {
        // The query only tells whether anything is consistent with the set; what gets listed is
        // the candidates as they came.
        if (Identify::runNarrowing(*DM1, candidates, set, {}).isEmpty()) {
            showMessage(IdentifyMessages::NotConsistent);
            return; // the user may check features and search again
        }
        listOnHost(candidates, furtherFacts);
        close();
        return;
    }

    // The query takes all feature numbers in one flat list. narrow then goes by item, since one
    // checked text can stand for several numbers.
    const QList<qint32> narrowed =
        Identify::narrow(Identify::runNarrowing(*DM1, candidates, set, features), items);
    if (narrowed.isEmpty()) {
        showMessage(IdentifyMessages::NotConsistent);
        close();
        return;
    }
    listOnHost(narrowed, furtherFacts);
    close();
}

void TFRM_Busqueda::listOnHost(const QList<qint32> &glyphs, const QString &furtherFacts,
                               const QList<QList<qint32>> &lacking, int tolerance)
{
    {
        // The wait cursor lasts to the end of this block and is gone before the host shows the
        // result.
        const Dialogs::WaitCursor wait = dialogs().wait();
        Identify::listCandidates(*DM1, glyphs, m_host.identificationOrder(), lacking);
    }
    // The initial facts in RichEdit1 come first, with the further ones added behind them.
    m_host.showIdentificationText(RichEdit1->toPlainText() + furtherFacts);
    m_host.showIdentificationListed(Identify::listedGlyphCount(*DM1, glyphs), tolerance);
    // Cleared only after its text was handed over, so the next search does not start with the
    // facts of this one.
    RichEdit1->clear();
}
