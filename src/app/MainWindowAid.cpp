/*
 * Adds to the finished main window what helps a user find their way: a status line, a note over an
 * empty list, captions above the feature lists, larger pictures, and the commands that compare two
 * glyphs or check a set. The constructor creates the parts and connects them; showLanguage then
 * gives them their texts. What the list shows is kept in a few fields set by listShows and
 * checkWritable, and showStatus renders these together with the state of the query. Lists being
 * opened or counted, and language changes, lead back to showStatus, so the line and the note
 * change together.
 */
#include "MainWindowAid.h"

#include "DBCtrlGrid.h"
#include "DBGrid.h"
#include "DBImage.h"
#include "DataLink.h"
#include "Diccionario.h"
#include "Dm.h"
#include "GlyphComparison.h"
#include "Guard.h"
#include "Identification.h"
#include "LanguageTable.h"
#include "Messages.h"
#include "PictureWindow.h"
#include "SetCheck.h"
#include "StorageMessages.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The quick search box while nothing matches its text.
const QColor kMissedTint(255, 228, 228);

// A list with its caption above it, where the list was in its splitter.
QLabel *caption(QListWidget *list)
{
    auto *splitter = qobject_cast<QSplitter *>(list->parentWidget());
    auto *box = new QWidget;
    // QSplitter keeps a widget's stretch factor in its size policy, so the copy lets the box grow
    // as the list did.
    box->setSizePolicy(list->sizePolicy());
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *label = new QLabel(box);
    label->setBuddy(list);
    layout->addWidget(label);
    // In a splitter, or in its parent's box layout.
    QWidget *parent = list->parentWidget();
    // Stays null when the parent has no box layout; the list then gets its new box, but the box is
    // put nowhere.
    auto *parentLayout = parent ? qobject_cast<QBoxLayout *>(parent->layout()) : nullptr;
    // Read before the list moves into the box, since afterwards its old parent no longer knows it.
    // LB1 stands at 0 in its splitter, so the box goes in at 0 and the arrow buttons stay to its
    // right.
    const int at = splitter ? splitter->indexOf(list) : (parentLayout ? parentLayout->indexOf(list) : -1);
    layout->addWidget(list, 1);
    if (splitter)
        splitter->insertWidget(at, box);
    else if (parentLayout)
        parentLayout->insertWidget(at, box, 1);
    // Still without text; showLanguage fills it.
    return label;
}

// The text the feature set box starts with, in either language.
bool isSetPrompt(const QString &text)
{
    // Both languages count, so the prompt is recognised even while the box still shows it in the
    // language just left.
    for (const LanguageRow &row : languageRows()) {
        if (QLatin1String(row.control) == QLatin1String("CB1") &&
            (text == row.text(Language::English) || text == row.text(Language::Spanish)))
            return true;
    }
    return false;
}

} // namespace

// One trigger and no view takes ForeignOne, three triggers ForeignMany; two triggers and one view
// are first joined by Both and then put into ForeignBoth. With neither, the text is empty.
QString foreignObjectsText(int triggers, int views, const QString &file, Language language)
{
    using namespace MainMessages;
    const QString trigger = triggers == 1
                                ? OneTrigger.text(language)
                                : Triggers.text(language).arg(Identify::numberText(triggers, language));
    const QString view =
        views == 1 ? OneView.text(language) : Views.text(language).arg(Identify::numberText(views, language));
    const QString shown = QDir::toNativeSeparators(file);
    if (triggers > 0 && views > 0)
        return ForeignBoth.text(language).arg(shown, Both.text(language).arg(trigger, view));
    if (triggers > 0)
        return (triggers == 1 ? ForeignOne : ForeignMany).text(language).arg(shown, trigger);
    if (views > 0)
        return (views == 1 ? ForeignOneView : ForeignManyViews).text(language).arg(shown, view);
    return {};
}

// Needs the controls already built and featureButtonsLayout set, with a stretch as its last item.
// DM1 may be null here: the list is then not followed, and the status line stays empty.
MainWindowAid::MainWindowAid(TFR_principal &window) : QObject(&window), m_window(window)
{
    TFR_principal &w = m_window;

    m_status = new QLabel(&w);
    m_status->setObjectName(QStringLiteral("listStatus"));
    m_status->setTextFormat(Qt::PlainText);
    w.statusBar()->addWidget(m_status, 1);
    w.statusBar()->setSizeGripEnabled(true);

    // A child of the viewport, so it lies over the area of the rows and not over the headers. No
    // layout manages it there; its size is set when it is shown and when the viewport is resized.
    m_empty = new QLabel(w.DBGrid1->viewport());
    m_empty->setObjectName(QStringLiteral("emptyListNote"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_empty->setVisible(false);
    w.DBGrid1->viewport()->installEventFilter(this);

    // Whenever the glyph list is opened, re-read or counted.
    m_listLink = new DataLink(
        this, [this] { showStatus(); }, [] {});
    // The link alone is not enough: rowsReady also refreshes the line once the rows that were
    // still being counted are known.
    if (DM1) {
        m_listLink->setDataSource(&DM1->DataSource1);
        connect(&DM1->DataSource1, &DataSource::rowsReady, this, [this] { showStatus(); });
    }

    m_setCaption = caption(w.LB1);
    m_glyphCaption = caption(w.LB2);
    connect(w.CB1, &QComboBox::editTextChanged, this, [this] { showPrompt(); });

    // Enter on a row of the grid opens the detail, as a double click does.
    w.DBGrid1->installEventFilter(this);

    // A closer look at the pictures: the current glyph's, the gallery's.
    m_pictureWindow = new PictureWindow(&w);
    // The query is read at the moment of the double click, so the title is that of the glyph then
    // current; a closed list gives an empty title.
    const auto titleOf = [](Query &list) {
        return list.isOpen() ? list.fieldByName(QStringLiteral("Th_num")).asString() : QString();
    };
    connect(w.DBImage1, &PictureView::doubleClicked, this,
            [this, titleOf] { lookCloser(*m_window.DBImage1, titleOf(DM1->QueryDM)); });
    // The pointer is copied into each handler, as the loop's own variable is gone by the time of a
    // click.
    for (const DBCtrlGrid::Panel &panel : w.DBCtrlGrid1->panels()) {
        PictureView *picture = panel.picture;
        connect(picture, &PictureView::doubleClicked, this,
                [this, picture, titleOf] { lookCloser(*picture, titleOf(DM1->Query_General)); });
    }

    // Names for what a screen reader reaches and no caption names; the table gives them in Spanish.
    w.PageControl1->setAccessibleName(QStringLiteral("Pages of the window"));
    w.PageControl2->setAccessibleName(QStringLiteral("Pages of the glyph"));
    if (w.CB1->lineEdit())
        w.CB1->lineEdit()->setAccessibleName(QStringLiteral("Feature set"));

    // The pages of the inner tabs as high as the highest, so that nothing below them moves.
    w.PageControl2->setMinimumHeight(w.PageControl2->sizeHint().height());
    w.PageControl2->setSizePolicy(w.PageControl2->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

    // Two glyphs marked in the list compared feature by feature; the chosen set checked.
    w.DBGrid1->setRowsMarkable(true);
    m_compareButton = new QPushButton(w.TabSheet4);
    m_compareButton->setObjectName(QStringLiteral("compareFeatures"));
    m_compareButton->setAutoDefault(false);
    m_checkSetButton = new QPushButton(w.TabSheet4);
    m_checkSetButton->setObjectName(QStringLiteral("checkSet"));
    m_checkSetButton->setAutoDefault(false);
    // With 5 items the stretch is at 4: the compare button goes in at 4 and the check button at 5,
    // and the stretch ends up last again at 6.
    const int stretch = w.featureButtonsLayout->count() - 1; // before the stretch at the bottom
    w.featureButtonsLayout->insertWidget(stretch, m_compareButton);
    w.featureButtonsLayout->insertWidget(stretch + 1, m_checkSetButton);
    m_compareAction = new QAction(w.DBGrid1);
    m_compareAction->setObjectName(QStringLiteral("compareFeaturesAction"));
    w.DBGrid1->addAction(m_compareAction);
    // With this policy the grid shows its own actions as its context menu, so the command needs no
    // menu of its own.
    w.DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto marksChanged = [this] {
        const bool two = m_window.DBGrid1->markedRows().size() == 2;
        m_compareButton->setEnabled(two);
        m_compareAction->setEnabled(two);
    };
    connect(w.DBGrid1, &DBGrid::marksChanged, this, marksChanged);
    // Called once by hand, as no signal has come yet: without two marked rows both ways to the
    // command start disabled.
    marksChanged();
    connect(m_compareButton, &QPushButton::clicked, this, guarded([this] { compareMarkedGlyphs(); }));
    connect(m_compareAction, &QAction::triggered, this, guarded([this] { compareMarkedGlyphs(); }));
    connect(m_checkSetButton, &QPushButton::clicked, this, guarded([this] { checkFeatureSet(); }));
    m_comparison = new GlyphComparisonWindow(&w);
    m_setCheck = new SetCheckWindow(&w);
    // Last, because it ends in showStatus, which needs the status label and the note.
    checkWritable();
}

MainWindowAid::~MainWindowAid() = default;

void MainWindowAid::checkWritable()
{
    // Known at start, not at the first store that fails: the file and its folder (for the journal).
    if (!DM1)
        return;
    // The engine opens a file it may not write for reading; a folder it may not write leaves no room for
    // its journal.
    Connection &connection = DM1->DTB_DICCIONARIO;
    const QFileInfo file(connection.databaseFile());
    m_damaged = connection.damaged();
    // Three reasons lead to read-only: damage, a connection opened for reading, and a folder that
    // can't be written. The folder is looked at only when the database file exists.
    m_readOnly =
        m_damaged || connection.readOnly() || (file.exists() && !QFileInfo(file.absolutePath()).isWritable());
    showStatus();
}

// Needs DM1. Says nothing when the database holds no foreign trigger or view; the caption is the
// same for every combination.
void MainWindowAid::tellForeignObjects()
{
    const Schema::ForeignObjects &found = DM1->foreignObjects();
    if (!found.any())
        return;
    const Language language = m_window.language();
    dialogs().message(
        MainMessages::ForeignOne.caption(language),
        foreignObjectsText(found.triggers, found.views, DM1->DTB_DICCIONARIO.databaseFile(), language),
        Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

void MainWindowAid::tellDamage(const QString &finding)
{
    // Read again first, so the status line already speaks of the damage when the message opens.
    checkWritable();
    dialogs().error(damageText(DM1->DTB_DICCIONARIO.databaseFile(), finding, m_window.language()));
}

// Must run once after construction, as the buttons, captions and note have no text before. It can
// be repeated: it changes texts, not what the list shows.
void MainWindowAid::showLanguage(Language language)
{
    m_compareButton->setText(MainMessages::CompareCommand.text(language));
    m_compareButton->setToolTip(MainMessages::CompareHint.text(language));
    m_compareAction->setText(MainMessages::CompareCommand.text(language));
    m_checkSetButton->setText(MainMessages::CheckSetCommand.text(language));
    m_setCaption->setText(MainMessages::SetFeaturesCaption.text(language));
    m_glyphCaption->setText(MainMessages::GlyphFeaturesCaption.text(language));
    m_empty->setText(MainMessages::EmptyList.text(language));
    showStatus();
    showPrompt();
}

// A new list also ends an earlier miss of the quick search, which was about the rows shown before.
// The filter text appears in the status only for the kind Filtered.
void MainWindowAid::listShows(ListKind kind, const QString &filter)
{
    m_kind = kind;
    m_filter = filter;
    m_quickSearchMissed = false;
    quickSearchFound(true);
    showStatus();
}

void MainWindowAid::quickSearchFound(bool found)
{
    QLineEdit *box = m_window.ED_QS;
    // An empty box is never a miss, so clearing it removes the tint.
    m_quickSearchMissed = !found && !box->text().isEmpty();
    // Starts from the style's palette each time, so no tint from an earlier miss is carried over.
    QPalette palette = box->style()->standardPalette();
    if (m_quickSearchMissed)
        palette.setColor(QPalette::Base, kMissedTint);
    box->setPalette(palette);
}

void MainWindowAid::promptForSet()
{
    m_window.CB1->setFocus();
    m_window.CB1->showPopup();
}

void MainWindowAid::showStatus()
{
    if (!DM1)
        return;
    const Language language = m_window.language();
    Query &list = DM1->QueryDM;
    QStringList parts;
    if (list.isOpen()) {
        // While rows are still being counted the total isn't final, so the line says so and shows
        // no number.
        if (list.rowsPending()) {
            parts.append(MainMessages::StatusCounting.text(language));
        } else {
            const int rows = list.recordCount();
            parts.append(rows == 1 ? MainMessages::StatusOneRow.text(language)
                                   : MainMessages::StatusRows.text(language).arg(
                                         Identify::numberText(rows, language)));
        }
    }
    switch (m_kind) {
    case ListKind::Whole:
        parts.append(MainMessages::StatusWhole.text(language));
        break;
    case ListKind::Filtered:
        parts.append(MainMessages::StatusFiltered.text(language).arg(m_filter));
        break;
    case ListKind::Identified:
        parts.append(MainMessages::StatusIdentified.text(language));
        break;
    }
    // Damage is tested first because it sets m_readOnly as well; the other way round it would
    // never be named.
    if (m_damaged)
        parts.append(MainMessages::StatusDamaged.text(language));
    else if (m_readOnly)
        parts.append(MainMessages::StatusReadOnly.text(language));
    m_status->setText(parts.join(QStringLiteral(" \u00b7 ")));
    m_status->setAccessibleName(m_status->text());
    showEmptyNote();
}

// Relies on showStatus having checked DM1. Rows still being counted don't pass for an empty list,
// so the note doesn't appear too early.
void MainWindowAid::showEmptyNote()
{
    Query &list = DM1->QueryDM;
    const bool empty = list.isOpen() && !list.rowsPending() && list.isEmpty();
    m_empty->setVisible(empty);
    if (empty)
        m_empty->setGeometry(m_window.DBGrid1->viewport()->rect());
}

// Rebuilds slant and colour from the text each time. The palette starts from the box's own, so the
// grey of the prompt goes as soon as other text stands there.
void MainWindowAid::showPrompt()
{
    // The box's first text is a prompt, not a chosen set: it reads as one while it stands there.
    QLineEdit *edit = m_window.CB1->lineEdit();
    if (!edit)
        return;
    const bool prompt = isSetPrompt(m_window.CB1->currentText());
    QFont font = edit->font();
    font.setItalic(prompt);
    edit->setFont(font);
    QPalette palette = m_window.CB1->palette();
    if (prompt)
        palette.setColor(QPalette::Text, palette.color(QPalette::PlaceholderText));
    edit->setPalette(palette);
}

// Watches two objects: the viewport, to keep the note as large as the visible area, and the grid,
// for Enter.
bool MainWindowAid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.DBGrid1->viewport() && event->type() == QEvent::Resize && m_empty->isVisible())
        m_empty->setGeometry(m_window.DBGrid1->viewport()->rect());
    if (watched == m_window.DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter on the number pad arrives with KeypadModifier, so it counts as plain; Ctrl or
        // Shift with Enter goes on to the grid.
        const bool plain = static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier ||
                           static_cast<QKeyEvent *>(event)->modifiers() == Qt::KeypadModifier;
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
            runGuarded([this] { m_window.DBGrid1DblClick(); });
            // The key is used up, so the grid doesn't act on it as well.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void MainWindowAid::lookCloser(const PictureView &picture, const QString &title)
{
    runGuarded([&] { m_pictureWindow->showPicture(picture.image(), title); });
}

void MainWindowAid::compareMarkedGlyphs()
{
    const QList<int> rows = m_window.DBGrid1->markedRows();
    // The command is disabled unless two rows are marked, but the count is checked again before
    // two rows are read.
    if (rows.size() != 2) {
        m_window.showMessage(MainMessages::MarkTwo);
        return;
    }
    // The set is the one Label3 names for the identification, not the one chosen in CB1.
    const std::optional<FeatureSetRow> found = DM1->findFeatureSet(m_window.Label3->text());
    if (!found) {
        m_window.showMessage(MainMessages::SetNotLocated);
        return;
    }
    Query &list = DM1->QueryDM;
    // The field's position is looked up once and used for both rows. Values are read by row, so
    // the current glyph doesn't move. The conversion gets the row counted from 1: row 0 is passed
    // as 1.
    const int id = list.fieldByName(QStringLiteral("Id_glifo")).index();
    const auto glyphAt = [&list, id](int row) {
        return FieldValue::toInteger(list.valueAt(row, id), list.name(), QStringLiteral("Id_glifo"), row + 1);
    };
    m_comparison->compare(*DM1, glyphAt(rows.at(0)), glyphAt(rows.at(1)), found->id, found->name);
}

// Like the comparison, it takes the set from Label3 at the moment of the click and says so when no
// such set is stored.
void MainWindowAid::checkFeatureSet()
{
    const std::optional<FeatureSetRow> found = DM1->findFeatureSet(m_window.Label3->text());
    if (!found) {
        m_window.showMessage(MainMessages::SetNotLocated);
        return;
    }
    m_setCheck->check(*DM1, found->id, found->name);
}
