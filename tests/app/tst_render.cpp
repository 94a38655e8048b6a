/*
 * Grabs windows of the program, started on the demo folder, into PNG files that are meant for the
 * eye. No picture is compared with a stored one: the tests check that an image exists, its size or
 * some of the window's content, and that the tour of the pages raised no error dialog. Each test
 * builds its own MainWindowFixture, so neither depends on the page or language the other left
 * behind.
 */
#include "MainWindowFixture.h"

#include "DBImage.h"
#include "Informacion.h"
#include "RadioGroup.h"

#include <QTextEdit>

#include <QDir>
#include <QTabWidget>

// Renders the main window's pages in both languages to PNG files beside the test, for people to look at.
class TestRender : public QObject
{
    Q_OBJECT
private slots:
    void rendersBothPagesInBothLanguages();
    void rendersTheDetailWindow();
};

void TestRender::rendersBothPagesInBothLanguages()
{
    MainWindowFixture program(QStringLiteral(ORVANEL_DEMO_DIR));
    TFR_principal &w = program.window();
    w.resize(1100, 720);
    QDir out(QStringLiteral(ORVANEL_RENDER_DIR));
    // The path "." makes the output folder itself, with its parents; QImage::save creates no
    // folders.
    out.mkpath(QStringLiteral("."));
    for (int language : {0, 1}) {
        w.RG_LANGUAGE->setItemIndex(language);
        w.RG_LANGUAGEClick();
        for (int page : {0, 1}) {
            w.PageControl1->setCurrentIndex(page);
            for (int inner : {0, 1, 2}) {
                w.PageControl2->setCurrentIndex(inner);
                // The second page is grabbed once, as main-en-page2-3.png for inner 0; inner 1
                // leaves the loop. Each language so gives four pictures.
                if (page == 1 && inner > 0)
                    break;
                const QString name = QStringLiteral("main-%1-page%2-%3.png")
                                         .arg(language == 0 ? QStringLiteral("en") : QStringLiteral("es"))
                                         .arg(page + 1)
                                         .arg(inner + 3);
                const QImage image = w.grab().toImage();
                QVERIFY(!image.isNull());
                QCOMPARE(image.size(), w.size());
                QVERIFY(image.save(out.filePath(name)));
            }
        }
    }
    QCOMPARE(program.dialogs.errors().size(), 0);
}

void TestRender::rendersTheDetailWindow()
{
    MainWindowFixture program(QStringLiteral(ORVANEL_DEMO_DIR));
    // The record is located before the window is shown, since the text checked below must name
    // T501.
    QVERIFY(program.dm().QueryDM.locate(QStringLiteral("Th_num"), {QStringLiteral("T501")}));
    FR_INFORMATION->show();
    const QImage image = FR_INFORMATION->grab().toImage();
    FR_INFORMATION->hide();
    QVERIFY(FR_INFORMATION->RichEdit1->toPlainText().contains(QStringLiteral("(T501)")));
    QVERIFY(!FR_INFORMATION->DBImage1->image().isNull());
    QVERIFY(image.save(QDir(QStringLiteral(ORVANEL_RENDER_DIR)).filePath(QStringLiteral("information.png"))));
}

QTEST_MAIN(TestRender)
#include "tst_render.moc"
