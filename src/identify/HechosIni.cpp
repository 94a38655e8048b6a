#include "HechosIni.h"

#include "Busqueda.h"
#include "Dialogs.h"
#include "Dm.h"
#include "FeatureCounts.h"
#include "FeatureIndex.h"
#include "Guard.h"
#include "Identification.h"
#include "IdentificationHost.h"
#include "IdentifyMessages.h"
#include "StockIcon.h"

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
    CheckHec->clear();
    Label1->setText(QStringLiteral("Select the attribute"));
    const std::optional<FeatureSetRow> found = DM1->findFeatureSet(m_host.identificationSetName());
    if (!found) {
        showMessage(IdentifyMessages::SetNotLocated);
        return;
    }
    // Read while the user checks the facts, unless it is ready.
    FeatureIndexBuild::prepare(*DM1, found->id);
    for (const FeatureRow &feature : DM1->featuresOfSet(found->id)) {
        auto *item = new QListWidgetItem(feature.text, CheckHec);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    if (CheckHec->count() > 0)
        CheckHec->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void THechos_Ini::BitBtn1Click()
{
    const QStringList checked = checkedFacts();
    const QString facts = Identify::factsText(checked);
    if (checked.isEmpty()) {
        showMessage(IdentifyMessages::SelectAnyItem);
        return;
    }
    const std::optional<FeatureSetRow> found = DM1->findFeatureSet(m_host.identificationSetName());
    if (!found) {
        showMessage(IdentifyMessages::SetNotLocated);
        return;
    }
    const qint32 set = found->id;

    QList<qint32> candidates;
    {
        const Dialogs::WaitCursor wait = dialogs().wait();
        const std::shared_ptr<const FeatureCounts> counts = Identify::featureCounts(*DM1, set);
        const QList<qint32> numbers = Identify::matchFeatureNumbers(counts->features(), checked);
        // One item per checked text; a text left unmatched is shown by no glyph.
        QList<QList<qint32>> items;
        for (qsizetype i = 0; i < checked.size(); ++i)
            items.append(i < numbers.size() ? QList<qint32>{numbers.at(i)} : QList<qint32>{});
        candidates = counts->glyphsShowingAll(items);
        if (!candidates.isEmpty()) {
            Edit1->setText(Identify::idList(candidates));
            Edit2->setText(QString::number(set));
            Identify::openFeatureFrequency(*DM1, counts->frequencies(candidates), set);
        }
    }
    if (candidates.isEmpty()) {
        showMessage(IdentifyMessages::NotConsistent);
        return;
    }
    FRM_Busqueda->RichEdit1->setPlainText(facts);
    dialogs().showModal(*FRM_Busqueda);
    close();
}
