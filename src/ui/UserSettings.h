#pragma once

#include <QString>
#include <QVariant>

// The user's choices kept between runs, in the user's configuration folder.
namespace UserSettings {

QVariant value(const QString &key, const QVariant &fallback = {});
void setValue(const QString &key, const QVariant &value);

} // namespace UserSettings
