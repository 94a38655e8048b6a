/*
 * Looks up icons in a cache keyed by kind and asks the style only on a miss.
 */
#include "StockIcon.h"

#include <QApplication>
#include <QHash>
#include <QPointer>

namespace {

// Owned by the application object, so no pixmap outlives it.
class StockIcons : public QObject
{
public:
    using QObject::QObject;
    QHash<int, QIcon> icons;
};

} // namespace

QIcon stockIcon(QStyle::StandardPixmap kind)
{
    // Turns null when the application object deletes the cache, so a later call builds a new one
    // instead of following a dangling pointer.
    static QPointer<StockIcons> cache;
    if (!cache)
        cache = new StockIcons(QCoreApplication::instance());
    auto found = cache->icons.constFind(kind);
    if (found == cache->icons.constEnd())
        found = cache->icons.insert(kind, QApplication::style()->standardIcon(kind));
    return *found;
}
