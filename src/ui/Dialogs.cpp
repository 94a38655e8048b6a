#include "Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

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

Dialogs::Answer ScriptedDialogs::message(const QString &caption, const QString &text, Buttons buttons,
                                         Icon icon)
{
    m_shown.append({caption, text, buttons, icon, false});
    if (m_answers.empty())
        return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::Ok;
    const Answer answer = m_answers.front();
    m_answers.pop();
    return answer;
}

int ScriptedDialogs::showModal(QDialog &dialog)
{
    m_modals.append(dialog.objectName());
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (!m_modalActions.empty()) {
        const auto action = m_modalActions.front();
        m_modalActions.pop();
        action(dialog);
    }
    const int result = dialog.result();
    dialog.hide();
    return result;
}

Dialogs::WaitCursor ScriptedDialogs::wait()
{
    ++m_waitDepth;
    ++m_waitCount;
    return WaitCursor([this] { --m_waitDepth; });
}

void ScriptedDialogs::error(const QString &text)
{
    m_shown.append({defaultTitle(), text, Buttons::Ok, Icon::None, true});
}

QList<ScriptedDialogs::Shown> ScriptedDialogs::errors() const
{
    QList<Shown> found;
    for (const Shown &box : m_shown) {
        if (box.isError)
            found.append(box);
    }
    return found;
}

QString ScriptedDialogs::chooseFolder(const QString &caption, const QString &start)
{
    m_folderRequests.append({caption, start});
    if (m_folders.empty())
        return {};
    const QString folder = m_folders.front();
    m_folders.pop();
    return folder;
}
