#include "ParadoxFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestParadoxCommands : public QObject
{
    Q_OBJECT
private slots:
    void commandLine();
    void totalComesFirstWhenAsked_data();
    void totalComesFirstWhenAsked();
};

void TestParadoxCommands::commandLine()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    QProcess program;
    program.start(QStringLiteral(ORVANEL_PROGRAM), {"--import-paradox", paradox.path()});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(out.contains("t_glifos.DB (1 of 8): 4 rows"), qPrintable(out));
    QVERIFY2(out.contains("In all: 11 rows read, 11 stored, 0 refused"), qPrintable(out));
    QVERIFY(QFile::exists(paradox.filePath("diccionario.sqlite")));

    program.start(QStringLiteral(ORVANEL_PROGRAM), {"--import-paradox", paradox.path()});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(QString::fromUtf8(program.readAllStandardError()).contains("exists already"));

    QTemporaryDir damaged;
    exportSmallDictionary(damaged.path());
    QByteArray table = readAll(damaged.filePath("t_refo.DB"));
    table.truncate(table.size() - 1000);
    writeAll(damaged.filePath("t_refo.DB"), table);
    program.start(QStringLiteral(ORVANEL_PROGRAM), {"--import-paradox", damaged.path()});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(QString::fromUtf8(program.readAllStandardError()).contains("t_refo.DB\" is truncated"));
    QVERIFY(!QFile::exists(damaged.filePath("diccionario.sqlite")));

    // The lines the program's window follows when it runs the conversion as its child.
    QTemporaryDir followed;
    exportSmallDictionary(followed.path());
    program.start(QStringLiteral(ORVANEL_PROGRAM), {"--import-paradox", followed.path(), "--progress-lines"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QStringList lines;
    for (const QString &line : QString::fromUtf8(program.readAllStandardOutput()).split('\n')) {
        if (line.startsWith('@'))
            lines.append(line);
    }
    QCOMPARE(lines.mid(0, 4),
             (QStringList{"@open 0 8 t_glifos.DB", "@table 0 8 4 t_glifos.DB", "@rows 1 4", "@rows 2 4"}));
    QVERIFY2(lines.contains("@table 7 8 1 t_general.db"), qPrintable(lines.join('\n')));
    QCOMPARE(lines.last(), QStringLiteral("@summary 11 0"));

    // Missing tables are left out, and the run says so.
    QTemporaryDir partial;
    exportSmallDictionary(partial.path());
    QVERIFY(QFile::remove(partial.filePath("t_refo.DB")));
    QVERIFY(QFile::remove(partial.filePath("t_usuarios.DB")));
    program.start(QStringLiteral(ORVANEL_PROGRAM), {"--import-paradox", partial.path()});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    const QStringList errors = QString::fromUtf8(program.readAllStandardError()).split('\n');
    QVERIFY2(
        errors.contains("orvanel: warning: the tables t_refo.DB, t_usuarios.DB are missing and left out of "
                        "the dictionary"),
        qPrintable(errors.join('\n')));
    QVERIFY(QFile::exists(partial.filePath("diccionario.sqlite")));

    QTemporaryDir exported;
    program.start(QStringLiteral(ORVANEL_PROGRAM),
                  {"--data", paradox.path(), "--export-paradox", exported.filePath("out")});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QDir(exported.filePath("out")).entryList(QDir::Files).size(), 9); // eight tables, one .MB
}

void TestParadoxCommands::totalComesFirstWhenAsked_data()
{
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("first");
    QTest::newRow("every table") << QStringList() << "@total 11"
                                 << "@open 0 8 t_glifos.DB";
    QTest::newRow("first table missing") << QStringList{"t_glifos.DB", "t_glifos.MB"} << "@total 7"
                                         << "@open 1 8 t_refo.DB";
}

void TestParadoxCommands::totalComesFirstWhenAsked()
{
    QFETCH(QStringList, removed);
    QFETCH(QString, total);
    QFETCH(QString, first);
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    for (const QString &file : removed)
        QVERIFY(QFile::remove(paradox.filePath(file)));
    QProcess program;
    program.start(QStringLiteral(ORVANEL_PROGRAM),
                  {"--import-paradox", paradox.path(), "--progress-lines", "--progress-total"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QStringList lines;
    for (const QString &line : QString::fromUtf8(program.readAllStandardOutput()).split('\n')) {
        if (line.startsWith('@'))
            lines.append(line);
    }
    QCOMPARE(lines.mid(0, 2), (QStringList{total, first}));
    QCOMPARE(lines.filter(QStringLiteral("@total")).size(), 1);
}

QTEST_GUILESS_MAIN(TestParadoxCommands)
#include "tst_paradoxcommands.moc"
