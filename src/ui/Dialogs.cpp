#include "Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include <cstdio>

namespace {
WidgetDialogs defaultService;
Dialogs *service = &defaultService;
} // namespace

Dialogs &dialogs()
{
    return *service;
}

void setDialogs(Dialogs *replacement)
{
    service = replacement ? replacement : &defaultService;
}

QString defaultTitle()
{
    return QGuiApplication::applicationDisplayName();
}

namespace {
// A box waits for the user: it shows the arrow even while long work has the hourglass up.
struct ArrowWhileShown
{
    ArrowWhileShown() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowWhileShown() { QApplication::restoreOverrideCursor(); }
};
} // namespace

Dialogs::Answer WidgetDialogs::message(const QString &caption, const QString &text, Buttons buttons,
                                       Icon icon)
{
    const ArrowWhileShown arrow;
    QMessageBox box(icon == Icon::Question ? QMessageBox::Question : QMessageBox::NoIcon,
                    caption.isEmpty() ? defaultTitle() : caption, text,
                    buttons == Buttons::YesNoCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                                    : QMessageBox::Ok,
                    QApplication::activeWindow());
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::Ok;
    }
}

int WidgetDialogs::showModal(QDialog &dialog)
{
    return dialog.exec();
}

Dialogs::WaitCursor WidgetDialogs::wait()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return WaitCursor([] { QApplication::restoreOverrideCursor(); });
}

void WidgetDialogs::error(const QString &text)
{
    const ArrowWhileShown arrow;
    QMessageBox::critical(QApplication::activeWindow(), defaultTitle(), text);
}

QString WidgetDialogs::chooseFolder(const QString &caption, const QString &start)
{
    const ArrowWhileShown arrow;
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, start);
}

Dialogs::Answer ConsoleDialogs::message(const QString &caption, const QString &text, Buttons buttons, Icon)
{
    const QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(line));
    return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::Ok;
}

int ConsoleDialogs::showModal(QDialog &)
{
    return QDialog::Rejected;
}

Dialogs::WaitCursor ConsoleDialogs::wait()
{
    return WaitCursor([] {});
}

void ConsoleDialogs::error(const QString &text)
{
    ++m_errors;
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(text));
}

QString ConsoleDialogs::chooseFolder(const QString &, const QString &)
{
    return {};
}
