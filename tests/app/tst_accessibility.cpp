// Every window as a screen reader finds it, in both languages: no control the keyboard reaches is without a
// name, and a name the program gives (not a caption the old program fixed in English) follows the interface
// language.
#include "ProgramDriver.h"

#include "Attributes.h"
#include "Busqueda.h"
#include "DBGrid.h"
#include "DBImage.h"
#include "FRM_Attrib.h"
#include "GlyphComparison.h"
#include "GuideWidgets.h"
#include "HechosIni.h"
#include "Informacion.h"
#include "PictureWindow.h"
#include "SetCheck.h"
#include "TestDictionary.h"

#include <QAccessible>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Head, Dots; T1 and T2 show Head, T2 Dots.
void dictionary(TestDictionary &d)
{
    d.featureSet(1, "Default Feature Set").feature(1, 1, "Head").feature(1, 2, "Dots");
    for (int g = 1; g <= 2; ++g)
        d.entry(g, QStringLiteral("T%1").arg(g), QStringLiteral("r%1").arg(g), QStringLiteral("t%1").arg(g),
                QStringLiteral("word%1").arg(g));
    d.exec(QStringLiteral("UPDATE t_glifos SET Graph_glifo = ?"), {bitmapOf(Qt::darkBlue, 12, 12)});
    d.general(1, "T1", "r1", "t1", "word1", QString());
    d.distinction(1, 1, 1).distinction(2, 1, 1).distinction(2, 1, 2);
}

// What a screen reader says of each control the keyboard reaches in the window, by control.
using Names = QHash<QWidget *, QString>;

Names namesIn(QWidget *window)
{
    Names names;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(window) || !control->isEnabled())
            continue;
        // The inner parts of compound controls speak through their owner.
        if (qobject_cast<QAbstractScrollArea *>(control->parentWidget()) ||
            control->objectName().startsWith("qt_"))
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
        names.insert(control, face ? face->text(QAccessible::Name) : QString());
    }
    return names;
}

// A name that reads the same in both languages: a glyph's number or nothing of a language at all.
bool neutral(const QString &name)
{
    static const QRegularExpression number(QStringLiteral("^(T\\d+|#\\d+|[\\d\\W]*)$"));
    return number.match(name).hasMatch();
}

class Program : public ProgramDriver
{
public:
    using ProgramDriver::ProgramDriver;

    // The names of every window in the language: the main window on each page, then each other window as
    // the user opens it.
    QHash<QString, Names> walk(Language language)
    {
        setLanguage(language);
        QHash<QString, Names> windows;
        for (int outer = 0; outer < w.PageControl1->count(); ++outer) {
            w.PageControl1->setCurrentIndex(outer);
            for (int inner = 0; inner < w.PageControl2->count(); ++inner) {
                w.PageControl2->setCurrentIndex(inner);
                Names &names = windows[QStringLiteral("main window")];
                names.insert(namesIn(&w));
            }
        }
        w.PageControl1->setCurrentIndex(0);
        const auto record = [&windows](QDialog &window) {
            QTest::qWait(0);
            windows.insert(window.objectName(), namesIn(&window));
        };
        dialogs.onNextModal([&](QDialog &window) {
            record(window);
            checkNext(Hechos_Ini->CheckHec, QStringLiteral("Head"));
            QTest::mouseClick(Hechos_Ini->BitBtn1, Qt::LeftButton);
        });
        dialogs.onNextModal([&](QDialog &window) {
            if (!FRM_Busqueda->showGlyphsButton()->isChecked())
                QTest::mouseClick(FRM_Busqueda->showGlyphsButton(), Qt::LeftButton);
            QTRY_VERIFY(FRM_Busqueda->strip()->pictures()->count() > 0);
            record(window);
            window.close();
        });
        QTest::mouseClick(w.BitBtn5, Qt::LeftButton);
        dialogs.onNextModal(record);
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton); // the detail
        dialogs.onNextModal(record);
        QTest::mouseDClick(w.DBImage1, Qt::LeftButton); // the picture
        w.PageControl2->setCurrentIndex(1);
        dialogs.onNextModal([&](QDialog &window) {
            record(window);
            FRM_attributes->Edit1->setText(QStringLiteral("Shapes %1").arg(int(language)));
            dialogs.onNextModal(record); // the features of the new set
            QTest::mouseClick(FRM_attributes->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(w.BitBtn4, Qt::LeftButton);
        dialogs.onNextModal([&](QDialog &window) {
            QTRY_VERIFY(static_cast<SetCheckWindow &>(window).done());
            record(window);
        });
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("checkSet")), Qt::LeftButton);
        const auto cell = [this](int row) {
            return w.DBGrid1->visualRect(w.DBGrid1->model()->index(row, 1)).center();
        };
        QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, cell(0));
        QTest::qWait(0);
        QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, Qt::ControlModifier, cell(1));
        QTest::qWait(0);
        dialogs.onNextModal(record);
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("compareFeatures")), Qt::LeftButton);
        return windows;
    }
};

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void everyControlHasANameInTheLanguage();
};

void TestAccessibility::everyControlHasANameInTheLanguage()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    const QHash<QString, Names> english = p.walk(Language::English);
    const QHash<QString, Names> spanish = p.walk(Language::Spanish);
    const QStringList expected = {"main window",    "Hechos_Ini",    "FRM_Busqueda",
                                  "FR_INFORMATION", "pictureWindow", "FRM_attributes",
                                  "FR_Attrib",      "setCheck",      "compareFeatures"};
    for (const QString &window : expected)
        QVERIFY2(english.contains(window) && spanish.contains(window), qPrintable(window));

    QStringList nameless;
    QStringList english_in_spanish;
    for (auto window = spanish.constBegin(); window != spanish.constEnd(); ++window) {
        for (auto control = window->constBegin(); control != window->constEnd(); ++control) {
            QWidget *widget = control.key();
            const QString where = window.key() + QLatin1Char('/') + widget->objectName() + QLatin1Char(' ') +
                                  QString::fromLatin1(widget->metaObject()->className());
            if (control.value().isEmpty())
                nameless.append(where);
            // Names the program gives itself, not captions: they follow the language.
            const QString given = english.value(window.key()).value(widget);
            if (!widget->accessibleName().isEmpty() && given == control.value() && !neutral(given))
                english_in_spanish.append(where + QStringLiteral(": ") + given);
        }
    }
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral("\n"))));
    QVERIFY2(english_in_spanish.isEmpty(), qPrintable(english_in_spanish.join(QStringLiteral("\n"))));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
