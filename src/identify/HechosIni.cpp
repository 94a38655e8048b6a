/*
 * Lets the user check the features an unknown glyph shows and starts the search with them. Showing
 * the window fills the checklist and has the set's index prepared; each check or change of
 * tolerance then recounts the glyphs that remain, once that index is ready. The button searches
 * from the checked texts, leaves the candidates and the set number in the two edits and opens the
 * search window modally. DM1 and FRM_Busqueda must exist before this window is shown.
 */
#include "HechosIni.h"

#include "Busqueda.h"
#include "Dialogs.h"
#include "Dm.h"
#include "FeatureCounts.h"
#include "FeatureIndex.h"
#include "Guard.h"
#include "GuideWidgets.h"
#include "Identification.h"
#include "IdentificationHost.h"
#include "IdentifyMessages.h"
#include "Schema.h"
#include "ShownText.h"
#include "StockIcon.h"
#include "TextToggles.h"

#include <QSignalBlocker>
#include <QStyle>
#include <QTextEdit>

#include <limits>

THechos_Ini *Hechos_Ini = nullptr;

THechos_Ini::THechos_Ini(IdentificationHost &host, QWidget *parent) : FormDialog(parent), m_host(host)
{
    // The hidden boxes carry lists of any length; a line edit would cut them at 32767 characters.
    Edit1->setMaxLength(std::numeric_limits<int>::max());
    Edit2->setMaxLength(std::numeric_limits<int>::max());

    BitBtn1->setIcon(stockIcon(QStyle::SP_DialogApplyButton));
    toggleOnTextClick(CheckHec);
    CheckHec->setItemDelegate(new ShownTextDelegate(
        Schema::column(QStringLiteral("t_attributes"), QStringLiteral("Attribute")).width, CheckHec));
    m_tolerance = new ToleranceChoice(this);
    m_remaining = new RemainingNote(this);
    windowLayout->addWidget(m_tolerance);
    windowLayout->addWidget(m_remaining);
    connect(m_tolerance, &ToleranceChoice::changed, this,
            [this] { runGuarded([this] { showRemaining(); }); });
    connect(CheckHec, &QListWidget::itemChanged, this, [this] { runGuarded([this] { showRemaining(); }); });
    // A button of the kind All: the window ends once the click is handled, whatever the handler did.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        runGuarded([this] { BitBtn1Click(); });
        accept();
    });
}

QStringList THechos_Ini::checkedFacts() const
{
    QStringList texts;
    for (int i = 0; i < CheckHec->count(); ++i) {
        const QListWidgetItem *item = CheckHec->item(i);
        if (item->checkState() == Qt::Checked)
            texts.append(item->text());
    }
    return texts;
}

void THechos_Ini::FormShow()
{
    // The window can be shown again while an earlier build is still running; its connection would
    // otherwise fire beside the new one.
    disconnect(m_waitingForIndex);
    // Stays empty when the set is not found, and showRemaining() then does nothing.
    m_set.reset();
    CheckHec->clear();
    m_remaining->clear();
    m_tolerance->reset(0); // a choice for one identification
    m_tolerance->setEnabled(false);
    Label1->setText(QStringLiteral("Select the attribute"));
    const std::optional<FeatureSetRow> found = DM1->findFeatureSet(m_host.identificationSetName());
    if (!found) {
        showMessage(IdentifyMessages::SetNotLocated);
        return;
    }
    m_set = found->id;
    // Read while the user checks the facts, unless it is ready.
    FeatureIndexBuild &build = FeatureIndexBuild::prepare(*DM1, found->id);
    FRM_Busqueda->prepareStrip();
    {
        // Setting the flags and the check state emits itemChanged, which would recount the glyphs
        // for each feature added. One call at the end of the function does it once.
        const QSignalBlocker quiet(CheckHec);
        for (const FeatureRow &feature : DM1->featuresOfSet(found->id)) {
            auto *item = new QListWidgetItem(feature.text, CheckHec);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    // The first row becomes current for the keyboard without being selected.
    if (CheckHec->count() > 0)
        CheckHec->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    if (build.preparing())
        m_waitingForIndex =
            connect(&build, &FeatureIndexBuild::preparingChanged, this, [this](bool preparing) {
                if (!preparing)
                    runGuarded([this] {
                        // Read here when the background could not read it; a fault then shows as any other.
                        if (m_set && !FeatureIndex::ready(*DM1, *m_set))
                            FeatureIndex::of(*DM1, *m_set);
                        showRemaining();
                    });
            });
    // Shows the count at once when the index is ready, or else the text that it is being prepared,
    // until the connection above calls again.
    showRemaining();
}

void THechos_Ini::showRemaining()
{
    if (!m_set)
        return;
    const Language language = messageLanguage();
    const std::shared_ptr<const FeatureIndex> index = FeatureIndex::ready(*DM1, *m_set);
    // Mismatches are counted over the index: allowed once it is ready.
    m_tolerance->setEnabled(bool(index));
    if (!index) {
        m_remaining->setText(IdentifyMessages::PreparingFeatures.text(language));
        return;
    }
    const QStringList checked = checkedFacts();
    // Each count starts from all glyphs rather than from the last result, so unchecking a feature
    // brings glyphs back.
    const Remaining remaining =
        index->remaining(index->all(), Identify::initialItems(index->features(), checked), tolerance());
    // A negative nearest means that no such group exists, and 0 is passed instead of reading the
    // list at that place. With nearest 2 and five glyphs in byLacking at 2, the note receives 5
    // and 2.
    m_remaining->setText(Identify::remainingNote(
        remaining.within.size(), index->glyphTotal(), remaining.tolerance, !checked.isEmpty(),
        remaining.nearest < 0 ? 0 : remaining.byLacking.at(remaining.nearest).size(), remaining.nearest,
        language));
}

int THechos_Ini::tolerance() const
{
    return m_tolerance->value();
}

void THechos_Ini::BitBtn1Click()
{
    const QStringList checked = checkedFacts();
    const QString facts = Identify::factsText(checked);
    if (checked.isEmpty()) {
        showMessage(IdentifyMessages::SelectAnyItem);
        return;
    }
    // Asks the host for its set again instead of using m_set, so the search follows the set named
    // at the moment of the click.
    const std::optional<FeatureSetRow> found = DM1->findFeatureSet(m_host.identificationSetName());
    if (!found) {
        showMessage(IdentifyMessages::SetNotLocated);
        return;
    }
    const qint32 set = found->id;

    Identify::Generated generated;
    {
        // The wait cursor lasts to the end of this block, so the message and the search window
        // below come after it.
        const Dialogs::WaitCursor wait = dialogs().wait();
        const std::shared_ptr<const FeatureIndex> index = FeatureIndex::ready(*DM1, set);
        // The index is needed only to allow for missing features. With a tolerance of 0, or no
        // index ready, the search runs over the feature counts and takes no tolerance.
        if (tolerance() > 0 && index)
            generated = Identify::generateWithin(*index, checked, tolerance());
        else
            generated = Identify::generate(*Identify::featureCounts(*DM1, set), checked);
        if (!generated.candidates.isEmpty()) {
            // Filled before the search window opens. Without candidates both edits keep what they
            // held.
            Edit1->setText(Identify::idList(generated.candidates));
            Edit2->setText(QString::number(set));
            Identify::openFeatureFrequency(*DM1, generated.frequencies, set);
        }
    }
    if (generated.candidates.isEmpty()) {
        showMessage(IdentifyMessages::NotConsistent);
        return;
    }
    FRM_Busqueda->RichEdit1->setPlainText(facts);
    dialogs().showModal(*FRM_Busqueda);
    // Reached once the search window's modal call returns; the button's handler then calls
    // accept() as well.
    close();
}
