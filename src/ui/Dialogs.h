#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <queue>

class QDialog;
class QWidget;

// Every message box, modal showing and wait cursor of the program goes through this service, so that
// tests can answer the boxes and drive the modal windows.
class Dialogs
{
public:
    enum class Buttons { Ok, YesNoCancel };
    enum class Icon { None, Question };
    enum class Answer { Ok, Yes, No, Cancel };

    // Restores the default cursor when it goes, on every path.
    class WaitCursor
    {
    public:
        explicit WaitCursor(std::function<void()> release) : m_release(std::move(release)) {}
        WaitCursor(WaitCursor &&other) noexcept : m_release(std::exchange(other.m_release, nullptr)) {}
        WaitCursor(const WaitCursor &) = delete;
        WaitCursor &operator=(const WaitCursor &) = delete;
        WaitCursor &operator=(WaitCursor &&) = delete;
        ~WaitCursor()
        {
            if (m_release)
                m_release();
        }

    private:
        std::function<void()> m_release;
    };

    virtual ~Dialogs() = default;
    // An empty caption leaves the toolkit's default title.
    virtual Answer message(const QString &caption, const QString &text, Buttons buttons = Buttons::Ok,
                           Icon icon = Icon::None) = 0;
    // Returns when the dialog has closed; the dialog's result.
    virtual int showModal(QDialog &dialog) = 0;
    virtual WaitCursor wait() = 0;
    // The application's error box.
    virtual void error(const QString &text) = 0;
    // The platform's folder chooser, opening at start; empty when cancelled.
    virtual QString chooseFolder(const QString &caption, const QString &start) = 0;
};

// The service in use; the program installs the real one, tests a scripted one.
Dialogs &dialogs();
void setDialogs(Dialogs *service);

// The title a box without a caption of its own bears.
QString defaultTitle();

class WidgetDialogs : public Dialogs
{
public:
    Answer message(const QString &caption, const QString &text, Buttons buttons, Icon icon) override;
    int showModal(QDialog &dialog) override;
    WaitCursor wait() override;
    void error(const QString &text) override;
    QString chooseFolder(const QString &caption, const QString &start) override;
};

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

    Answer message(const QString &caption, const QString &text, Buttons buttons, Icon icon) override;
    int showModal(QDialog &dialog) override;
    WaitCursor wait() override;
    void error(const QString &text) override;
    // Records the request and answers the next queued folder; none queued cancels.
    QString chooseFolder(const QString &caption, const QString &start) override;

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
    QList<Shown> errors() const;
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
