/*
 * Follows one background reading of a feature set at a time and turns its progress signal into the
 * label's visibility. The text is fetched anew at every such change, so it keeps to the interface
 * language.
 */
#include "FeatureIndexStatus.h"

#include "FeatureIndex.h"
#include "IdentifyMessages.h"

FeatureIndexStatus::FeatureIndexStatus(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("featureIndexStatus"));
    setAccessibleName(QStringLiteral("Preparation of the identification"));
    setTextFormat(Qt::PlainText);
    setVisible(false);
}

void FeatureIndexStatus::prepare(TDM1 &dm, qint32 featureSet)
{
    FeatureIndexBuild &build = FeatureIndexBuild::prepare(dm, featureSet);
    // Asking again may give the same build; connecting it twice would run the slot twice for each
    // signal.
    if (m_build != &build) {
        if (m_build)
            disconnect(m_build, nullptr, this, nullptr);
        m_build = &build;
        connect(&build, &FeatureIndexBuild::preparingChanged, this, &FeatureIndexStatus::showPreparing);
        // A new opening of the dictionary has a build of its own.
        connect(&build, &QObject::destroyed, this, [this] { showPreparing(false); });
    }
    // The signal tells of later changes only, so the state at this moment is applied by hand.
    showPreparing(build.preparing());
}

void FeatureIndexStatus::showPreparing(bool preparing)
{
    showLanguage();
    setVisible(preparing);
}

void FeatureIndexStatus::showLanguage()
{
    setText(IdentifyMessages::PreparingFeatures.text(messageLanguage()));
}
