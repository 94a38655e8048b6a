#pragma once

#include "ui_Attributes.h"

#include <QDialog>

#include <functional>

struct Message;

// What the dialogs of a new feature set reach on the main window, which installs it before showing them.
struct FeatureSetHost
{
    // Adds a stored feature set's name to the main window's list of feature sets.
    std::function<void(const QString &)> appendFeatureSetName;
};

// Names a new feature set and stores it, then takes its features in the feature list dialog.
class TFRM_attributes : public QDialog, public Ui::TFRM_attributes
{
    Q_OBJECT
public:
    explicit TFRM_attributes(QWidget *parent = nullptr);

    void setHost(FeatureSetHost host) { m_host = std::move(host); }

    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    FeatureSetHost m_host;
    bool m_tooLongPending = false;
};

extern TFRM_attributes *FRM_attributes;
