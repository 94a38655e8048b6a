/*
 * Switches the accessible names, descriptions and tool tips of widgets between languages by
 * looking their first text up in a shared hash. The hash has to be filled before windows are
 * shown, as a text without an entry is left alone. An event filter on the application catches a
 * window's Show event and walks its widgets, and each widget keeps its first text in dynamic
 * properties, so the switch can be repeated in either direction.
 */
#include "AccessibleLanguage.h"

#include "Message.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QVariant>
#include <QWidget>

namespace {

struct Texts
{
    QString english;
    QString spanish;
};

QHash<QString, Texts> &table()
{
    static QHash<QString, Texts> texts;
    return texts;
}

// A control's text as given, kept in a property once seen: what it reads now may be its own translation.
QString given(QWidget *widget, const char *property, const QString &now)
{
    const QVariant kept = widget->property(property);
    // With an entry "Next", "Next", "Siguiente", a button now reading "Siguiente" still returns
    // "Next". Looking up "Siguiente" itself would find no entry, and the button could not go back
    // to English.
    if (kept.isValid()) {
        const QString original = kept.toString();
        const auto entry = table().constFind(original);
        // The code gave it another text since: that is the one to follow.
        const bool translated = now == original || (entry != table().constEnd() &&
                                                    (now == entry->english || now == entry->spanish));
        if (translated)
            return original;
    }
    widget->setProperty(property, now);
    return now;
}

QString inLanguage(const QString &original, Language language)
{
    const auto entry = table().constFind(original);
    if (entry == table().constEnd())
        return original;
    return language == Language::Spanish ? entry->spanish : entry->english;
}

void showTexts(QWidget *widget, Language language)
{
    // An empty text is skipped, so no property is recorded until the widget has one.
    if (const QString name = widget->accessibleName(); !name.isEmpty())
        widget->setAccessibleName(inLanguage(given(widget, "orvanelAccessibleName", name), language));
    if (const QString description = widget->accessibleDescription(); !description.isEmpty())
        widget->setAccessibleDescription(
            inLanguage(given(widget, "orvanelAccessibleDescription", description), language));
    if (const QString tip = widget->toolTip(); !tip.isEmpty())
        widget->setToolTip(inLanguage(given(widget, "orvanelToolTip", tip), language));
}

class Follower : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            // Only windows start a walk, since findChildren goes down through their whole tree.
            if (widget->isWindow())
                showAccessibleLanguage(widget, messageLanguage());
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void setAccessibleTexts(QList<AccessibleText> texts)
{
    // The new list replaces the old one; of two entries with the same given text the later wins.
    table().clear();
    for (const AccessibleText &text : texts)
        table().insert(QString::fromUtf8(text.given),
                       {QString::fromUtf8(text.english), QString::fromUtf8(text.spanish)});
}

void showAccessibleLanguage(QWidget *root, Language language)
{
    if (!root)
        return;
    showTexts(root, language);
    for (QWidget *child : root->findChildren<QWidget *>())
        showTexts(child, language);
}

QObject *accessibleLanguageFollower(QObject *parent)
{
    auto *follower = new Follower(parent);
    qApp->installEventFilter(follower);
    return follower;
}
