#pragma once

#include "FeatureSetEditor.h"
#include "FormDialog.h"
#include "ui_FeatureSetEdit.h"

#include <functional>
#include <memory>
#include <optional>

class BackgroundRead;

// Edits the features of one set: each listed with the glyphs that show it, added at the end, renamed,
// moved and removed on screen, and stored all together on OK, or not at all.
class FeatureSetEditDialog : public FormDialog<Ui::FeatureSetEditDialog>
{
    Q_OBJECT
public:
    explicit FeatureSetEditDialog(QWidget *parent = nullptr);
    ~FeatureSetEditDialog() override;

    // The set the next showing edits.
    void setFeatureSet(qint32 featureSet, const QString &name);
    // Runs on OK before the edit is stored: what else is pending on the set goes first.
    void setBeforeStore(std::function<void()> beforeStore) { m_beforeStore = std::move(beforeStore); }

    void FormShow() override;
    void addClick();
    void renameClick();
    void moveUpClick();
    void moveDownClick();
    void removeClick();
    // OK: stores the edit; after a failure the dialog stays open with the edit on screen.
    void accept() override;
    // Cancel, Escape and the close box: changes are thrown away only when the user says so.
    void reject() override;

    const FeatureSetEditor &editor() const { return m_editor; }
    // After OK: the set's features as stored; none when nothing was stored.
    const std::optional<QList<FeatureRow>> &stored() const { return m_stored; }
    // After OK: another program had deleted the set meanwhile, and nothing was stored.
    bool setGone() const { return m_setGone; }
    // Whether the glyph counts have been read.
    bool countsKnown() const { return m_countsKnown; }

private:
    void showTexts();
    void showFeatures(int current);
    void startCounting();
    void countsArrived(int outcome);
    // The selected row, or -1 after saying that none is.
    int selectedRow();
    void refuse(FeatureSetEditor::Refusal refusal, const QString &text);

    qint32 m_set = 0;
    QString m_name;
    FeatureSetEditor m_editor;
    std::function<void()> m_beforeStore;
    std::optional<QList<FeatureRow>> m_stored;
    bool m_setGone = false;
    struct Counting;
    std::shared_ptr<Counting> m_counting;
    std::unique_ptr<BackgroundRead> m_read;
    QHash<qint32, int> m_counts;
    bool m_countsKnown = false;
};
