#pragma once

#include <QObject>

#include <optional>

class FeatureSetEditDialog;
class FeatureSetNameDialog;
class QPushButton;
class TFR_principal;
enum class Language;
struct FeatureSetRow;

// The commands of the Features page that change a stored feature set, beside "New set": its features
// edited, the set renamed or deleted. Afterwards the page shows the set as stored, and the identification's
// index of it is read again.
class FeatureSetCommands : public QObject
{
    Q_OBJECT
public:
    explicit FeatureSetCommands(TFR_principal &window);

    // The texts in the language chosen.
    void showLanguage(Language language);

    void editSet();
    void renameSet();
    void deleteSet();

    FeatureSetEditDialog *editDialog() const { return m_edit; }
    FeatureSetNameDialog *nameDialog() const { return m_name; }

private:
    // The set CB1's text finds; none after saying so.
    std::optional<FeatureSetRow> chosenSet();
    // The set the identification's label finds.
    std::optional<FeatureSetRow> identificationSet();
    // The page after the chosen set went: no set chosen, nothing listed, the identification on the set
    // start-up uses when it was on this one.
    void forgetSet(const FeatureSetRow &set, bool identificationOnIt);
    // The identification's index is read again, in the background.
    void prepareIdentification();

    TFR_principal &m_window;
    QPushButton *m_editButton;
    QPushButton *m_renameButton;
    QPushButton *m_deleteButton;
    FeatureSetEditDialog *m_edit;
    FeatureSetNameDialog *m_name;
};
