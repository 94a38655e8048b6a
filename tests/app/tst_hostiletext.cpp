#include "ProgramDriver.h"

#include "Attributes.h"
#include "Busqueda.h"
#include "FRM_Attrib.h"
#include "HechosIni.h"
#include "Informacion.h"
#include "RadioGroup.h"
#include "TestDictionary.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace {

// Two glyphs, one of which has a literal percent sign, underscore and quote in its texts; one feature set.
void dictionary(TestDictionary &d)
{
    d.featureSet(1, QStringLiteral("Default Feature Set"));
    d.feature(1, 1, QStringLiteral("Dots")).feature(1, 2, QStringLiteral("Bar"));
    d.entry(1, QStringLiteral("T1"), QStringLiteral("u"), QStringLiteral("u"), QStringLiteral("he"));
    d.entry(2, QStringLiteral("T2%_'"), QStringLiteral("k'a"), QStringLiteral("ka"),
            QStringLiteral("50%_off"));
    d.general(1, QStringLiteral("T1"), QStringLiteral("u"), QStringLiteral("u"), QStringLiteral("he"), {});
    d.general(2, QStringLiteral("T2"), QStringLiteral("ka"), QStringLiteral("ka"), QStringLiteral("comb"),
              {});
    d.distinction(1, 1, 1).distinction(2, 1, 2);
}

// Everything stored, to see that nothing but the intended rows changed.
QString wholeDictionary(TestDictionary &d)
{
    QStringList parts;
    for (const char *table : {"t_glifos", "t_refo", "t_traduccion", "t_transcripcion", "t_general",
                              "t_distinction", "t_usuarios", "t_attributes"}) {
        parts.append(
            d.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toString());
    }
    parts.append(d.scalar(QStringLiteral("SELECT group_concat(Th_num, ',') FROM t_glifos")).toString());
    parts.append(d.scalar(QStringLiteral("SELECT group_concat(Id_glifo || '/' || Id_attribute, ',') FROM "
                                         "t_distinction"))
                     .toString());
    return parts.join(QLatin1Char(' '));
}

// Types text one character (code point) at a time; a long text is pasted as users do.
void enter(QWidget *box, const QString &text)
{
    box->setFocus();
    if (text.size() > 300) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length;
    }
}

bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        } else if (text.at(i).isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

// Fails the test with the texts of the boxes, when there are any.
#define expectNone(boxes)                                                                                    \
    do {                                                                                                     \
        const QStringList found = boxes;                                                                     \
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(" | "))));                            \
    } while (false)

class Program : public ProgramDriver
{
public:
    using ProgramDriver::ProgramDriver;

    // Every box shown since the last clear whose text is not among allowed, and every error box.
    QStringList unexpected(const QStringList &allowed) const
    {
        QStringList found;
        for (const auto &box : dialogs.shown()) {
            if (box.isError || !allowed.contains(box.text))
                found.append((box.isError ? QStringLiteral("error: ") : QString()) + box.text.left(300));
        }
        return found;
    }
};

} // namespace

class TestHostileText : public QObject
{
    Q_OBJECT
private slots:
    void mainWindowBoxes_data() { inputs(); }
    void mainWindowBoxes();
    void newFeatureSetBoxes_data() { inputs(); }
    void newFeatureSetBoxes();
    void identificationAndDetailBoxes_data() { inputs(); }
    void identificationAndDetailBoxes();

private:
    void inputs();
};

void TestHostileText::inputs()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes") << QStringLiteral("O'Brien \"said\" ''; DROP TABLE t_glifos; --");
    QTest::newRow("percent and underscore") << QStringLiteral("%_%");
    QTest::newRow("backslashes") << QStringLiteral("C:\\glifos\\ \\' \\\" \\\\");
    QString paste;
    while (paste.size() < 10000)
        paste += QStringLiteral("K'in %_\\ \"");
    paste.truncate(10000);
    QTest::newRow("10,000-character paste") << paste;
    QTest::newRow("right to left") << QStringLiteral("שלום مرحبا \u202Eabc\u202C ١٢٣");
    QTest::newRow("outside the BMP") << QStringLiteral("𓀀𓁐 𝔘 😀 𠀀");
    // A character outside the BMP is two UTF-16 units: a cut at an odd place would split one.
    QTest::newRow("10,000 characters outside the BMP") << QStringLiteral("𓀀").repeated(10000);
    QTest::newRow("paste of odd-placed pairs") << QStringLiteral("a") + QStringLiteral("😀").repeated(400);
}

void TestHostileText::mainWindowBoxes()
{
    QFETCH(QString, text);
    TestDictionary dict;
    dictionary(dict);
    const QString before = wholeDictionary(dict);
    Program p(dict.folder());

    // Quick search: a locate at every change, never an error.
    enter(p.w.ED_QS, text);
    expectNone(p.unexpected({}));
    QCOMPARE(p.w.ED_QS->text(), text);
    p.w.ED_QS->clear();

    // The filter, in both modes: the text is a bound value, so only rows holding it literally (or, in
    // Containing mode, matching it as a pattern) are listed, and the list rebuilds without an error.
    for (int mode : {0, 1}) {
        p.w.RG_FILTERING->item(mode)->click();
        enter(p.w.edSearch, text);
        QTest::keyClick(p.w.edSearch, Qt::Key_Return);
        expectNone(p.unexpected({}));
        QVERIFY(p.dm().QueryDM.isOpen());
    }
    // A percent sign and an underscore in Containing mode are the engine's wildcards, as typed.
    if (text == QStringLiteral("%_%"))
        QCOMPARE(p.dm().QueryDM.recordCount(), 0); // Equal mode, last: no Th_num is "%_%"

    QTest::keyClick(p.w.edSearch, Qt::Key_Return); // every glyph again
    QCOMPARE(p.dm().QueryDM.recordCount(), 2);

    // The feature set box: each change looks a set up by the text, which finds none.
    p.w.CB1->lineEdit()->clear();
    p.dialogs.clear();
    enter(p.w.CB1->lineEdit(), text);
    expectNone(p.unexpected({QStringLiteral("The user is not located")}));
    QCOMPARE(p.w.CB1->currentText(), text);
    p.w.LB2->addItem(QStringLiteral("Dots"));
    p.dialogs.clear();
    p.w.BitBtn2->click();
    expectNone(p.unexpected({QStringLiteral("The user is not located")}));
    QCOMPARE(p.dialogs.shown().size(), 1);

    // The identification's rich text box only shows text.
    p.dialogs.clear();
    enter(p.w.RichEdit1, text);
    p.w.BitBtn6->click(); // "&Clear" empties it and rebuilds the list
    expectNone(p.unexpected({}));
    QCOMPARE(p.w.RichEdit1->toPlainText(), QString());

    QCOMPARE(wholeDictionary(dict), before);
    QCOMPARE(dict.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void TestHostileText::newFeatureSetBoxes()
{
    QFETCH(QString, text);
    TestDictionary dict;
    dictionary(dict);
    Program p(dict.folder());
    const QStringList allowed = {
        QStringLiteral("The name takes at most 50 characters"),
        QStringLiteral("Write down the list of features (pressing Enter after each feature)"),
        QStringLiteral("The register was stored"),
        QStringLiteral("Line 1 is longer than 60 characters"),
        QStringLiteral("Line 2 is longer than 60 characters"),
    };

    QString name;
    QStringList memoLines;
    p.dialogs.onNextModal([&](QDialog &) {
        enter(FRM_attributes->Edit1, text);
        QTest::qWait(0); // the too-long message waits for the edit to end
        name = FRM_attributes->Edit1->text();
        FRM_attributes->BitBtn1->click();
    });
    p.dialogs.onNextModal([&](QDialog &dialog) {
        // The text as a feature by itself and once more inside a line.
        enter(FR_Attrib->Memo1, text);
        QTest::keyClick(FR_Attrib->Memo1, Qt::Key_Return);
        enter(FR_Attrib->Memo1, QStringLiteral("x") + text.left(20));
        FR_Attrib->Button1->click();
        if (dialog.isVisible()) {
            // Refused as too long: the user shortens the lines to what a feature holds and saves again.
            FR_Attrib->Memo1->clear();
            enter(FR_Attrib->Memo1, text.left(60));
            QTest::keyClick(FR_Attrib->Memo1, Qt::Key_Return);
            enter(FR_Attrib->Memo1, QStringLiteral("x") + text.left(20));
            QCOMPARE(hasLoneSurrogate(FR_Attrib->Memo1->toPlainText()), false);
            memoLines = FR_Attrib->Memo1->toPlainText().split(QLatin1Char('\n'));
            FR_Attrib->Button1->click();
        } else {
            memoLines = {text, QStringLiteral("x") + text.left(20)};
        }
    });
    p.w.BitBtn4->click();
    expectNone(p.unexpected(allowed));

    // What is stored is what the boxes showed, never wider than its field, never a broken character.
    QVERIFY(!name.isEmpty());
    QVERIFY2(!hasLoneSurrogate(name), "the name box cut a character in two");
    QCOMPARE(dict.scalar(QStringLiteral("SELECT Usuario FROM t_usuarios WHERE Id_usuario = 2")).toString(),
             name);
    QVERIFY(dict.scalar(QStringLiteral("SELECT max(length(Usuario)) FROM t_usuarios")).toInt() <= 50);
    QVERIFY(dict.scalar(QStringLiteral("SELECT max(length(Attribute)) FROM t_attributes")).toInt() <= 60);
    QCOMPARE(dict.scalar(QStringLiteral("SELECT group_concat(Attribute, '\n') FROM (SELECT Attribute FROM "
                                        "t_attributes WHERE Id_usuario = 2 ORDER BY Id_attribute)"))
                 .toString(),
             memoLines.join(QLatin1Char('\n')));

    // The new set is found again by its name, hostile or not.
    p.dialogs.clear();
    QVERIFY(p.pick(name));
    expectNone(p.unexpected({}));
    QCOMPARE(items(p.w.LB1), memoLines);
    QCOMPARE(dict.scalar(QStringLiteral("SELECT count(*) FROM t_glifos")).toInt(), 2);
}

void TestHostileText::identificationAndDetailBoxes()
{
    QFETCH(QString, text);
    TestDictionary dict;
    dictionary(dict);
    const QString before = wholeDictionary(dict);
    Program p(dict.folder());

    // The detail window's text box: typing changes nothing stored.
    p.dialogs.onNextModal([&](QDialog &) { enter(FR_INFORMATION->RichEdit1, text); });
    p.w.BitBtn1->click();

    // The search window's text box: what the user typed there goes to the main window with the facts.
    p.dialogs.onNextModal([](QDialog &) {
        Program::checkRow(Hechos_Ini->CheckHec, 0);
        Hechos_Ini->BitBtn1->click();
    });
    p.dialogs.onNextModal([&](QDialog &) {
        enter(FRM_Busqueda->RichEdit1, text);
        FRM_Busqueda->BitBtn1->click();
    });
    p.w.BitBtn5->click();
    expectNone(p.unexpected({}));
    QVERIFY(p.w.RichEdit1->toPlainText().contains(text.left(200)));
    QCOMPARE(wholeDictionary(dict), before);
}

QTEST_MAIN(TestHostileText)
#include "tst_hostiletext.moc"
