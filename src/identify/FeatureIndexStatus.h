#pragma once

#include <QLabel>
#include <QPointer>

class FeatureIndexBuild;
class TDM1;

// A small label that says, while it lasts, that the features of the identification's set are being read;
// hidden otherwise.
class FeatureIndexStatus : public QLabel
{
    Q_OBJECT
public:
    explicit FeatureIndexStatus(QWidget *parent = nullptr);

    // Starts preparing the index of the set and follows it.
    void prepare(TDM1 &dm, qint32 featureSet);
    // Shows its text in the interface language of the moment.
    void showLanguage();

private:
    void showPreparing(bool preparing);

    QPointer<FeatureIndexBuild> m_build;
};
