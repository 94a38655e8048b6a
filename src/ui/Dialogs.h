#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class QDialog;
class QWidget;

// Every message box, modal showing and wait cursor of the program goes through this service, so that
// tests can answer the boxes and drive the modal windows.
class Dialogs
{
public:
    enum class Buttons { Ok, YesNoCancel };
    enum class Icon { None, Question, Information, Warning };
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

    // What a progress window shows when it opens: its object name, caption, label and the accessible name
    // of its bar.
    struct ProgressWindow
    {
        QString name;
        QString caption;
        QString label;
        QString barName;
    };

    // How far long work has come, shown until the object goes.
    class Progress
    {
    public:
        virtual ~Progress() = default;
        virtual void setLabel(const QString &label) = 0;
        // A maximum of 0 shows work without a known end.
        virtual void setMaximum(int maximum) = 0;
        virtual void setValue(int value) = 0;
        // The accessible name of the bar, when what it counts changes.
        virtual void setBarName(const QString &name) = 0;
    };

    virtual ~Dialogs() = default;
    // An empty caption leaves the toolkit's default title.
    virtual Answer message(const QString &caption, const QString &text, Buttons buttons = Buttons::Ok,
                           Icon icon = Icon::None) = 0;
    // A question whose two buttons say what they do: Yes for yes, the button that acts, No for no, the one
    // that leaves everything as it is (also what Escape and the default button answer).
    virtual Answer ask(const QString &caption, const QString &text, const QString &yes,
                       const QString &no) = 0;
    // Returns when the dialog has closed; the dialog's result.
    virtual int showModal(QDialog &dialog) = 0;
    virtual WaitCursor wait() = 0;
    // The application's error box.
    virtual void error(const QString &text) = 0;
    // A box with buttons of its own, in order: the first is the default, the last answers Escape and closing
    // the box. Returns the index of the button pressed.
    virtual int ask(const QString &caption, const QString &text, const QStringList &buttons,
                    Icon icon = Icon::Question) = 0;
    // The folder chooser, opening at start; empty when cancelled. An explanation, shown in the chooser, says
    // what the folder is for; the chooser then also lists the files, greyed, so that the user sees what a
    // folder holds.
    virtual QString chooseFolder(const QString &caption, const QString &start,
                                 const QString &explanation = {}) = 0;
    // Opens the file with the desktop's application for it; false when none could be started.
    virtual bool openFile(const QString &path) = 0;
    // The platform's chooser of a file to write, opening at start, with the filter ("CSV files (*.csv)");
    // empty when cancelled.
    virtual QString chooseSaveFile(const QString &caption, const QString &start, const QString &filter) = 0;
    // The platform's chooser of an existing file to read, opening at start, with the filter; empty when
    // cancelled.
    virtual QString chooseOpenFile(const QString &caption, const QString &start, const QString &filter) = 0;
    // Opens a progress window with a Cancel button, at 0 of no known end; cancel runs from the event loop
    // when the user presses it.
    virtual std::unique_ptr<Progress> progress(const ProgressWindow &window,
                                               std::function<void()> cancel) = 0;
};

// The service in use; the program installs the real one, tests a scripted one.
Dialogs &dialogs();
void setDialogs(Dialogs *service);

// The title a box without a caption of its own bears.
QString defaultTitle();

// The title the window manager shows for a window with the caption: the toolkit adds the application's
// display name, unless the caption already ends with it.
QString shownTitle(const QString &caption);
// The font a title bar is taken to show its title in; the window manager's own is unknown to us.
QFont titleBarFont();
// How wide a box must be for its title bar to show the whole title in the font, with room for the title
// bar's buttons; never wider than available.
int widthForTitle(const QString &title, const QFont &font, int available);

class WidgetDialogs : public Dialogs
{
public:
    // Every box is wide enough for its whole title.
    Answer message(const QString &caption, const QString &text, Buttons buttons, Icon icon) override;
    Answer ask(const QString &caption, const QString &text, const QString &yes, const QString &no) override;
    int showModal(QDialog &dialog) override;
    WaitCursor wait() override;
    void error(const QString &text) override;
    int ask(const QString &caption, const QString &text, const QStringList &buttons,
            Icon icon = Icon::Question) override;
    QString chooseFolder(const QString &caption, const QString &start,
                         const QString &explanation = {}) override;
    bool openFile(const QString &path) override;
    QString chooseSaveFile(const QString &caption, const QString &start, const QString &filter) override;
    QString chooseOpenFile(const QString &caption, const QString &start, const QString &filter) override;
    std::unique_ptr<Progress> progress(const ProgressWindow &window, std::function<void()> cancel) override;
};

// Without a screen nobody can answer a box: messages, errors and progress go to standard error, a question
// takes its default answer (Cancel) and a modal window is not shown, so the run goes on.
class ConsoleDialogs : public Dialogs
{
public:
    Answer message(const QString &caption, const QString &text, Buttons buttons, Icon icon) override;
    // Goes to standard error and answers No: with nobody to choose, the answer that loses nothing.
    Answer ask(const QString &caption, const QString &text, const QString &yes, const QString &no) override;
    int showModal(QDialog &dialog) override;
    WaitCursor wait() override;
    void error(const QString &text) override;
    // The text goes to standard error; the answer is the last button's, as Escape on a screen.
    int ask(const QString &caption, const QString &text, const QStringList &buttons,
            Icon icon = Icon::Question) override;
    // Nobody can choose: as if cancelled.
    QString chooseFolder(const QString &caption, const QString &start,
                         const QString &explanation = {}) override;
    // Nothing is started without a screen.
    bool openFile(const QString &path) override;
    QString chooseSaveFile(const QString &caption, const QString &start, const QString &filter) override;
    QString chooseOpenFile(const QString &caption, const QString &start, const QString &filter) override;
    // The caption and each label go to standard error; nobody can cancel.
    std::unique_ptr<Progress> progress(const ProgressWindow &window, std::function<void()> cancel) override;

    int errorCount() const { return m_errors; }

private:
    int m_errors = 0;
};
