// The main window's controls, their nesting, sizes and stored captions.
#include "Diccionario.h"

#include "DBCtrlGrid.h"
#include "DBGrid.h"
#include "DBImage.h"
#include "DBMemo.h"
#include "DBNavigator.h"
#include "RadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The pointer comes back with its own type, so a control can be created, named and assigned in one
// expression. The name becomes the Qt object name, the key that findChild looks widgets up by.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QWidget *panel(QWidget *parent, const char *name)
{
    return named(new QWidget(parent), name);
}

// Auto default is switched off explicitly, so Enter never presses the button just because the
// focus stands near it, even inside a dialog. The icon comes from the application's style, so a
// QApplication must exist before this is called.
QPushButton *bitButton(QWidget *parent, const char *name, const QString &caption, QStyle::StandardPixmap icon)
{
    auto *button = named(new QPushButton(caption, parent), name);
    button->setIcon(QApplication::style()->standardIcon(icon));
    button->setAutoDefault(false);
    return button;
}

// Constructing the layout on the widget installs it there, and a widget takes only one layout, so
// call this or row() once for each widget. The margin applies to all four sides.
QVBoxLayout *column(QWidget *on, int margin = 0, int spacing = 6)
{
    auto *layout = new QVBoxLayout(on);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout *row(QWidget *on, int margin = 0, int spacing = 6)
{
    auto *layout = new QHBoxLayout(on);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// Runs once for a window, before other code touches the controls: the fields are plain pointers
// that get their values here. Each control has a parent that deletes it, so nothing is freed by
// hand. Tab order follows the order of creation unless setTabOrder changes it, so moving a block
// also moves its controls in the keyboard order. The captions are first texts; the language table
// holds replacements for many of them, found by the same control names.
void TFR_principal::buildForm()
{
    setObjectName(QStringLiteral("FR_principal"));
    setWindowTitle(QStringLiteral("ORVANEL"));
    setMinimumSize(808, 515);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    setCentralWidget(PageControl1);
    TabSheet1 = panel(PageControl1, "TabSheet1");
    TabSheet2 = panel(PageControl1, "TabSheet2");
    PageControl1->addTab(TabSheet1, QStringLiteral("Glyph Database "));
    PageControl1->addTab(TabSheet2, QStringLiteral("Pictures"));

    // Glyph page: the picture and the inner pages above, the grid below.
    auto *sheet1 = column(TabSheet1, 4, 4);
    Panel1 = panel(TabSheet1, "Panel1");
    Panel2 = panel(TabSheet1, "Panel2");
    // Both panels start as children of the page and move into the splitter when they are added,
    // the first on top. With collapsing off, neither can be dragged down to nothing.
    auto *split = new QSplitter(Qt::Vertical, TabSheet1);
    split->setChildrenCollapsible(false);
    split->addWidget(Panel1);
    split->addWidget(Panel2);
    // Factors 0 and 1 give extra height to the grid: a window made 100 pixels taller leaves Panel1
    // as it is and adds the 100 to Panel2.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    sheet1->addWidget(split);

    auto *panel1 = column(Panel1, 0, 4);
    Panel3 = panel(Panel1, "Panel3");
    Panel9 = panel(Panel1, "Panel9");
    panel1->addWidget(Panel3);
    panel1->addWidget(Panel9);
    // Leaves room for both rows at their minimum: 224 for Panel3, 4 of spacing and 80 for Panel9
    // make 308.
    Panel1->setMinimumHeight(313);

    auto *panel3 = row(Panel3, 0, 6);
    Panel3->setMinimumHeight(224);
    DBImage1 = named(new DBImage(Panel3), "DBImage1");
    DBImage1->setFixedSize(216, 216);
    DBImage1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    DBImage1->setFrameShape(QFrame::StyledPanel);
    DBImage1->setAccessibleName(QStringLiteral("Picture of the current glyph"));
    PageControl2 = named(new QTabWidget(Panel3), "PageControl2");
    // Beside the picture this needs 216 + 6 + 561 = 783 pixels, which fits in the window's minimum
    // width of 808.
    PageControl2->setMinimumSize(561, 217);
    panel3->addWidget(DBImage1, 0, Qt::AlignTop);
    panel3->addWidget(PageControl2, 1);

    TabSheet3 = panel(PageControl2, "TabSheet3");
    TabSheet4 = panel(PageControl2, "TabSheet4");
    TabSheet5 = panel(PageControl2, "TabSheet5");
    PageControl2->addTab(TabSheet3, QStringLiteral("Database"));
    PageControl2->addTab(TabSheet4, QStringLiteral("Features"));
    PageControl2->addTab(TabSheet5, QStringLiteral("Features Search"));

    // Order, filter, quick search and language.
    auto *sheet3 = row(TabSheet3, 6, 8);
    // Created without a parent; addLayout below hands it to the page's row. Its widgets therefore
    // name TabSheet3 as their parent themselves.
    auto *left = new QVBoxLayout;
    RG_SEARCH = named(new RadioGroup(QStringLiteral("ORDER BY"),
                                     {QStringLiteral("Thompson Numbers"), QStringLiteral("Translation"),
                                      QStringLiteral("Transcription")},
                                     TabSheet3),
                      "RG_SEARCH");
    Label2 = named(new QLabel(QStringLiteral("QUICK SEARCH"), TabSheet3), "Label2");
    ED_QS = named(new QLineEdit(TabSheet3), "ED_QS");
    ED_QS->setAccessibleName(QStringLiteral("Quick search"));
    ED_QS->setClearButtonEnabled(true);
    Label2->setBuddy(ED_QS);
    left->addWidget(RG_SEARCH);
    left->addWidget(Label2);
    left->addWidget(ED_QS);
    left->addStretch();
    // The page's three columns have stretch 3, 4 and 2: of 900 pixels they get about 300, 400 and
    // 200, as far as their minimum widths allow.
    sheet3->addLayout(left, 3);

    GroupBox2 = named(new QGroupBox(QStringLiteral("Filter"), TabSheet3), "GroupBox2");
    auto *filter = new QGridLayout(GroupBox2);
    filter->setVerticalSpacing(4);
    edSearch = named(new QLineEdit(GroupBox2), "edSearch");
    edSearch->setAccessibleName(QStringLiteral("Filter text"));
    BTN_SEARCH =
        bitButton(GroupBox2, "BTN_SEARCH", QStringLiteral("Filter Table"), QStyle::SP_DialogApplyButton);
    // The order of the items is that of FilterMode: item 0, Like, is Containing and item 1, Exact,
    // is Equal. Swapping them here alone would swap the two ways of filtering.
    RG_FILTERING = named(new RadioGroup(QStringLiteral("Filtering "),
                                        {QStringLiteral("Like"), QStringLiteral("Exact")}, GroupBox2),
                         "RG_FILTERING");
    Label1 = named(new QLabel(QStringLiteral("Label1"), GroupBox2), "Label1");
    // Lets a long filter text run over several lines instead of widening the whole group.
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText); // it shows what the user typed
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    filter->addWidget(edSearch, 0, 0, 1, 2);
    filter->addWidget(BTN_SEARCH, 1, 0, 1, 2);
    filter->addWidget(RG_FILTERING, 2, 0, 1, 2);
    filter->addWidget(Label1, 3, 0, 1, 2);
    // Row 4 holds nothing; it takes the spare height, so the controls above stay together at the
    // top.
    filter->setRowStretch(4, 1);
    sheet3->addWidget(GroupBox2, 4);

    RG_LANGUAGE = named(new RadioGroup(QStringLiteral("Language"),
                                       {QStringLiteral("English"), QStringLiteral("Spanish")}, TabSheet3),
                        "RG_LANGUAGE");
    auto *right = new QVBoxLayout;
    right->addWidget(RG_LANGUAGE);
    right->addStretch();
    sheet3->addLayout(right, 2);

    // Features of the current glyph.
    auto *sheet4 = new QGridLayout(TabSheet4);
    sheet4->setContentsMargins(6, 6, 6, 6);
    CB1 = named(new QComboBox(TabSheet4), "CB1");
    // The text of this box is looked up as the name of a feature set, so it may be typed as well
    // as picked. NoInsert keeps Enter from adding a typed name to the list as if it were a stored
    // set.
    CB1->setEditable(true);
    CB1->setInsertPolicy(QComboBox::NoInsert);
    CB1->setCompleter(nullptr); // the text is what the user typed, never completed for them
    CB1->setAccessibleName(QStringLiteral("Feature set"));
    GroupBox3 =
        named(new QGroupBox(QStringLiteral("Add the characteristics of its gliph"), TabSheet4), "GroupBox3");
    auto *group3 = row(GroupBox3, 6, 0);
    // The nesting gives three columns: Splitter1 holds Panel5 and Panel7, and Panel5 holds
    // Splitter2 with LB1 and the arrow buttons. LB2 fills Panel7, so each list can be widened with
    // its own handle.
    Splitter1 = named(new QSplitter(Qt::Horizontal, GroupBox3), "Splitter1");
    Splitter1->setChildrenCollapsible(false);
    group3->addWidget(Splitter1);
    Panel5 = panel(Splitter1, "Panel5");
    Panel7 = panel(Splitter1, "Panel7");
    // A widget created with a splitter as parent already belongs to it; adding it again moves it
    // to the end, so these calls fix the order from left to right.
    Splitter1->addWidget(Panel5);
    Splitter1->addWidget(Panel7);
    auto *panel5 = row(Panel5, 0, 0);
    Splitter2 = named(new QSplitter(Qt::Horizontal, Panel5), "Splitter2");
    Splitter2->setChildrenCollapsible(false);
    panel5->addWidget(Splitter2);
    LB1 = named(new QListWidget(Splitter2), "LB1");
    LB1->setAccessibleName(QStringLiteral("Features of the feature set"));
    Panel6 = panel(Splitter2, "Panel6");
    Splitter2->addWidget(LB1);
    Splitter2->addWidget(Panel6);
    // LB1 takes the extra width, while the column of arrow buttons keeps its own.
    Splitter2->setStretchFactor(0, 1);
    auto *panel6 = column(Panel6, 4, 6);
    Button1 = named(new QPushButton(QStringLiteral(">>"), Panel6), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("<<"), Panel6), "Button2");
    Button1->setAccessibleName(QStringLiteral("Add the selected feature to the glyph"));
    Button2->setAccessibleName(QStringLiteral("Remove the selected feature from the glyph"));
    for (QPushButton *b : {Button1, Button2}) {
        b->setAutoDefault(false);
        b->setFixedWidth(44);
    }
    // One stretch above and one below keep the two arrows in the middle of the lists' height.
    panel6->addStretch();
    panel6->addWidget(Button1);
    panel6->addWidget(Button2);
    panel6->addStretch();
    auto *panel7 = row(Panel7, 0, 0);
    LB2 = named(new QListWidget(Panel7), "LB2");
    LB2->setAccessibleName(QStringLiteral("Features of the current glyph"));
    panel7->addWidget(LB2);

    auto *buttons4 = new QVBoxLayout;
    CheckBox1 = named(new QCheckBox(QStringLiteral("Save Changes"), TabSheet4), "CheckBox1");
    BitBtn4 = bitButton(TabSheet4, "BitBtn4", QStringLiteral("&New set"), QStyle::SP_MessageBoxQuestion);
    BitBtn2 = bitButton(TabSheet4, "BitBtn2", QStringLiteral("&Save"), QStyle::SP_DialogApplyButton);
    BitBtn3 = bitButton(TabSheet4, "BitBtn3", QStringLiteral("&Clear"), QStyle::SP_DialogCancelButton);
    buttons4->addWidget(CheckBox1);
    buttons4->addWidget(BitBtn4);
    buttons4->addWidget(BitBtn2);
    buttons4->addWidget(BitBtn3);
    // The stretch comes last and takes the spare height, so the commands stay at the top of their
    // column.
    buttons4->addStretch();
    // The box spans both columns. Below it, column 0 and row 1 carry the stretch, so the group
    // with the lists grows and the commands keep their width.
    sheet4->addWidget(CB1, 0, 0, 1, 2);
    sheet4->addWidget(GroupBox3, 1, 0);
    sheet4->addLayout(buttons4, 1, 1);
    sheet4->setColumnStretch(0, 1);
    sheet4->setRowStretch(1, 1);

    // The feature set of the identification and the features it used.
    auto *sheet5 = new QGridLayout(TabSheet5);
    sheet5->setContentsMargins(6, 6, 6, 6);
    Label4 = named(new QLabel(QStringLiteral("Features set"), TabSheet5), "Label4");
    // More than a caption: its text is the name of the feature set the identification works on,
    // and other code reads it back to find that set. Plain text shows a name containing markup
    // characters as it is.
    Label3 = named(new QLabel(QStringLiteral("Label3"), TabSheet5), "Label3");
    Label3->setTextFormat(Qt::PlainText);
    // A changed copy of the label's own font, so family and size stay those of the style.
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    BitBtn5 = bitButton(TabSheet5, "BitBtn5", QStringLiteral("&Initial facts"), QStyle::SP_DialogApplyButton);
    BitBtn6 = bitButton(TabSheet5, "BitBtn6", QStringLiteral("&Clear"), QStyle::SP_DialogResetButton);
    RichEdit1 = named(new QTextEdit(TabSheet5), "RichEdit1");
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setPlainText(QString());
    RichEdit1->setAccessibleName(QStringLiteral("Features used by the last identification"));
    sheet5->addWidget(Label4, 0, 0);
    sheet5->addWidget(Label3, 0, 1, 1, 2);
    sheet5->addWidget(BitBtn5, 1, 0);
    sheet5->addWidget(BitBtn6, 1, 1);
    sheet5->addWidget(RichEdit1, 2, 0, 1, 3);
    // Column 2 has no button and takes the spare width, so BitBtn5 and BitBtn6 stay side by side
    // at the left while RichEdit1 spans all three columns.
    sheet5->setColumnStretch(2, 1);
    sheet5->setRowStretch(2, 1);
    // The inner tabs open on the search page; naming the widget instead of a number keeps this
    // right when pages are reordered.
    PageControl2->setCurrentWidget(TabSheet5);

    // Below the picture: the detail button, the navigator and the combined line.
    auto *panel9 = new QGridLayout(Panel9);
    panel9->setContentsMargins(0, 0, 0, 0);
    Panel9->setMinimumHeight(80);
    BitBtn1 =
        bitButton(Panel9, "BitBtn1", QStringLiteral("Detailed Description"), QStyle::SP_MessageBoxQuestion);
    DBNavigator1 = named(new DBNavigator(Panel9), "DBNavigator1");
    DBMemo2 = named(new DBMemo(Panel9), "DBMemo2");
    DBMemo2->setAccessibleName(QStringLiteral("Texts of the current glyph in one line"));
    // Between 41 and 48 pixels high, so the memo stays a strip and spare height goes elsewhere.
    DBMemo2->setMinimumHeight(41);
    DBMemo2->setMaximumHeight(48);
    panel9->addWidget(BitBtn1, 0, 0);
    panel9->addWidget(DBNavigator1, 0, 1);
    panel9->addWidget(DBMemo2, 1, 0, 1, 3);
    // An empty third column takes the spare width, which keeps the button and the navigator at the
    // left.
    panel9->setColumnStretch(2, 1);

    auto *panel2 = column(Panel2);
    DBGrid1 = named(new DBGrid(Panel2), "DBGrid1");
    DBGrid1->setAccessibleName(QStringLiteral("Glyph list"));
    panel2->addWidget(DBGrid1);
    // Apart from "No.", each first name is a field that the SELECT of glyphListStatement returns.
    // The language table addresses the titles by position, counted from 0: its index 1 is THOMPSON
    // NUMBERS and 5 the comments. Moving or inserting a column here means changing those indexes
    // too.
    DBGrid1->setColumns({{QStringLiteral("No."), QStringLiteral("No."), 28},
                         {QStringLiteral("Th_num"), QStringLiteral("THOMPSON NUMBERS"), 131},
                         {QStringLiteral("Des_refo"), QStringLiteral("PHONETIC REFERENCE"), 147},
                         {QStringLiteral("Des_transcripcion"), QStringLiteral("TRANSCRIPTION"), 154},
                         {QStringLiteral("Des_traduccion"), QStringLiteral("TRANSLATION"), 173},
                         {QStringLiteral("Kestrelund"), QStringLiteral("KESTRELUND COMMENTS"), 177}});
    // A style's own minimum may be wider than the 28 given for "No."; lowering it lets that column
    // keep its width.
    DBGrid1->horizontalHeader()->setMinimumSectionSize(28);

    // Pictures page: the gallery's navigator above three panels.
    auto *sheet2 = column(TabSheet2, 4, 4);
    Panel4 = panel(TabSheet2, "Panel4");
    Panel4->setFixedHeight(113);
    auto *panel4 = row(Panel4, 6, 6);
    DBNavigator2 = named(new DBNavigator(Panel4), "DBNavigator2");
    // The alignment keeps the navigator at its own size; without it the layout would stretch it
    // over the whole row.
    panel4->addWidget(DBNavigator2, 0, Qt::AlignLeft | Qt::AlignVCenter);
    DBCtrlGrid1 = named(new DBCtrlGrid(3, TabSheet2), "DBCtrlGrid1");
    DBCtrlGrid1->setAccessibleName(QStringLiteral("Picture gallery"));
    // The two parts stand inside the panel with room to spare: 97 + 513 = 610 of its 775 pixels
    // across, and 97 and 89 of its 113 in height.
    DBCtrlGrid1->setPanelSizes(QSize(775, 113), QSize(97, 97), QSize(513, 89));
    DBCtrlGrid1->setPartNames(QStringLiteral("DBImage2"), QStringLiteral("DBMemo1"));
    sheet2->addWidget(Panel4);
    // Stretch 1 gives the gallery all the height that the fixed Panel4 leaves.
    sheet2->addWidget(DBCtrlGrid1, 1);
}
