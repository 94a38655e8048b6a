// orvanel [--data DIR] --export-set NAME FILE and --import-set NAME FILE: what they write and store, and
// their exit codes with the reason on standard error.
#include "TestDictionary.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// The arguments of distinction are glyph, set and feature, so glyph 3 has only Round of set 2. Set
// 1 therefore has three marks on two glyphs, and both sets together have three features; the
// counts expected below rest on these numbers.
void dictionary(TestDictionary &d)
{
    d.featureSet(1, "Default Feature Set").featureSet(2, "Shapes");
    d.feature(1, 1, "Head").feature(1, 2, "Dots").feature(2, 1, "Round");
    d.glyph(1, "T1").glyph(2, "T2").glyph(3, "T3");
    d.distinction(1, 1, 1).distinction(2, 1, 1).distinction(2, 1, 2).distinction(3, 2, 1);
}

// What set 1 looks like as a file. T3 has no mark in this set but still gets a row of zeros, and
// lines end in CR LF, which the tests compare byte for byte.
const QByteArray DefaultSetMatrix = "Id_glifo,Th_num,Head,Dots\r\n1,T1,1,0\r\n2,T2,1,1\r\n3,T3,0,0\r\n";

// The sets as one text, such as "1/Default Feature Set 2/Shapes", so that one comparison shows
// both an added set and a changed name.
QString sets(TestDictionary &d)
{
    return d.scalar("SELECT group_concat(Id_usuario || '/' || Usuario, ' ') FROM t_usuarios").toString();
}

// The code stays -1 when the program does not start, does not end in time or crashes, so such a
// run matches neither the 0 nor the 1 the tests expect.
struct Run
{
    int code = -1;
    QString out;
    QString errors;
};

Run run(const QStringList &arguments)
{
    QProcess program;
    program.start(QStringLiteral(ORVANEL_PROGRAM), arguments);
    Run result;
    // Waits up to a minute. On failure the texts stay empty, and the QProcess destructor ends a
    // program that is still running.
    if (!program.waitForFinished(60000))
        return result;
    result.code = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    result.out = QString::fromUtf8(program.readAllStandardOutput());
    result.errors = QString::fromUtf8(program.readAllStandardError());
    return result;
}

} // namespace

class TestSetMatrixCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void exportWritesTheSet();
    void importStoresTheFileAsANewSet();
    void failuresSayWhy_data();
    void failuresSayWhy();
};

void TestSetMatrixCommandLine::exportWritesTheSet()
{
    TestDictionary d;
    dictionary(d);
    const QString file = d.folder() + "/out.csv";
    const Run done = run({"--data", d.folder(), "--export-set", "Default Feature Set", file});
    QCOMPARE(done.code, 0);
    QVERIFY2(done.out.contains("The feature set \"Default Feature Set\" was written to"),
             qPrintable(done.out));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), DefaultSetMatrix);
}

void TestSetMatrixCommandLine::importStoresTheFileAsANewSet()
{
    TestDictionary d;
    dictionary(d);
    const QString file = d.folder() + "/in.csv";
    QFile in(file);
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(DefaultSetMatrix);
    // Closing flushes the buffered bytes to disk; the program started next is another process and
    // reads only what is there.
    in.close();
    const Run done = run({"--data", d.folder(), "--import-set", "From the file", file});
    QCOMPARE(done.code, 0);
    // The counts follow from the matrix: rows 1,0 and 1,1 and 0,0 hold three marks, on T1 and T2
    // but not on T3.
    QVERIFY2(done.out.contains("The feature set \"From the file\" was stored (features: 2, marks: 3, glyphs "
                               "marked: 2)."),
             qPrintable(done.out));
    QCOMPARE(sets(d), "1/Default Feature Set 2/Shapes 3/From the file");
    // Glyph 2 in the new set 3: both of its columns hold 1, and the features are numbered from 1
    // in column order.
    QCOMPARE(d.distinctionsOf(2, 3), (QList<qint32>{1, 2}));
    // Exported again, it is the file it came from.
    const Run again = run({"--data", d.folder(), "--export-set", "From the file", d.folder() + "/again.csv"});
    QCOMPARE(again.code, 0);
    QFile back(d.folder() + "/again.csv");
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), DefaultSetMatrix);
}

void TestSetMatrixCommandLine::failuresSayWhy_data()
{
    QTest::addColumn<QStringList>("arguments"); // DATA and FILE stand for the folder and the file
    QTest::addColumn<QByteArray>("file");       // what FILE holds; empty for no file
    QTest::addColumn<QString>("reason");
    const QStringList importing = {"--data", "DATA", "--import-set", "New", "FILE"};
    // An export that fails gives no file contents, which also makes the test check that FILE was
    // not created.
    QTest::newRow("export of no set") << QStringList{"--data", "DATA", "--export-set", "Nope", "FILE"}
                                      << QByteArray() << "no feature set is found for the name \"Nope\"";
    QTest::newRow("export of an empty name") << QStringList{"--data", "DATA", "--export-set", "", "FILE"}
                                             << QByteArray() << "no feature set is found for the name \"\"";
    QTest::newRow("export without a file") << QStringList{"--data", "DATA", "--export-set", "Shapes"}
                                           << QByteArray() << "--export-set NAME FILE takes one file";
    QTest::newRow("export to two files") << QStringList{"--data", "DATA", "--export-set", "Shapes", "a", "b"}
                                         << QByteArray() << "--export-set NAME FILE takes one file";
    QTest::newRow("export into no folder")
        << QStringList{"--data", "DATA", "--export-set", "Shapes", "DATA/no/such/out.csv"} << QByteArray()
        << "could not be written";
    QTest::newRow("no dictionary") << QStringList{"--data", "DATA/none", "--export-set", "Shapes", "FILE"}
                                   << QByteArray() << "does not exist";
    QTest::newRow("both at once") << QStringList{"--data",       "DATA", "--export-set", "Shapes",
                                                 "--import-set", "New",  "FILE"}
                                  << QByteArray() << "--export-set and --import-set cannot be combined";
    // The set option is refused next to a conversion even though the file itself is a good matrix.
    QTest::newRow("with a conversion")
        << QStringList{"--import-paradox", "DATA", "--import-set", "New", "FILE"} << DefaultSetMatrix
        << "--import-set cannot be combined with --import-paradox";
    QTest::newRow("import of no file") << importing << QByteArray() << "could not be read";
    QTest::newRow("import of a refused line")
        << importing << QByteArray("Id_glifo,Th_num,Head\r\n1,T1,1\r\n77,T77,1\r\n")
        << "Line 3: no glyph of the dictionary has the number 77";
    QTest::newRow("import of another header") << importing << QByteArray("Glyph,Head\r\n1,1\r\n")
                                              << "Line 1: the first line must be Id_glifo,Th_num";
    // The literal is split because the letter a is a hex digit and would otherwise be read as part
    // of the \xf1 escape. The byte F1 opens a longer UTF-8 sequence, which a plain letter cannot
    // continue.
    QTest::newRow("import of no UTF-8") << importing
                                        << QByteArray("Id_glifo,Th_num,Se\xf1"
                                                      "al\r\n")
                                        << "is not UTF-8 text (line 1)";
    // A name is taken as soon as it finds a set, and "Sha" finds "Shapes" by its beginning.
    QTest::newRow("import under a taken name")
        << QStringList{"--data", "DATA", "--import-set", "Sha", "FILE"} << DefaultSetMatrix
        << "the name \"Sha\" finds the feature set \"Shapes\"";
    QTest::newRow("import under an empty name")
        << QStringList{"--data", "DATA", "--import-set", "", "FILE"} << DefaultSetMatrix
        << "the name of the new feature set is empty";
    // One character past the limit of 50.
    QTest::newRow("import under a long name")
        << QStringList{"--data", "DATA", "--import-set", QString(51, 'n'), "FILE"} << DefaultSetMatrix
        << "is longer than the 50 characters";
}

void TestSetMatrixCommandLine::failuresSayWhy()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    TestDictionary d;
    dictionary(d);
    const QString path = d.folder() + "/set.csv";
    // With no contents the file is left out altogether, so the program meets a missing file and
    // not an empty one. Leaving the block closes and flushes the file before the program runs.
    if (!file.isEmpty()) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    for (QString &argument : arguments) {
        // DATA is replaced inside an argument too, as in DATA/no/such/out.csv, while FILE must be
        // the whole argument. The match is case-sensitive, so the option --data stays as it is.
        argument.replace("DATA", d.folder());
        if (argument == "FILE")
            argument = path;
    }
    const QString before = sets(d);
    const Run failed = run(arguments);
    // Exactly 1 is a reported failure; a crash or a timeout would give -1.
    QCOMPARE(failed.code, 1);
    QVERIFY2(failed.errors.contains("orvanel: ") && failed.errors.contains(reason),
             qPrintable(failed.errors));
    QCOMPARE(sets(d), before);
    // The set list alone would not show features left behind by a half-done import, so the three
    // starting features are counted as well.
    QCOMPARE(d.scalar("SELECT count(*) FROM t_attributes").toInt(), 3);
    // Imports are left out because their FILE is input.
    if (file.isEmpty() && !arguments.contains("--import-set"))
        QVERIFY(!QFile::exists(path));
}

// No GUI application is needed here, since the program under test runs in its own process.
QTEST_GUILESS_MAIN(TestSetMatrixCommandLine)
#include "tst_setmatrixcommandline.moc"
