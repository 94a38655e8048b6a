#pragma once

#include "Dialogs.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <queue>

// Records every box and answers from a queue (OK, or Cancel for a question, when the queue is empty).
// Modal showings run a scripted action, if one is queued, and then close the dialog.
class ScriptedDialogs : public Dialogs
{
public:
    struct Shown
    {
        QString caption;
        QString text;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        bool isError = false;
    };

    Answer message(const QString &caption, const QString &text, Buttons buttons, Icon icon) override
    {
        m_shown.append({caption, text, buttons, icon, false});
        if (m_answers.empty())
            return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::Ok;
        const Answer answer = m_answers.front();
        m_answers.pop();
        return answer;
    }

    int showModal(QDialog &dialog) override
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

    WaitCursor wait() override
    {
        ++m_waitDepth;
        ++m_waitCount;
        return WaitCursor([this] { --m_waitDepth; });
    }

    void error(const QString &text) override
    {
        m_shown.append({defaultTitle(), text, Buttons::Ok, Icon::None, true});
    }

    // Records the request and answers the next queued folder; none queued cancels.
    QString chooseFolder(const QString &caption, const QString &start) override
    {
        m_folderRequests.append({caption, start});
        if (m_folders.empty())
            return {};
        const QString folder = m_folders.front();
        m_folders.pop();
        return folder;
    }

    struct FolderRequest
    {
        QString caption;
        QString start;
    };
    void chooseNextFolder(const QString &folder) { m_folders.push(folder); }
    const QList<FolderRequest> &folderRequests() const { return m_folderRequests; }

    void answerNext(Answer answer) { m_answers.push(answer); }
    // What the user does while the next modal dialog is shown; the dialog closes afterwards unless the
    // action closed it already.
    void onNextModal(std::function<void(QDialog &)> action) { m_modalActions.push(std::move(action)); }

    const QList<Shown> &shown() const { return m_shown; }
    QList<Shown> errors() const
    {
        QList<Shown> found;
        for (const Shown &box : m_shown) {
            if (box.isError)
                found.append(box);
        }
        return found;
    }
    void clear() { m_shown.clear(); }
    QStringList modalShown() const { return m_modals; }
    int waitDepth() const { return m_waitDepth; }
    int waitCount() const { return m_waitCount; }

private:
    QList<Shown> m_shown;
    std::queue<Answer> m_answers;
    std::queue<std::function<void(QDialog &)>> m_modalActions;
    QStringList m_modals;
    int m_waitDepth = 0;
    int m_waitCount = 0;
    std::queue<QString> m_folders;
    QList<FolderRequest> m_folderRequests;
};
