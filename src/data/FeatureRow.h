#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A feature of a feature set: its number and its text.
struct FeatureRow
{
    qint32 number = 0;
    QString text;
};

// The texts of the features, in their order.
inline QStringList textsOf(const QList<FeatureRow> &features)
{
    QStringList texts;
    texts.reserve(features.size());
    for (const FeatureRow &feature : features)
        texts.append(feature.text);
    return texts;
}
