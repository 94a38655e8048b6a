/*
 * Routes messages, questions, file choosers, wait cursors and progress through one replaceable
 * service, which dialogs() hands out and setDialogs() swaps. WidgetDialogs puts up modal boxes,
 * with the arrow cursor while they wait and their width fitted to the title. ConsoleDialogs asks
 * nobody: it prints texts to stderr and returns what a user who backs out would give, such as No,
 * Cancel, the last button or an empty path. Callers can therefore treat both alike.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {
WidgetDialogs defaultService;
Dialogs *service = &defaultService;
} // namespace

Dialogs &dialogs()
{
    return *service;
}

// The replacement is not owned: it must live until another is set. Null brings back the widget
// service.
void setDialogs(Dialogs *replacement)
{
    service = replacement ? replacement : &defaultService;
}

QString defaultTitle()
{
    return QGuiApplication::applicationDisplayName();
}

QString shownTitle(const QString &caption)
{
    // As the toolkit's platform windows write it; the dash is the widest separator they use.
    const QString name = QGuiApplication::applicationDisplayName();
    // With the display name "Shop", the caption "Open" becomes "Open — Shop", while "About Shop"
    // stays as it is. Without a display name the caption stands alone, or the application's name
    // if that is empty too.
    if (name.isEmpty() || caption.endsWith(name))
        return caption.isEmpty() ? QCoreApplication::applicationName() : caption;
    return caption.isEmpty() ? name : caption + QStringLiteral(" \u2014 ") + name;
}

QFont titleBarFont()
{
    // Most title bars show their title bold.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return font;
}

int widthForTitle(const QString &title, const QFont &font, int available)
{
    const QFontMetrics metrics(font);
    // Four square buttons' room: the window's icon, minimise, maximise and close, or, where the title is
    // centred, the buttons of one side again on the other.
    const int buttons = 4 * (metrics.height() + 10);
    // With a font 20 high the buttons take 4 * (20 + 10) = 120, so a title 300 wide asks for 420,
    // or gets 400 when no more is available.
    return std::min(metrics.horizontalAdvance(title) + buttons, available);
}

namespace {
// A box waits for the user: it shows the arrow even while long work has the hourglass up.
struct ArrowWhileShown
{
    // Override cursors form a stack: the arrow goes on top of an hourglass, and taking it off
    // brings the hourglass back. Declare this before the box so that it outlasts exec().
    ArrowWhileShown() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowWhileShown() { QApplication::restoreOverrideCursor(); }
};

// Makes the box wide enough for the window manager to show its whole title, at most as wide as its screen.
// The box fixes its own size from its layout whenever it shows, overriding any minimum set on it, so the
// width goes into the layout; call it once the box holds everything it shows, as a change of the box lays it
// out anew.
void makeRoomForTitle(QMessageBox &box)
{
    const QScreen *screen = box.screen();
    // Without a known screen the width is practically unlimited.
    const int available = screen ? screen->availableGeometry().width() : QWIDGETSIZE_MAX;
    const int width = widthForTitle(shownTitle(box.windowTitle()), titleBarFont(), available);
    // That a message box lays itself out in a grid is the toolkit's own affair; with another
    // layout the box just keeps its usual width.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const QMargins margins = grid->contentsMargins();
        // An item without height in a new last row, spanning all columns, forces the width. The
        // margins come off because the layout adds them again: 420 with margins of 11 on both
        // sides leaves 398.
        grid->addItem(new QSpacerItem(std::max(0, width - margins.left() - margins.right()), 0,
                                      QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

QMessageBox::Icon boxIcon(Dialogs::Icon icon)
{
    // No default case, so that a compiler can point out an icon added later; None leaves the
    // switch and gets no icon.
    switch (icon) {
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

Dialogs::Answer WidgetDialogs::message(const QString &caption, const QString &text, Buttons buttons,
                                       Icon icon)
{
    const ArrowWhileShown arrow;
    QMessageBox box(boxIcon(icon), caption.isEmpty() ? defaultTitle() : caption, text,
                    buttons == Buttons::YesNoCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                                    : QMessageBox::Ok,
                    QApplication::activeWindow());
    makeRoomForTitle(box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        // Reached by the Ok button as well as by any other result; a box that offered Cancel
        // treats the latter as Cancel.
        return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::Ok;
    }
}

Dialogs::Answer WidgetDialogs::ask(const QString &caption, const QString &text, const QString &yes,
                                   const QString &no)
{
    const ArrowWhileShown arrow;
    QMessageBox box(QMessageBox::Question, caption.isEmpty() ? defaultTitle() : caption, text,
                    QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton *acts = box.addButton(yes, QMessageBox::DestructiveRole);
    QPushButton *keeps = box.addButton(no, QMessageBox::RejectRole);
    // Enter and Escape keep everything: only a deliberate choice acts.
    box.setDefaultButton(keeps);
    // Closing the window counts as the escape button, so it answers No as well.
    box.setEscapeButton(keeps);
    makeRoomForTitle(box);
    box.exec();
    // The button itself is compared, because the number exec() returns for buttons added with
    // their own text has no fixed meaning.
    return box.clickedButton() == acts ? Answer::Yes : Answer::No;
}

int WidgetDialogs::showModal(QDialog &dialog)
{
    return dialog.exec();
}

Dialogs::WaitCursor WidgetDialogs::wait()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Each cursor put up needs exactly one restore, which the returned object carries; the two
    // must stay paired or the stack of cursors goes wrong.
    return WaitCursor([] { QApplication::restoreOverrideCursor(); });
}

void WidgetDialogs::error(const QString &text)
{
    const ArrowWhileShown arrow;
    QMessageBox box(QMessageBox::Critical, defaultTitle(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    makeRoomForTitle(box);
    box.exec();
}

namespace {
// Shows the files of a folder chooser greyed: there to see, not to choose.
class FilesGreyed : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // The index belongs to the proxy, while isDir() wants one of the file model, hence
    // mapToSource(). With a source that is no file system model the flags stay unchanged.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = QIdentityProxyModel::flags(index);
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (files && index.isValid() && !files->isDir(mapToSource(index)))
            flags &= ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        return flags;
    }
};
} // namespace

// Returns the position of the pressed button in buttons. The first is the default for Enter and
// the last stands for Escape, so callers put the choice that backs out last.
int WidgetDialogs::ask(const QString &caption, const QString &text, const QStringList &buttons, Icon icon)
{
    const ArrowWhileShown arrow;
    QMessageBox box(boxIcon(icon), caption.isEmpty() ? defaultTitle() : caption, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QList<QPushButton *> pushed;
    for (const QString &button : buttons)
        pushed.append(box.addButton(button, QMessageBox::AcceptRole));
    // An empty list would leave nothing to press; the Ok button added here makes the answer 0.
    if (pushed.isEmpty())
        pushed.append(box.addButton(QMessageBox::Ok));
    box.setDefaultButton(pushed.first());
    box.setEscapeButton(pushed.last());
    makeRoomForTitle(box);
    box.exec();
    const qsizetype pressed = pushed.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    // A box closed without one of these buttons gives -1 above and counts as the last: 2 of three
    // buttons.
    return int(pressed >= 0 ? pressed : pushed.size() - 1);
}

QString WidgetDialogs::chooseFolder(const QString &caption, const QString &start, const QString &explanation)
{
    const ArrowWhileShown arrow;
    // With nothing to explain, the platform's own chooser will do.
    if (explanation.isEmpty())
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, start);
    // The toolkit's own chooser: a native one has no room for the explanation, nor lists the files of a
    // folder while it chooses folders.
    QFileDialog chooser(QApplication::activeWindow(), caption, start);
    chooser.setFileMode(QFileDialog::Directory);
    // Must come before the proxy and the layout work below, which act on the toolkit's own
    // widgets; a native chooser does not use them.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setOption(QFileDialog::ShowDirsOnly, false);
    // The chooser is the proxy's parent, so the proxy goes when the chooser does.
    chooser.setProxyModel(new FilesGreyed(&chooser));
    auto *label = new QLabel(explanation, &chooser);
    label->setObjectName(QStringLiteral("explanation"));
    label->setWordWrap(true);
    chooser.setAccessibleDescription(explanation);
    // Above everything else: the grid of the chooser's form moves down a row.
    if (auto *grid = qobject_cast<QGridLayout *>(chooser.layout())) {
        struct Placed
        {
            QLayoutItem *item;
            int row, column, rows, columns;
        };
        QList<Placed> placed;
        // All positions are noted before anything is taken out, because takeAt() shifts the
        // indexes of the remaining items.
        for (int i = 0; i < grid->count(); ++i) {
            Placed p{grid->itemAt(i), 0, 0, 0, 0};
            grid->getItemPosition(i, &p.row, &p.column, &p.rows, &p.columns);
            placed.append(p);
        }
        // takeAt() hands the items over without deleting them; the loop below gives them back to
        // the grid, so nothing may return in between.
        while (grid->count() > 0)
            grid->takeAt(0);
        // An item at row 2, column 1 goes to row 3, column 1 and keeps its spans, which leaves row
        // 0 free.
        for (const Placed &p : std::as_const(placed))
            grid->addItem(p.item, p.row + 1, p.column, p.rows, p.columns);
        // Spans the full width; the lower bound of 1 keeps the span valid for a grid without
        // columns.
        grid->addWidget(label, 0, 0, 1, std::max(grid->columnCount(), 1));
    } else if (chooser.layout()) {
        chooser.layout()->addWidget(label);
    }
    if (chooser.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string for an empty list, the same answer as a cancelled choice.
    return chooser.selectedFiles().value(0);
}

bool WidgetDialogs::openFile(const QString &path)
{
    // fromLocalFile() escapes characters such as # that would otherwise split the path as a URL.
    // The result tells whether the desktop took the request, not whether the file was shown.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString WidgetDialogs::chooseSaveFile(const QString &caption, const QString &start, const QString &filter)
{
    const ArrowWhileShown arrow;
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, start, filter);
}

QString WidgetDialogs::chooseOpenFile(const QString &caption, const QString &start, const QString &filter)
{
    const ArrowWhileShown arrow;
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, start, filter);
}

namespace {
// Keeps a progress dialog on screen for as long as the object lives, so the owner ends the display
// by destroying it.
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
        // With automatic closing and resetting off, reaching the maximum neither hides nor rewinds
        // the dialog, so the work can go on to a further stage with a new label and maximum.
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        // Shown without the toolkit's usual delay for short work.
        m_dialog.setMinimumDuration(0);
        m_dialog.setMinimumWidth(460);
        // An empty range makes a busy bar without a percentage, until setMaximum() gives it an
        // end.
        m_dialog.setRange(0, 0);
        if (auto *bar = m_dialog.findChild<QProgressBar *>())
            bar->setAccessibleName(window.barName);
        QObject::connect(&m_dialog, &QProgressDialog::canceled, &m_dialog, std::move(cancel));
        m_dialog.show();
    }

    void setLabel(const QString &label) override { m_dialog.setLabelText(label); }
    void setMaximum(int maximum) override { m_dialog.setRange(0, maximum); }
    // In a modal progress dialog setValue() also processes waiting events, so the cancel callback
    // and other handlers may run before it returns. Callers must be ready for that.
    void setValue(int value) override { m_dialog.setValue(value); }
    void setBarName(const QString &name) override
    {
        if (auto *bar = m_dialog.findChild<QProgressBar *>())
            bar->setAccessibleName(name);
    }

private:
    QProgressDialog m_dialog;
};

// Goes to stderr, which keeps standard output free for the program's results.
void printLine(const QString &line)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(line));
}

// Prints each new label as a line; figures and bar names are dropped, so frequent updates do not
// flood the console.
class ConsoleProgress : public Dialogs::Progress
{
public:
    void setLabel(const QString &label) override { printLine(label); }
    void setMaximum(int) override {}
    void setValue(int) override {}
    void setBarName(const QString &) override {}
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
    // Gives Cancel wherever it was offered, so nothing goes ahead without a user's consent.
    return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::Ok;
}

Dialogs::Answer ConsoleDialogs::ask(const QString &caption, const QString &text, const QString &,
                                    const QString &)
{
    printLine(caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
    // The same answer as Enter or Escape in the box: the action asked about is not taken.
    return Answer::No;
}

int ConsoleDialogs::showModal(QDialog &)
{
    // The dialog is never shown, and its caller sees it as dismissed.
    return QDialog::Rejected;
}

Dialogs::WaitCursor ConsoleDialogs::wait()
{
    // There is no cursor to change, so the step the object carries does nothing.
    return WaitCursor([] {});
}

void ConsoleDialogs::error(const QString &text)
{
    // Counted as well as printed, since nobody has to confirm the message here.
    ++m_errors;
    printLine(text);
}

int ConsoleDialogs::ask(const QString &caption, const QString &text, const QStringList &buttons, Icon)
{
    printLine(caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
    // The last button, as Escape gives in the box: 2 of three. An empty list gives 0 rather than
    // -1.
    return int(std::max<qsizetype>(buttons.size() - 1, 0));
}

QString ConsoleDialogs::chooseFolder(const QString &, const QString &, const QString &)
{
    // Empty, as when a user cancels the chooser; the file choosers below do the same.
    return {};
}

bool ConsoleDialogs::openFile(const QString &)
{
    return false;
}

QString ConsoleDialogs::chooseSaveFile(const QString &, const QString &, const QString &)
{
    return {};
}

QString ConsoleDialogs::chooseOpenFile(const QString &, const QString &, const QString &)
{
    return {};
}

std::unique_ptr<Dialogs::Progress> ConsoleDialogs::progress(const ProgressWindow &window,
                                                            std::function<void()>)
{
    // The cancel callback is dropped, as this progress has no button that could call it.
    printLine(window.caption + QStringLiteral(": ") + window.label);
    return std::make_unique<ConsoleProgress>();
}
