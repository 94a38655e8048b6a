#include "UserSettings.h"

#include <QSettings>

namespace UserSettings {

namespace {

// Named here, not by the application object: tests and tools run under other application names.
QSettings settings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvanel"),
                     QStringLiteral("orvanel"));
}

} // namespace

QVariant value(const QString &key, const QVariant &fallback)
{
    return settings().value(key, fallback);
}

void setValue(const QString &key, const QVariant &value)
{
    settings().setValue(key, value);
}

} // namespace UserSettings
