#pragma once

#include "FeatureIndex.h"
#include "FormDialog.h"
#include "ui_Busqueda.h"

#include <QHash>

#include <memory>
#include <optional>

class CandidatePictures;
class GlyphStrip;
class IdentificationHost;
class QComboBox;
class QLabel;
class QToolButton;
class QLineEdit;
class RemainingNote;
class ToleranceChoice;

// Narrows the candidates of an identification by further features. Beside the list it says how many
// glyphs remain, how many of them show each offered feature, and shows their pictures.
class TFRM_Busqueda : public FormDialog<Ui::TFRM_Busqueda>
{
    Q_OBJECT
public:
    // How the offered features are ordered: the frequency result's order, or by the information checking
    // each would give among the glyphs that remain.
    enum class FeatureOrder { RarestFirst, MostInformative };

    // The host is the window the identification is opened from; it outlives this window.
    explicit TFRM_Busqueda(IdentificationHost &host, QWidget *parent = nullptr);
    ~TFRM_Busqueda() override;

    void FormShow() override;
    void BitBtn1Click();

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Starts reading what the strip of pictures shows, when it is unfolded, before the window is shown.
    void prepareStrip();

    FeatureOrder featureOrder() const;
    QComboBox *orderChoice() const { return m_orderChoice; }
    QToolButton *showGlyphsButton() const { return m_showGlyphs; }
    RemainingNote *remainingNote() const { return m_remaining; }
    ToleranceChoice *toleranceChoice() const { return m_tolerance; }
    QLineEdit *whyNotBox() const { return m_whyNot; }
    QLabel *whyNotAnswer() const { return m_whyNotAnswer; }
    GlyphStrip *strip() const { return m_strip; }
    CandidatePictures &pictures() const { return *m_pictures; }

private:
    // Makes the glyphs the glyph list and shows the features used on the host; lacking[j] are the glyphs
    // lacking j + 1 checked features, listed after the others.
    void listOnHost(const QList<qint32> &glyphs, const QString &furtherFacts,
                    const QList<QList<qint32>> &lacking = {}, int tolerance = 0);
    // The glyphs still in the running as the window stands.
    Remaining remainingNow() const;
    // Says why the glyph whose number is in the box is not a candidate.
    void answerWhyNot();
    void showWhyNot(const QString &answer);
    // The texts of the checked items, in the order of the list as shown, or of the rarest first.
    QStringList checkedTexts(std::optional<FeatureOrder> order = std::nullopt,
                             bool eachTextOnce = false) const;
    // Whether the glyphs are counted over the whole dictionary with every checked fact, as with mismatches
    // allowed, rather than over the initial facts' candidates.
    bool countsOverAll() const;

    void showTexts();
    void indexReady();
    // Counts the glyphs that remain and each offered feature among them; reorders the unchecked items when
    // the order is the most informative; shows the pictures.
    void updateGuide();
    // Puts every item in the order chosen, checked ones too.
    void sortAll();
    void sortUnchecked();
    void chooseOrder(FeatureOrder order);
    void foldStrip(bool unfolded);
    void updateStrip();

    IdentificationHost &m_host;
    QLabel *m_orderLabel;
    QComboBox *m_orderChoice;
    QToolButton *m_showGlyphs;
    RemainingNote *m_remaining;
    ToleranceChoice *m_tolerance;
    QLabel *m_whyNotLabel;
    QLineEdit *m_whyNot;
    QLabel *m_whyNotAnswer;
    GlyphStrip *m_strip;
    std::unique_ptr<CandidatePictures> m_pictures;

    std::shared_ptr<const FeatureIndex> m_index;
    QMetaObject::Connection m_waitingForIndex;
    qint32 m_set = 0;
    GlyphSet m_candidates;
    QList<QList<qint32>> m_initialItems;
    Remaining m_state;
    GlyphSet m_remainingGlyphs;
    int m_remainingCount = 0;
    QHash<QString, QList<qint32>> m_featuresOfText;
    int m_pinnedRow = -1; // the item toggled last stays where it is
    bool m_updating = false;
};

extern TFRM_Busqueda *FRM_Busqueda;
