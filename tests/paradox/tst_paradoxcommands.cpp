/*
 * Starts the built program as a child process and judges it from outside, by its exit code, its
 * two output streams and the files it leaves. Each test first fills a temporary folder with
 * Paradox tables, then runs the program on that folder and reads the streams once the process has
 * ended. A run that succeeds exits with 0 even if it had to warn; a refused one exits with 1 and
 * gives its reason on standard error. Inside commandLine the runs build on each other, since later
 * ones use the database that the first one made.
 */
#include "ParadoxFixtures.h"
#include "ParadoxTable.h"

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
    // Qt Test calls the slot ending in _data first, then runs the slot of the same name once for
    // each row it added.
    void totalComesFirstWhenAsked_data();
    void totalComesFirstWhenAsked();
    void codePageOption_data();
    void codePageOption();
};

void TestParadoxCommands::commandLine()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    QProcess program;
    program.start(QStringLiteral(ORVANEL_PROGRAM), {"--import-paradox", paradox.path()});
    // This is false both when the program could not be started and when it is still running after
    // a minute, so the exit code is read only from a run that ended.
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(out.contains("t_glifos.DB (1 of 8): 4 rows"), qPrintable(out));
    QVERIFY2(out.contains("In all: 11 rows read, 11 stored, 0 refused"), qPrintable(out));
    QVERIFY(QFile::exists(paradox.filePath("diccionario.sqlite")));

    // The same folder again: the database from the first run is still there, and the import must
    // refuse rather than overwrite it.
    program.start(QStringLiteral(ORVANEL_PROGRAM), {"--import-paradox", paradox.path()});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(QString::fromUtf8(program.readAllStandardError()).contains("exists already"));

    QTemporaryDir damaged;
    exportSmallDictionary(damaged.path());
    QByteArray table = readAll(damaged.filePath("t_refo.DB"));
    // The 2048 bytes of the header and the 6 that open a data block come before the record, so 100
    // bytes of the record are left.
    table.truncate(2048 + 6 + 100); // inside its only record
    writeAll(damaged.filePath("t_refo.DB"), table);
    program.start(QStringLiteral(ORVANEL_PROGRAM), {"--import-paradox", damaged.path()});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(QString::fromUtf8(program.readAllStandardError()).contains("t_refo.DB\" is truncated"));
    // The failure must not leave a half-filled database behind, which would also make the next
    // import refuse the folder.
    QVERIFY(!QFile::exists(damaged.filePath("diccionario.sqlite")));

    // The lines the program's window follows when it runs the conversion as its child.
    QTemporaryDir followed;
    exportSmallDictionary(followed.path());
    program.start(QStringLiteral(ORVANEL_PROGRAM), {"--import-paradox", followed.path(), "--progress-lines"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QStringList lines;
    for (const QString &line : QString::fromUtf8(program.readAllStandardOutput()).split('\n')) {
        // Standard output may carry other text between the progress lines. Keeping those with '@'
        // also drops the empty piece that split() leaves after the last line break.
        if (line.startsWith('@'))
            lines.append(line);
    }
    // Tables are numbered from 0 out of 8, and rows from 1 out of the table's own count. The first
    // table has 4 rows, so "@table 0 8 4" comes before "@rows 1 4" and "@rows 2 4".
    QCOMPARE(lines.mid(0, 4),
             (QStringList{"@open 0 8 t_glifos.DB", "@table 0 8 4 t_glifos.DB", "@rows 1 4", "@rows 2 4"}));
    QVERIFY2(lines.contains("@table 7 8 1 t_general.db"), qPrintable(lines.join('\n')));
    // The same figures as the plain report above, 11 stored and 0 refused. Nothing with '@' may
    // follow the summary.
    QCOMPARE(lines.last(), QStringLiteral("@summary 11 0"));

    // Missing tables are left out, and the run says so.
    QTemporaryDir partial;
    exportSmallDictionary(partial.path());
    QVERIFY(QFile::remove(partial.filePath("t_refo.DB")));
    QVERIFY(QFile::remove(partial.filePath("t_usuarios.DB")));
    program.start(QStringLiteral(ORVANEL_PROGRAM), {"--import-paradox", partial.path()});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    // Split into lines so that the warning has to match a whole line, with both names in one
    // message, while the exit code stays 0.
    const QStringList errors = QString::fromUtf8(program.readAllStandardError()).split('\n');
    QVERIFY2(
        errors.contains("orvanel: warning: the tables t_refo.DB, t_usuarios.DB are missing and left out of "
                        "the dictionary"),
        qPrintable(errors.join('\n')));
    QVERIFY(QFile::exists(partial.filePath("diccionario.sqlite")));

    QTemporaryDir exported;
    // The source is the folder of the first run, which by now holds diccionario.sqlite. The folder
    // "out" does not exist yet, so the program has to create it.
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
    // Without the 4 glyph rows the total falls from 11 to 7. The next table keeps its place in the
    // full list, so the first one opened is number 1 of 8, not 0 of 7.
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
    // The total has to come before the first "@open", so that a reader knows the size of the whole
    // run before any table starts.
    QCOMPARE(lines.mid(0, 2), (QStringList{total, first}));
    QCOMPARE(lines.filter(QStringLiteral("@total")).size(), 1);
}

void TestParadoxCommands::codePageOption_data()
{
    QTest::addColumn<QStringList>("arguments"); // DIR stands for the folder of the tables
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // on standard output when the run succeeds, on standard error if not
    QTest::addColumn<QString>("stored");
    // The stored name has the byte 0x9B, which is ¢ in code page 437 and ø in 850. The same table
    // therefore gives "S¢ren" here and "Søren" in the next row, which shows that the option
    // reaches the text itself and not just the report.
    QTest::newRow("437 by default")
        << QStringList{"--import-paradox", "DIR"} << 0
        << "    Paradox 3.5, blocks of 2 KB, code page 437 (assumed: the table records none)\n"
        << QString::fromUtf8("S¢ren");
    QTest::newRow("850 asked")
        << QStringList{"--import-paradox", "DIR", "--code-page", "850"} << 0
        << "    Paradox 3.5, blocks of 2 KB, code page 850 (assumed: the table records none)\n"
        << QString::fromUtf8("Søren");
    QTest::newRow("a code page not known")
        << QStringList{"--import-paradox", "DIR", "--code-page", "932"} << 1
        << "orvanel: Code page 932 is not one the conversion reads (437, 737, 850, 852, 855, 857, 860, 861, "
           "863, 865, 866, 869, 1250, 1251, 1252, 1253, 1254)\n"
        << QString();
    QTest::newRow("not a number") << QStringList{"--import-paradox", "DIR", "--code-page", "cp850"} << 1
                                  << "orvanel: --code-page takes the number of a code page, not \"cp850\"\n"
                                  << QString();
    QTest::newRow("without the import")
        << QStringList{"--code-page", "850"} << 1 << "orvanel: --code-page goes with --import-paradox\n"
        << QString();
    // DIR occurs twice here, once as a whole argument and once inside "DIR/out"; both are replaced
    // before the run.
    QTest::newRow("with the export")
        << QStringList{"--data", "DIR", "--export-paradox", "DIR/out", "--code-page", "850"} << 1
        << "orvanel: --code-page goes with --import-paradox; the export always writes code page 1252\n"
        << QString();
}

void TestParadoxCommands::codePageOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(QString, stored);
    // A Paradox 3.5 table of feature sets, which records no code page.
    QTemporaryDir paradox;
    const QString path = paradox.filePath("t_usuarios.DB");
    TableWriter sets(path, {{"Id_usuario", PxType::Long, 4}, {"Usuario", PxType::Alpha, 50}});
    sets.append({1, QByteArray("S\x9b"
                               "ren")});
    sets.finish();
    // Done after finish(), as it rewrites the finished file. Version byte 4 is what the report
    // calls Paradox 3.5.
    changeFile(path, [](const QByteArray &table) { return TableBytes::withVersion(table, 4); });
    QVERIFY(readAll(path).at(0x05) == 2); // the blocks of 2 KB the report names

    QProcess program;
    // QFETCH made a local copy of the list, so the row's own data is not changed. The replacement
    // works inside each string, not just on whole arguments.
    arguments.replaceInStrings(QStringLiteral("DIR"), paradox.path());
    program.start(QStringLiteral(ORVANEL_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(60000));
    const QStringList errors = QString::fromUtf8(program.readAllStandardError()).split('\n');
    QVERIFY2(program.exitCode() == exitCode, qPrintable(errors.join('\n')));
    if (exitCode != 0) {
        // The expected text ends in a line break, which split() has removed from the lines, so its
        // last character is cut before a whole line is compared.
        QVERIFY2(errors.contains(said.chopped(1)), qPrintable(errors.join('\n')));
        QCOMPARE(QDir(paradox.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"t_usuarios.DB"}); // nothing converted, nothing exported
        return;
    }
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    // The code page line must follow directly after the counts of its table, hence one string with
    // the line break between them.
    QVERIFY2(out.contains("t_usuarios.DB: 1 rows read, 1 stored, 0 refused\n" + said), qPrintable(out));
    QVERIFY(QString::fromUtf8(readAll(paradox.filePath("import-report.txt"))).contains(said));
    // Reached by the successful rows alone, so the empty "stored" of the others is never compared.
    QCOMPARE(rowsOf(paradox.filePath("diccionario.sqlite"), "t_usuarios"),
             (QList<QVariantList>{{1, stored}}));
}

// The tests need no display, so a core application is enough. The moc file is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestParadoxCommands)
#include "tst_paradoxcommands.moc"
