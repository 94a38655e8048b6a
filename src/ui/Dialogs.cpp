#include "Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>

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

QString WidgetDialogs::chooseSaveFile(const QString &caption, const QString &start, const QString &filter)
{
    const ArrowWhileShown arrow;
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, start, filter);
}

namespace {
class WidgetProgress : public Dialogs::Progress
{
public:
    WidgetProgress(const Dialogs::ProgressWindow &window, std::function<void()> cancel)
    {
        m_dialog.setObjectName(window.name);
        m_dialog.setWindowTitle(window.caption);
        m_dialog.setLabelText(window.label);
        m_dialog.setAccessibleName(window.caption);
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setMinimumDuration(0);
        m_dialog.setMinimumWidth(460);
        m_dialog.setRange(0, 0);
        if (auto *bar = m_dialog.findChild<QProgressBar *>())
            bar->setAccessibleName(window.barName);
        QObject::connect(&m_dialog, &QProgressDialog::canceled, &m_dialog, std::move(cancel));
        m_dialog.show();
    }

    void setLabel(const QString &label) override { m_dialog.setLabelText(label); }
    void setMaximum(int maximum) override { m_dialog.setRange(0, maximum); }
    void setValue(int value) override { m_dialog.setValue(value); }

private:
    QProgressDialog m_dialog;
};

void printLine(const QString &line)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(line));
}

class ConsoleProgress : public Dialogs::Progress
{
public:
    void setLabel(const QString &label) override { printLine(label); }
    void setMaximum(int) override {}
    void setValue(int) override {}
};
} // namespace

std::unique_ptr<Dialogs::Progress> WidgetDialogs::progress(const ProgressWindow &window,
                                                           std::function<void()> cancel)
{
    return std::make_unique<WidgetProgress>(window, std::move(cancel));
}

Dialogs::Answer ConsoleDialogs::message(const QString &caption, const QString &text, Buttons buttons, Icon)
{
    printLine(caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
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
    printLine(text);
}

QString ConsoleDialogs::chooseFolder(const QString &, const QString &)
{
    return {};
}

QString ConsoleDialogs::chooseSaveFile(const QString &, const QString &, const QString &)
{
    return {};
}

std::unique_ptr<Dialogs::Progress> ConsoleDialogs::progress(const ProgressWindow &window,
                                                            std::function<void()>)
{
    printLine(window.caption + QStringLiteral(": ") + window.label);
    return std::make_unique<ConsoleProgress>();
}
