#pragma once

#include "Dialogs.h"

#include <QDialog>
#include <QList>
#include <QObject>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <queue>

// Records every box and answers from a queue (OK, or Cancel for a question, when the queue is empty; No,
// the answer that leaves everything as it is, for a yes-or-no question with buttons of its own). Boxes with
// a list of buttons are recorded apart and answered from a queue of their own (the last button, as Escape,
// when it is empty). Modal showings run a scripted action, if one is queued, and then close the dialog.
// Progress windows record their texts and are cancelled when a scripted label comes. Files are never
// opened, only recorded.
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
        // The texts of a question's own buttons, Yes's first; empty for any other box.
        QStringList choices;
    };

    Answer message(const QString &caption, const QString &text, Buttons buttons, Icon icon) override
    {
        m_shown.append({caption, text, buttons, icon, false, {}});
        if (m_answers.empty())
            return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::Ok;
        const Answer answer = m_answers.front();
        m_answers.pop();
        return answer;
    }

    Answer ask(const QString &caption, const QString &text, const QString &yes, const QString &no) override
    {
        m_shown.append({caption, text, Buttons::Ok, Icon::Question, false, {yes, no}});
        if (m_answers.empty())
            return Answer::No;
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
        m_shown.append({defaultTitle(), text, Buttons::Ok, Icon::None, true, {}});
    }

    // Answers the next queued file name; none queued cancels.
    QString chooseSaveFile(const QString &caption, const QString &, const QString &) override
    {
        m_saveRequests.append(caption);
        if (m_saveFiles.empty())
            return {};
        const QString file = m_saveFiles.front();
        m_saveFiles.pop();
        return file;
    }
    void chooseNextSaveFile(const QString &file) { m_saveFiles.push(file); }
    const QStringList &saveRequests() const { return m_saveRequests; }

    // Answers the next queued file to read; none queued cancels.
    QString chooseOpenFile(const QString &caption, const QString &, const QString &) override
    {
        m_openRequests.append(caption);
        if (m_openFiles.empty())
            return {};
        const QString file = m_openFiles.front();
        m_openFiles.pop();
        return file;
    }
    void chooseNextOpenFile(const QString &file) { m_openFiles.push(file); }
    const QStringList &openRequests() const { return m_openRequests; }

    struct Asked
    {
        QString caption;
        QString text;
        QStringList buttons;
        Icon icon = Icon::Question;
    };
    int ask(const QString &caption, const QString &text, const QStringList &buttons, Icon icon) override
    {
        m_asked.append({caption, text, buttons, icon});
        if (m_askAnswers.empty())
            return int(std::max<qsizetype>(buttons.size() - 1, 0));
        const int answer = m_askAnswers.front();
        m_askAnswers.pop();
        return answer;
    }
    // The index of the button pressed in the next box with buttons of its own.
    void pressNext(int button) { m_askAnswers.push(button); }
    const QList<Asked> &asked() const { return m_asked; }

    bool openFile(const QString &path) override
    {
        m_opened.append(path);
        return m_openSucceeds;
    }
    const QStringList &opened() const { return m_opened; }
    // Whether the desktop finds an application for the files asked to open from now on.
    void openSucceeds(bool succeeds) { m_openSucceeds = succeeds; }

    // Records the request and answers the next queued folder; none queued cancels.
    QString chooseFolder(const QString &caption, const QString &start, const QString &explanation) override
    {
        m_folderRequests.append({caption, start, explanation});
        if (m_folders.empty())
            return {};
        const QString folder = m_folders.front();
        m_folders.pop();
        return folder;
    }

    // A progress window as it was opened, every label it showed since (the first one included) and where
    // its bar stands.
    struct ProgressShown
    {
        ProgressWindow window;
        QStringList labels;
        QString barName; // as the bar is named now
        int maximum = 0;
        int value = 0;
        QList<int> values; // every value set, in order
        bool open = true;
        bool cancelled = false;
    };

    std::unique_ptr<Progress> progress(const ProgressWindow &window, std::function<void()> cancel) override
    {
        auto shown = std::make_shared<ProgressShown>();
        shown->window = window;
        shown->barName = window.barName;
        m_progress.append(shown);
        auto scripted = std::make_unique<ScriptedProgress>(shown, m_cancelAt, std::move(cancel));
        scripted->setLabel(window.label);
        return scripted;
    }

    // The user presses Cancel of the progress windows opened from now on once one shows a label beginning
    // with prefix.
    void cancelProgressAt(const QString &prefix) { m_cancelAt = prefix; }
    QList<ProgressShown> progressShown() const
    {
        QList<ProgressShown> shown;
        for (const auto &progress : m_progress)
            shown.append(*progress);
        return shown;
    }

    struct FolderRequest
    {
        QString caption;
        QString start;
        QString explanation;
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
    void clear()
    {
        m_shown.clear();
        m_asked.clear();
        m_opened.clear();
        m_progress.clear();
        m_cancelAt.clear();
    }
    QStringList modalShown() const { return m_modals; }
    int waitDepth() const { return m_waitDepth; }
    int waitCount() const { return m_waitCount; }

private:
    class ScriptedProgress : public Progress
    {
    public:
        ScriptedProgress(std::shared_ptr<ProgressShown> shown, QString cancelAt, std::function<void()> cancel)
            : m_shown(std::move(shown)), m_cancelAt(std::move(cancelAt)), m_cancel(std::move(cancel))
        {
        }
        ~ScriptedProgress() override { m_shown->open = false; }

        void setLabel(const QString &label) override
        {
            m_shown->labels.append(label);
            if (m_cancelAt.isEmpty() || !label.startsWith(m_cancelAt) || m_shown->cancelled)
                return;
            m_shown->cancelled = true;
            // As a press of the button: from the event loop, and never once the window is gone.
            QMetaObject::invokeMethod(&m_context, m_cancel, Qt::QueuedConnection);
        }
        void setMaximum(int maximum) override { m_shown->maximum = maximum; }
        void setValue(int value) override
        {
            m_shown->value = value;
            m_shown->values.append(value);
        }
        void setBarName(const QString &name) override { m_shown->barName = name; }

    private:
        std::shared_ptr<ProgressShown> m_shown;
        QString m_cancelAt;
        std::function<void()> m_cancel;
        QObject m_context;
    };

    QList<Shown> m_shown;
    std::queue<Answer> m_answers;
    QList<Asked> m_asked;
    std::queue<int> m_askAnswers;
    QStringList m_opened;
    bool m_openSucceeds = true;
    std::queue<std::function<void(QDialog &)>> m_modalActions;
    QStringList m_modals;
    int m_waitDepth = 0;
    int m_waitCount = 0;
    std::queue<QString> m_folders;
    std::queue<QString> m_saveFiles;
    QStringList m_saveRequests;
    std::queue<QString> m_openFiles;
    QStringList m_openRequests;
    QList<FolderRequest> m_folderRequests;
    QList<std::shared_ptr<ProgressShown>> m_progress;
    QString m_cancelAt;
};
