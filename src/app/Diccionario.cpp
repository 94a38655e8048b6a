#include "Diccionario.h"

#include "AccessibleLanguage.h"
#include "Attributes.h"
#include "Busqueda.h"
#include "DBCtrlGrid.h"
#include "DBGrid.h"
#include "DBImage.h"
#include "DBMemo.h"
#include "DBNavigator.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "Dm.h"
#include "FeatureIndexStatus.h"
#include "FeatureSetCommands.h"
#include "GlyphComparison.h"
#include "GlyphList.h"
#include "Guard.h"
#include "HechosIni.h"
#include "Identification.h"
#include "Informacion.h"
#include "LanguageTable.h"
#include "MainWindowAid.h"
#include "Messages.h"
#include "PictureDecoder.h"
#include "RadioGroup.h"
#include "Schema.h"
#include "SetCheck.h"
#include "SetMatrixCommands.h"
#include "ShownText.h"
#include "StockIcon.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

TFR_principal *FR_principal = nullptr;
int FeaturesModified = 0;

namespace {

// The Features page looks its feature set up by the text of CB1; an empty text names none.
std::optional<FeatureSetRow> featureSetNamed(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    return DM1->findFeatureSet(name);
}

qint32 currentGlyph()
{
    return DM1->QueryDM.fieldByName(QStringLiteral("Id_glifo")).asInteger();
}

} // namespace

TFR_principal::TFR_principal(QWidget *parent) : QMainWindow(parent)
{
    buildForm();
    connectHandlers();
    // Roomier than the stored size where the screen allows, so every pane reads well.
    QSize size(1100, 720);
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen && QGuiApplication::platformName() != QLatin1String("offscreen"))
        size = size.boundedTo(screen->availableSize());
    resize(size.expandedTo(minimumSize()));
}

void TFR_principal::connectHandlers()
{
    connect(BTN_SEARCH, &QPushButton::clicked, this, guarded([this] { BTN_SEARCHClick(BTN_SEARCH); }));
    connect(edSearch, &QLineEdit::returnPressed, this, guarded([this] { BTN_SEARCHClick(edSearch); }));
    connect(RG_SEARCH, &RadioGroup::clicked, this, guarded([this] { RG_SEARCHClick(); }));
    connect(ED_QS, &QLineEdit::textChanged, this, guarded([this] { ED_QSChange(); }));
    connect(RG_LANGUAGE, &RadioGroup::clicked, this, guarded([this] { RG_LANGUAGEClick(); }));
    // Every typed edit and every pick; text set by the program emits neither.
    connect(CB1->lineEdit(), &QLineEdit::textEdited, this, guarded([this] { CB1Change(); }));
    connect(CB1, &QComboBox::textActivated, this, guarded([this] {
                if (!m_cb1EditingEnds)
                    CB1Change();
            }));
    CB1->installEventFilter(this);
    CB1->lineEdit()->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, guarded([this] { BitBtn3Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, guarded([this] { BitBtn2Click(); }));
    connect(BitBtn1, &QPushButton::clicked, this, guarded([this] { BitBtn1Click(); }));
    connect(BitBtn4, &QPushButton::clicked, this, guarded([this] { BitBtn4Click(); }));
    connect(DBGrid1, &DBGrid::dblClicked, this, guarded([this] { DBGrid1DblClick(); }));
    connect(BitBtn5, &QPushButton::clicked, this, guarded([this] { BitBtn5Click(); }));
    connect(BitBtn6, &QPushButton::clicked, this, guarded([this] { BitBtn6Click(); }));
}

void TFR_principal::linkDataModule(TDM1 &dm)
{
    const auto decode = [](const QByteArray &bytes) { return PictureDecoder::decode(bytes); };
    DBGrid1->setDataSource(&dm.DataSource1);
    connect(&dm.DataSource1, &DataSource::rowsReady, this, guarded([this] {
        if (std::exchange(m_quickSearchWaiting, false))
            ED_QSChange();
    }));
    DBImage1->setDecoder(decode);
    DBImage1->setDataSource(&dm.DataSource1, QStringLiteral("Graph_glifo"));
    DBNavigator1->setDataSource(&dm.DataSource1);
    DBMemo2->setDataSource(&dm.DataSource1, QStringLiteral("fild_cal"));
    DBNavigator2->setDataSource(&dm.DataSource3);
    DBCtrlGrid1->setDecoder(decode);
    DBCtrlGrid1->setDataSource(&dm.DataSource3, QStringLiteral("Graph_glifo"), QStringLiteral("CC_General"));
    // Damage met anywhere leaves the dictionary read-only; the check's own finding is told here, damage met
    // by a read or a store where it was met.
    connect(&dm, &TDM1::dictionaryDamaged, this, [this] { m_aid->checkWritable(); });
    connect(&dm.fileCheck, &FileCheck::damageFound, this,
            [this](const QString &finding) { runGuarded([&] { m_aid->tellDamage(finding); }); });
    dm.onGlyphListBeforeScroll = [this] { glyphListBeforeScroll(); };
    dm.onGlyphListAfterScroll = [this] { glyphListAfterScroll(); };
    TabSheet5Layout->addWidget(new FeatureIndexStatus(TabSheet5), 1, 2); // beside Initial facts
    // Under the identification's text: how many glyphs it listed.
    m_listedLine = new QLabel(TabSheet5);
    m_listedLine->setObjectName(QStringLiteral("identificationListed"));
    m_listedLine->setAccessibleName(QStringLiteral("Glyphs the identification listed"));
    m_listedLine->setTextFormat(Qt::PlainText);
    TabSheet5Layout->addWidget(m_listedLine, 3, 0, 1, 3);

    m_aid = new MainWindowAid(*this);
    new FeatureSetCommands(*this); // the set edited, renamed, deleted: after the check of the set
    new SetMatrixCommands(*this);  // the set as a CSV matrix, exported and imported: last
}

// The controls come from Diccionario.ui; what it cannot hold is set here: the stock icons, no completer
// and the grid's columns.
void TFR_principal::buildForm()
{
    setupUi(this);
    const std::pair<QPushButton *, QStyle::StandardPixmap> icons[] = {
        {BTN_SEARCH, QStyle::SP_DialogApplyButton}, {BitBtn4, QStyle::SP_MessageBoxQuestion},
        {BitBtn2, QStyle::SP_DialogApplyButton},    {BitBtn3, QStyle::SP_DialogCancelButton},
        {BitBtn5, QStyle::SP_DialogApplyButton},    {BitBtn6, QStyle::SP_DialogResetButton},
        {BitBtn1, QStyle::SP_MessageBoxQuestion}};
    for (const auto &[button, icon] : icons)
        button->setIcon(stockIcon(icon));
    CB1->setCompleter(nullptr); // the text is what the user typed, never completed for them
    // A text stored by another program may be far longer than its field: the lists lay out no more.
    const int feature = Schema::column(QStringLiteral("t_attributes"), QStringLiteral("Attribute")).width;
    LB1->setItemDelegate(new ShownTextDelegate(feature, LB1));
    LB2->setItemDelegate(new ShownTextDelegate(feature, LB2));
    CB1->setItemDelegate(new ShownTextDelegate(
        Schema::column(QStringLiteral("t_usuarios"), QStringLiteral("Usuario")).width, CB1));
    DBGrid1->setColumns({{QStringLiteral("No."), QStringLiteral("No."), 28, true},
                         {QStringLiteral("Th_num"), QStringLiteral("THOMPSON NUMBERS"), 131},
                         {QStringLiteral("Des_refo"), QStringLiteral("PHONETIC REFERENCE"), 147},
                         {QStringLiteral("Des_transcripcion"), QStringLiteral("TRANSCRIPTION"), 154},
                         {QStringLiteral("Des_traduccion"), QStringLiteral("TRANSLATION"), 173},
                         {QStringLiteral("Kestrelund"), QStringLiteral("KESTRELUND COMMENTS"), 177}});
    // The generated code sets the captions after the splitters first measured the pages, and a hidden
    // control reports no change of size: every control is measured anew.
    for (QWidget *control : findChildren<QWidget *>())
        control->updateGeometry();
    for (QLayout *layout : findChildren<QLayout *>())
        layout->invalidate();
}

Language TFR_principal::language() const
{
    return static_cast<Language>(RG_LANGUAGE->itemIndex());
}

GlyphOrder TFR_principal::glyphOrder() const
{
    return static_cast<GlyphOrder>(RG_SEARCH->itemIndex());
}

FilterMode TFR_principal::filterMode() const
{
    return static_cast<FilterMode>(RG_FILTERING->itemIndex());
}

void TFR_principal::showMessage(const Message &message)
{
    ::showMessage(message);
}

Dialogs::Answer TFR_principal::askMessage(const Message &message)
{
    return ::showMessage(message, Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Question);
}

void TFR_principal::showGlyphFeatures(qint32 glyph, qint32 featureSet)
{
    DM1->runGlyphFeatureQuery(glyph, featureSet);
    LB2->clear();
    LB2->addItems(DM1->glyphFeatureTexts());
}

void TFR_principal::listFeaturesOfSet(qint32 featureSet)
{
    LB1->addItems(textsOf(DM1->featuresOfSet(featureSet)));
}

namespace {

bool endsEditing(const QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        return true;
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

bool TFR_principal::eventFilter(QObject *watched, QEvent *event)
{
    // When editing ends (Enter, or the focus leaving) on a text that names one of its items, the feature
    // set box reports a pick; it is neither a typed edit nor a pick. A key the box leaves unaccepted still
    // goes on to its parents.
    if ((watched == CB1 || watched == CB1->lineEdit()) && endsEditing(event)) {
        const QScopedValueRollback ending(m_cb1EditingEnds, true);
        return watched->event(event);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFR_principal::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // An error ends the start sequence at that step; the window shows what the steps before filled in.
    runGuarded([this] { FormShow(); });
    emit startSequenceFinished();
}

void TFR_principal::closeEvent(QCloseEvent *event)
{
    runGuarded([this] { FormClose(); });
    event->accept();
}

void TFR_principal::FormShow()
{
    TDM1 &dm = *DM1;
    dm.DTB_DICCIONARIO.open();
    // A table of ours that another program replaced by a view is as good as missing.
    if (const QStringList views = dm.foreignObjects().tablesAsViews; !views.isEmpty())
        throw ProgramError(MainMessages::TableIsView.text(language())
                               .arg(QDir::toNativeSeparators(dm.DTB_DICCIONARIO.databaseFile()),
                                    views.join(QStringLiteral(", "))));
    m_aid->tellForeignObjects();
    // Damage found early, before anything is stored in the file; started once the window has been painted,
    // as the check reads the whole file.
    QTimer::singleShot(250, &dm.fileCheck, [&dm] { dm.fileCheck.start(); });
    for (Table *table : {&dm.TBL_GLIFO, &dm.TBL_REFO, &dm.TBL_TRAD, &dm.TBL_TRANS, &dm.TBL_ATTRIBUTES,
                         &dm.TBL_USUARIOS, &dm.TBL_DISTINCTION, &dm.TBL_GENERAL})
        table->open();
    dm.TBL_USUARIOS.first();

    const QString defaultSet = QStringLiteral("Default Feature Set");
    CB1->setEditText(defaultSet);
    Label3->setText(defaultSet);
    Field &name = dm.TBL_USUARIOS.fieldByName(QStringLiteral("Usuario"));
    while (!dm.TBL_USUARIOS.eof()) {
        CB1->addItem(name.asString());
        dm.TBL_USUARIOS.next();
    }
    CB1->setEditText(defaultSet); // adding the first item would have shown it

    const std::optional<FeatureSetRow> found = dm.findFeatureSet(CB1->currentText());
    if (found)
        listFeaturesOfSet(found->id);

    RG_SEARCHClick();
    const qint32 glyph = dm.QueryDM.fieldByName(QStringLiteral("Id_glifo")).asInteger();
    if (!found)
        showMessage(MainMessages::DefaultSetNotFound);
    LB2->clear();
    if (found)
        showGlyphFeatures(glyph, found->id);
    dm.openGallery();
    RG_LANGUAGEClick();
    if (found) // the identification's features, read in the background
        findChild<FeatureIndexStatus *>()->prepare(dm, found->id);
    m_aid->checkWritable();
}

void TFR_principal::FormClose()
{
    TDM1 &dm = *DM1;
    dm.QueryDM.close();
    for (Table *table : {&dm.TBL_GLIFO, &dm.TBL_REFO, &dm.TBL_TRAD, &dm.TBL_TRANS, &dm.TBL_ATTRIBUTES,
                         &dm.TBL_USUARIOS, &dm.TBL_GENERAL, &dm.TBL_DISTINCTION})
        table->close();
    dm.DTB_DICCIONARIO.close();
}

void TFR_principal::BTN_SEARCHClick(QObject *)
{
    const Dialogs::WaitCursor wait = dialogs().wait();
    Label1->setText(filterLabel(language(), edSearch->text()));
    const QString text = trimBlanks(edSearch->text());
    edSearch->setText(text);

    const GlyphListStatement statement = glyphListStatement(glyphOrder(), filterMode(), text);
    Query &list = DM1->QueryDM;
    list.close();
    list.setSql(statement.lines);
    if (statement.filtered)
        list.setParam(QStringLiteral("text"), statement.parameter);
    list.prepare();
    list.open();
    edSearch->clear();
    m_aid->listShows(statement.filtered ? MainWindowAid::ListKind::Filtered : MainWindowAid::ListKind::Whole,
                     text);
}

void TFR_principal::RG_SEARCHClick()
{
    BTN_SEARCHClick(nullptr);
}

void TFR_principal::ED_QSChange()
{
    // A long list is still being copied: the search lands once it no longer has to wait for that.
    if (!DBGrid1->rowsReachable()) {
        m_quickSearchWaiting = true;
        return;
    }
    const bool found =
        DM1->QueryDM.locate(quickSearchField(glyphOrder()), {ED_QS->text()}, LocateOption::PartialKey);
    m_aid->quickSearchFound(found);
}

void TFR_principal::RG_LANGUAGEClick()
{
    const Language chosen = language();
    if (chosen != Language::English && chosen != Language::Spanish)
        return;
    for (int row = 0; row < int(languageRows().size()); ++row)
        applyLanguageRow(row, chosen);
    findChild<FeatureIndexStatus *>()->showLanguage();
    if (m_listed)
        m_listedLine->setText(Identify::listedText(m_listed->first, chosen, m_listed->second));
    m_aid->showLanguage(chosen);
    findChild<SetMatrixCommands *>()->showLanguage(chosen);
    findChild<FeatureSetCommands *>()->showLanguage(chosen);
    showAccessibleLanguage(this, chosen);
}

void TFR_principal::applyLanguageRow(int row, Language chosen)
{
    const LanguageRow &entry = languageRows().at(std::size_t(row));
    const QString text = entry.text(chosen);
    QWidget *control = findChild<QWidget *>(QString::fromLatin1(entry.control));
    if (!control)
        return;
    switch (entry.target) {
    case LanguageTarget::Text:
        if (auto *combo = qobject_cast<QComboBox *>(control))
            combo->setEditText(text); // runs no change handler: those follow typing and picking only
        break;
    case LanguageTarget::Caption:
        if (auto *group = qobject_cast<QGroupBox *>(control))
            group->setTitle(text);
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setText(text);
        else if (auto *label = qobject_cast<QLabel *>(control))
            label->setText(text);
        break;
    case LanguageTarget::TabCaption:
        for (QTabWidget *pages : {PageControl1, PageControl2}) {
            const int index = pages->indexOf(control);
            if (index >= 0)
                pages->setTabText(index, text);
        }
        break;
    case LanguageTarget::ColumnTitle:
        if (auto *grid = qobject_cast<DBGrid *>(control))
            grid->setColumnTitle(entry.index, text);
        break;
    case LanguageTarget::ItemText:
        if (auto *group = qobject_cast<RadioGroup *>(control))
            group->setItemText(entry.index, text);
        break;
    case LanguageTarget::FilterLabel:
        Label1->setText(filterLabel(chosen, edSearch->text()));
        break;
    }
}

void TFR_principal::CB1Change()
{
    m_choosingSet = true;
    try {
        DM1->QueryDM.first();
    } catch (...) {
        m_choosingSet = false;
        throw;
    }
    m_choosingSet = false;

    const QString name = CB1->currentText();
    const qint32 glyph = currentGlyph();
    LB1->clear();
    LB2->clear();
    const std::optional<FeatureSetRow> found = featureSetNamed(name);
    if (!found) {
        showMessage(MainMessages::SetNotLocated);
        return;
    }
    Label3->setText(name);
    listFeaturesOfSet(found->id);
    showGlyphFeatures(glyph, found->id);
    findChild<FeatureIndexStatus *>()->prepare(*DM1, found->id);
}

void TFR_principal::glyphListAfterScroll()
{
    LB2->clear();
    const qint32 glyph = currentGlyph();
    if (const std::optional<FeatureSetRow> found = featureSetNamed(CB1->currentText()))
        showGlyphFeatures(glyph, found->id);
}

void TFR_principal::Button1Click()
{
    FeaturesModified = 1;
    for (int i = 0; i < LB1->count(); ++i) {
        const QListWidgetItem *item = LB1->item(i);
        if (!item->isSelected())
            continue;
        const QString text = item->text();
        bool present = false;
        for (int j = 0; j < LB2->count(); ++j)
            present = present || LB2->item(j)->text() == text;
        if (present)
            showMessage(MainMessages::ElementExists);
        else
            LB2->addItem(text);
    }
}

void TFR_principal::Button2Click()
{
    FeaturesModified = 1;
    int selected = -1;
    for (int i = 0; i < LB2->count(); ++i) {
        if (LB2->item(i)->isSelected())
            selected = i;
    }
    if (selected >= 0) {
        delete LB2->takeItem(selected);
        // The list box selects no neighbour of its own accord: a second "<<" needs a new choice.
        LB2->clearSelection();
        LB2->setCurrentRow(-1, QItemSelectionModel::Clear);
    } else
        showMessage(MainMessages::NothingMarked);
}

void TFR_principal::BitBtn3Click()
{
    LB2->clear();
}

void TFR_principal::BitBtn2Click()
{
    FeaturesModified = 0;
    const QString name = CB1->currentText();
    const Dialogs::WaitCursor wait = dialogs().wait();
    // With no glyph listed there is nothing to store the features of.
    const bool noGlyph = !DM1->QueryDM.isOpen() || DM1->QueryDM.isEmpty();
    if (LB2->count() == 0 || noGlyph) {
        showMessage(MainMessages::NoData);
        return;
    }
    try {
        StoreGlyphFeatures(currentGlyph(), name);
    } catch (...) {
        FeaturesModified = 1; // nothing was stored: the next move asks again, or stores again
        throw;
    }
    if (!featureSetNamed(name))
        m_aid->promptForSet(); // the box is where a set is chosen
}

void TFR_principal::StoreGlyphFeatures(qint32 glyph, const QString &name)
{
    const std::optional<FeatureSetRow> found = featureSetNamed(name);
    if (!found) {
        showMessage(MainMessages::StoreSetNotFound);
        return;
    }
    QStringList names;
    for (int i = 0; i < LB2->count(); ++i)
        names.append(LB2->item(i)->text());
    DM1->replaceGlyphFeatures(glyph, found->id, names);
    showMessage(MainMessages::Stored);
}

void TFR_principal::glyphListBeforeScroll()
{
    const QString name = m_choosingSet ? Label3->text() : CB1->currentText();
    // An empty list has no glyph being left: the features on screen belong to none, nothing is stored.
    if (!DM1->QueryDM.isOpen() || DM1->QueryDM.isEmpty()) {
        FeaturesModified = 0;
        return;
    }
    const qint32 glyph = currentGlyph();
    if (CheckBox1->isChecked() && FeaturesModified == 1) {
        if (LB2->count() > 0)
            StoreGlyphFeatures(glyph, name);
    } else if (FeaturesModified == 1) {
        if (askMessage(MainMessages::SaveChanges) == Dialogs::Answer::Yes) {
            if (LB2->count() > 0)
                StoreGlyphFeatures(glyph, name);
            else
                showMessage(MainMessages::NoRecords);
        }
    }
    FeaturesModified = 0;
}

void TFR_principal::BitBtn1Click()
{
    dialogs().showModal(*FR_INFORMATION);
}

void TFR_principal::DBGrid1DblClick()
{
    dialogs().showModal(*FR_INFORMATION);
}

void TFR_principal::BitBtn4Click()
{
    dialogs().showModal(*FRM_attributes);
}

void TFR_principal::BitBtn5Click()
{
    FRM_Busqueda->RichEdit1->clear();
    dialogs().showModal(*Hechos_Ini);
}

void TFR_principal::BitBtn6Click()
{
    RichEdit1->clear();
    m_listed.reset();
    m_listedLine->clear();
    BTN_SEARCHClick(nullptr);
}

// The new feature set dialogs list the stored set here, leaving CB1's text alone.
void TFR_principal::appendFeatureSetName(const QString &name)
{
    const QString text = CB1->currentText();
    CB1->addItem(name);
    CB1->setEditText(text); // the first item would have shown itself
}

QString TFR_principal::identificationSetName() const
{
    return Label3->text();
}

GlyphOrder TFR_principal::identificationOrder() const
{
    return glyphOrder();
}

void TFR_principal::showIdentificationText(const QString &text)
{
    RichEdit1->setPlainText(text);
    m_aid->listShows(MainWindowAid::ListKind::Identified);
}

void TFR_principal::showIdentificationListed(int glyphs, int tolerance)
{
    m_listed = std::pair(glyphs, tolerance);
    m_listedLine->setText(Identify::listedText(glyphs, language(), tolerance));
}

void TFR_principal::showGlyphDetail(qint32 glyph)
{
    FR_INFORMATION->showGlyph(glyph, glyphOrder());
}
