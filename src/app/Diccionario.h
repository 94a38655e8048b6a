#pragma once

class MainWindowAid;

#include <optional>

#include "Dialogs.h"
#include "FeatureSetHost.h"
#include "IdentificationHost.h"
#include "Message.h"
#include "ui_Diccionario.h"

#include <QMainWindow>

enum class FilterMode;
enum class GlyphOrder;
class TDM1;

// The main window: the glyph list beside the current glyph's picture, the lookup, features and
// identification pages, and the picture gallery. It is the host of the other windows and the source of
// the language of the messages.
class TFR_principal : public QMainWindow,
                      public Ui::TFR_principal,
                      public FeatureSetHost,
                      public IdentificationHost,
                      public MessageLanguage
{
    Q_OBJECT
public:
    explicit TFR_principal(QWidget *parent = nullptr);

    // The data-aware controls take their data sources from the data module once it exists.
    void linkDataModule(TDM1 &dm);

    // The choices of the moment, by item of their radio groups.
    Language language() const override;
    GlyphOrder glyphOrder() const;
    FilterMode filterMode() const;
    // Shows a bilingual message in the language of the moment.
    void showMessage(const Message &message);
    // Asks a Yes, No or Cancel question with the question icon.
    Dialogs::Answer askMessage(const Message &message);

    void FormShow();
    void FormClose();
    void BTN_SEARCHClick(QObject *sender);
    void RG_SEARCHClick();
    void ED_QSChange();
    void RG_LANGUAGEClick();
    void CB1Change();
    void Button1Click();
    void Button2Click();
    void BitBtn3Click();
    void BitBtn2Click();
    void BitBtn1Click();
    void BitBtn4Click();
    void DBGrid1DblClick();
    void BitBtn5Click();
    void BitBtn6Click();
    void StoreGlyphFeatures(qint32 glyph, const QString &name);
    // What the data module's before- and after-move events of the glyph list do on this window.
    void glyphListBeforeScroll();
    void glyphListAfterScroll();

    // What the new feature set dialogs and the identification windows read and write on this window.
    void appendFeatureSetName(const QString &name) override;
    QString identificationSetName() const override;
    GlyphOrder identificationOrder() const override;
    void showIdentificationText(const QString &text) override;
    void showIdentificationListed(int glyphs, int tolerance) override;
    void showGlyphDetail(qint32 glyph) override;

signals:
    // The start sequence of the first showing has run to its end, or to an error that ended it.
    void startSequenceFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    void connectHandlers();
    void applyLanguageRow(int row, Language language);

    // Runs the glyph feature query for the glyph and the set and shows its features in LB2.
    void showGlyphFeatures(qint32 glyph, qint32 featureSet);
    // Appends to LB1 the features of the set, in the order of t_attributes.
    void listFeaturesOfSet(qint32 featureSet);

    bool m_started = false;
    // Set while choosing a feature set moves the list: pending edits belong to the set Label3 names.
    bool m_choosingSet = false;
    // Set while the feature set box ends an edit, which it reports as a pick.
    bool m_cb1EditingEnds = false;
    // Set while a quick search waits for the glyph list to be copied, which it then searches.
    bool m_quickSearchWaiting = false;
    QLabel *m_listedLine = nullptr;
    MainWindowAid *m_aid = nullptr;
    std::optional<std::pair<int, int>> m_listed; // glyphs the last identification listed, its tolerance
};

extern TFR_principal *FR_principal;
// 1 after ">>" or "<<" changed the current glyph's features on screen, until they are stored or dropped.
extern int FeaturesModified;
