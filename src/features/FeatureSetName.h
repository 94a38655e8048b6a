#pragma once

#include "Dm.h"
#include "FormDialog.h"
#include "ui_FeatureSetName.h"

// Takes a new name for a feature set and stores it, refusing a name the lookup by name would confuse.
class FeatureSetNameDialog : public FormDialog<Ui::FeatureSetNameDialog>
{
    Q_OBJECT
public:
    explicit FeatureSetNameDialog(QWidget *parent = nullptr);

    // The set the next showing renames.
    void setFeatureSet(const FeatureSetRow &set) { m_set = set; }

    void FormShow() override;
    // OK: stores the name typed; a refused one is said and the dialog stays open.
    void accept() override;

    // After OK: the name stored; empty when nothing was.
    const QString &storedName() const { return m_stored; }

private:
    // Says why the name is refused; false when it is not.
    bool refused(const SetNameCheck &check, const QString &name);

    FeatureSetRow m_set;
    QString m_stored;
};
