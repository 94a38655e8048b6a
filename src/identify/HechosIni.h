#pragma once

#include "FormDialog.h"
#include "ui_HechosIni.h"

#include <optional>

class IdentificationHost;
class RemainingNote;
class ToleranceChoice;

// The initial facts of an identification: the features an unknown glyph shows.
class THechos_Ini : public FormDialog<Ui::THechos_Ini>
{
    Q_OBJECT
public:
    // The host is the window the identification is opened from; it outlives this window.
    explicit THechos_Ini(IdentificationHost &host, QWidget *parent = nullptr);

    void FormShow() override;
    void BitBtn1Click();

    // The texts of the checked items of CheckHec, in list order.
    QStringList checkedFacts() const;

    RemainingNote *remainingNote() const { return m_remaining; }
    ToleranceChoice *toleranceChoice() const { return m_tolerance; }
    // How many checked features a candidate may lack.
    int tolerance() const;

private:
    // How many glyphs show every checked fact, once the set's feature index is ready.
    void showRemaining();

    IdentificationHost &m_host;
    RemainingNote *m_remaining;
    ToleranceChoice *m_tolerance;
    std::optional<qint32> m_set;
    QMetaObject::Connection m_waitingForIndex;
};

extern THechos_Ini *Hechos_Ini;
