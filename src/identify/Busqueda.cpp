#include "Busqueda.h"

#include "DatabaseError.h"
#include "Dialogs.h"
#include "Dm.h"
#include "FeatureIndex.h"
#include "Guard.h"
#include "HechosIni.h"
#include "Identification.h"
#include "IdentificationHost.h"
#include "IdentifyMessages.h"
#include "StockIcon.h"

#include <QLineEdit>
#include <QStyle>

TFRM_Busqueda *FRM_Busqueda = nullptr;

namespace {

QList<qint32> idsOf(const QLineEdit *edit)
{
    const std::optional<QList<qint32>> ids = Identify::parseIdList(edit->text());
    if (!ids)
        throw ProgramError(QStringLiteral("\"%1\" is no list of glyph numbers").arg(edit->text()));
    return *ids;
}

qint32 idOf(const QLineEdit *edit)
{
    const std::optional<QList<qint32>> ids = Identify::parseIdList(edit->text());
    if (!ids || ids->size() != 1)
        throw ProgramError(QStringLiteral("\"%1\" is no feature set number").arg(edit->text()));
    return ids->first();
}

} // namespace

TFRM_Busqueda::TFRM_Busqueda(IdentificationHost &host, QWidget *parent) : FormDialog(parent), m_host(host)
{
    BitBtn1->setIcon(stockIcon(QStyle::SP_DialogHelpButton));
    // A button of the kind Help carries no result: the window stays unless Search closes it.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn1Click(); }); });
}

void TFRM_Busqueda::FormShow()
{
    CheckHechos->clear();
    QStringList texts;
    for (const FeatureFrequency &row : Identify::featureFrequencies(*DM1))
        texts.append(row.text);
    for (const QString &text : Identify::offeredFeatures(texts, Hechos_Ini->checkedFacts())) {
        auto *item = new QListWidgetItem(text, CheckHechos);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    if (CheckHechos->count() > 0)
        CheckHechos->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void TFRM_Busqueda::BitBtn1Click()
{
    const QList<FeatureFrequency> frequencies = Identify::featureFrequencies(*DM1);
    QStringList further;
    QList<QList<qint32>> items; // per checked item, the features of the frequency result with its text
    QList<qint32> features;
    for (int i = 0; i < CheckHechos->count(); ++i) {
        const QListWidgetItem *item = CheckHechos->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        further.append(item->text());
        QList<qint32> numbers;
        for (const FeatureFrequency &row : frequencies) {
            if (row.text == item->text())
                numbers.append(row.number);
        }
        features.append(numbers);
        items.append(numbers);
    }
    const QString furtherFacts = Identify::factsText(further);
    const QList<qint32> candidates = idsOf(Hechos_Ini->Edit1);
    const qint32 set = idOf(Hechos_Ini->Edit2);

    if (items.isEmpty()) {
        if (Identify::runNarrowing(*DM1, candidates, set, {}).isEmpty()) {
            showMessage(IdentifyMessages::NotConsistent);
            return; // the user may check features and search again
        }
        listOnHost(candidates, furtherFacts);
        close();
        return;
    }

    const QList<Occurrence> rows = Identify::runNarrowing(*DM1, candidates, set, features);
    const QList<qint32> narrowed = FeatureIndex(rows, {}).glyphsShowingAll(items);
    if (narrowed.isEmpty()) {
        showMessage(IdentifyMessages::NotConsistent);
        close();
        return;
    }
    listOnHost(narrowed, furtherFacts);
    close();
}

void TFRM_Busqueda::listOnHost(const QList<qint32> &glyphs, const QString &furtherFacts)
{
    {
        const Dialogs::WaitCursor wait = dialogs().wait();
        Identify::listCandidates(*DM1, glyphs, m_host.identificationOrder());
    }
    m_host.showIdentificationText(RichEdit1->toPlainText() + furtherFacts);
    RichEdit1->clear();
}
