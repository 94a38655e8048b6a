// The features of a set while they are edited, without a window: what each step does and refuses, and the
// edit the data module is handed.
#include "FeatureSetEditor.h"

#include <QTest>

namespace {

// Round (1), Tall (2), Bar (3), as stored.
QList<FeatureRow> stored()
{
    // Rows count from 0 but these stored numbers from 1, so row 1 is the feature numbered 2.
    return {{1, QStringLiteral("Round")}, {2, QStringLiteral("Tall")}, {3, QStringLiteral("Bar")}};
}

// Runs steps written as "add Infix", "rename 1 Tall shape", "up 2", "down 0", "remove 1"; each step's outcome
// is "ok", "no" (nothing moved) or the refusal's name.
QStringList run(FeatureSetEditor &editor, const QStringList &steps)
{
    // The switch has no default label, which lets a compiler warn when a new Refusal lacks a name
    // here.
    const auto refusal = [](FeatureSetEditor::Refusal r) {
        switch (r) {
        case FeatureSetEditor::Refusal::None:
            return QStringLiteral("ok");
        case FeatureSetEditor::Refusal::Empty:
            return QStringLiteral("empty");
        case FeatureSetEditor::Refusal::TooLong:
            return QStringLiteral("too long");
        case FeatureSetEditor::Refusal::Duplicate:
            return QStringLiteral("duplicate");
        case FeatureSetEditor::Refusal::NoSuchRow:
            return QStringLiteral("no such row");
        }
        // Reached just for a value outside the cases above; the empty string equals none of the
        // expected outcomes.
        return QString();
    };
    QStringList outcomes;
    for (const QString &step : steps) {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        // Everything after the first blank, further blanks included: "rename 1 Tall shape" leaves
        // "1 Tall shape", from which the row is 1 and the text Tall shape. "add " leaves an empty
        // text, which is how the empty case is written.
        const QString rest = step.section(QLatin1Char(' '), 1);
        // For add this is the start of the text, not a row, and the number is not used.
        const int row = rest.section(QLatin1Char(' '), 0, 0).toInt();
        // A verb not known here adds no outcome, so a misspelled step shows up as a list of the
        // wrong length.
        if (verb == QLatin1String("add"))
            outcomes.append(refusal(editor.add(rest)));
        else if (verb == QLatin1String("rename"))
            outcomes.append(refusal(editor.rename(row, rest.section(QLatin1Char(' '), 1))));
        else if (verb == QLatin1String("up"))
            outcomes.append(editor.moveUp(row) ? QStringLiteral("ok") : QStringLiteral("no"));
        else if (verb == QLatin1String("down"))
            outcomes.append(editor.moveDown(row) ? QStringLiteral("ok") : QStringLiteral("no"));
        else if (verb == QLatin1String("remove"))
            outcomes.append(editor.remove(row) ? QStringLiteral("ok") : QStringLiteral("no"));
    }
    return outcomes;
}

// The edit as "2=Tall" for a stored feature and "+Infix" for an added one; the removed numbers after a "|".
QString editText(const FeatureSetEdit &edit)
{
    QStringList parts;
    // An empty number marks a feature that is not stored yet, so it must be tested before it is
    // read.
    for (const FeatureSetEdit::Feature &feature : edit.features)
        parts.append(feature.number ? QString::number(*feature.number) + QLatin1Char('=') + feature.text
                                    : QLatin1Char('+') + feature.text);
    QStringList removed;
    for (const qint32 number : edit.removed)
        removed.append(QString::number(number));
    // The bar is written even when nothing was removed, which is why such expected texts end in a
    // blank.
    return parts.join(QLatin1Char(' ')) + QStringLiteral(" | ") + removed.join(QLatin1Char(' '));
}

} // namespace

class TestFeatureSetEditor : public QObject
{
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void removedFeaturesAreKeptWithTheirStoredText();
};

// Each row gives the steps, the outcome of each step, the resulting edit and whether the set then
// counts as changed. Steps act on the rows as the earlier steps left them.
void TestFeatureSetEditor::steps_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("changed");
    const QString long60(60, QLatin1Char('x'));
    QTest::newRow("nothing") << QStringList{} << QStringList{} << "1=Round 2=Tall 3=Bar | " << false;
    QTest::newRow("add at the end") << QStringList{"add Infix", "add Beak"} << QStringList{"ok", "ok"}
                                    << "1=Round 2=Tall 3=Bar +Infix +Beak | " << true;
    // Upper and lower case differ, so tall may stand beside Tall. The limit is 60 characters: 61
    // are refused and 60 accepted. A refused step leaves no trace in the edit.
    QTest::newRow("add refused") << QStringList{"add ", "add Tall", "add tall", "add " + long60 + "x",
                                                "add " + long60}
                                 << QStringList{"empty", "duplicate", "ok", "too long", "ok"}
                                 << "1=Round 2=Tall 3=Bar +tall +" + long60 + " | " << true;
    QTest::newRow("rename keeps the number")
        << QStringList{"rename 1 Tall shape"} << QStringList{"ok"} << "1=Round 2=Tall shape 3=Bar | " << true;
    // A feature is no duplicate of itself, so its own text is accepted and changes nothing.
    QTest::newRow("rename to its own text")
        << QStringList{"rename 1 Tall"} << QStringList{"ok"} << "1=Round 2=Tall 3=Bar | " << false;
    QTest::newRow("rename refused") << QStringList{"rename 1 Bar", "rename 1 ", "rename 5 Beak"}
                                    << QStringList{"duplicate", "empty", "no such row"}
                                    << "1=Round 2=Tall 3=Bar | " << false;
    // changed() reflects how the set differs from the stored one, not whether steps were made:
    // undoing a rename by hand makes it false again.
    QTest::newRow("rename and back") << QStringList{"rename 0 Rounded", "rename 0 Round"}
                                     << QStringList{"ok", "ok"} << "1=Round 2=Tall 3=Bar | " << false;
    QTest::newRow("a text freed by a rename")
        << QStringList{"rename 2 Bars", "add Bar"} << QStringList{"ok", "ok"}
        << "1=Round 2=Tall 3=Bars +Bar | " << true;
    // up 2 gives Round, Bar, Tall and up 1 gives Bar, Round, Tall. The other steps would push the
    // last row down or the first row up, so nothing moves. The numbers travel with their features.
    QTest::newRow("moves") << QStringList{"up 2", "up 1", "down 2", "up 0", "down 2"}
                           << QStringList{"ok", "ok", "no", "no", "no"} << "3=Bar 1=Round 2=Tall | " << true;
    QTest::newRow("move and back") << QStringList{"down 0", "up 1"} << QStringList{"ok", "ok"}
                                   << "1=Round 2=Tall 3=Bar | " << false;
    // The remaining features keep numbers 1 and 3; the gap is not closed.
    QTest::newRow("remove a stored one")
        << QStringList{"remove 1"} << QStringList{"ok"} << "1=Round 3=Bar | 2" << true;
    // An added feature has no stored number, so taking it out again leaves nothing to report as
    // removed.
    QTest::newRow("remove an added one") << QStringList{"add Infix", "remove 3"} << QStringList{"ok", "ok"}
                                         << "1=Round 2=Tall 3=Bar | " << false;
    // Adding the text of a removed feature does not bring number 2 back: it stays removed, and
    // Tall is a new feature.
    QTest::newRow("remove frees the text") << QStringList{"remove 1", "add Tall"} << QStringList{"ok", "ok"}
                                           << "1=Round 3=Bar +Tall | 2" << true;
    QTest::newRow("remove beyond the rows") << QStringList{"remove 3", "remove -1"} << QStringList{"no", "no"}
                                            << "1=Round 2=Tall 3=Bar | " << false;
    // Infix goes up to row 2, Round becomes Rounded, then row 1 (Tall, number 2) and row 0 (number
    // 1) are removed. That leaves Infix and Bar, and the removed numbers appear in order of
    // removal, 2 before 1.
    QTest::newRow("everything") << QStringList{"add Infix", "up 3", "rename 0 Rounded", "remove 1",
                                               "remove 0"}
                                << QStringList{"ok", "ok", "ok", "ok", "ok"} << "+Infix 3=Bar | 2 1" << true;
}

void TestFeatureSetEditor::steps()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, outcomes);
    QFETCH(QString, edit);
    QFETCH(bool, changed);
    // A new editor for each data row, so no steps carry over from one case to the next.
    FeatureSetEditor editor(stored());
    // Has to come before the other checks, because run() is what changes the editor.
    QCOMPARE(run(editor, steps), outcomes);
    QCOMPARE(editText(editor.edit()), edit);
    QCOMPARE(editor.changed(), changed);
    // What the list shows is what the edit hands over.
    QStringList shown;
    for (const FeatureSetEditor::Feature &feature : editor.features())
        shown.append(feature.text);
    QStringList handed;
    for (const FeatureSetEdit::Feature &feature : editor.edit().features)
        handed.append(feature.text);
    QCOMPARE(shown, handed);
}

void TestFeatureSetEditor::removedFeaturesAreKeptWithTheirStoredText()
{
    FeatureSetEditor editor(stored());
    QCOMPARE(editor.rename(0, QStringLiteral("Rounded")), FeatureSetEditor::Refusal::None);
    QVERIFY(editor.remove(0));
    QCOMPARE(editor.removed().size(), 1);
    QCOMPARE(editor.removed().first().number, std::optional<qint32>(1));
    // The feature was called Rounded when it was removed, but the text kept is the one in storage.
    QCOMPARE(editor.removed().first().storedText, QStringLiteral("Round"));
    // Two stored features of one text stay as they are; a third of that text is refused.
    FeatureSetEditor twins({{1, QStringLiteral("Tall")}, {2, QStringLiteral("Tall")}});
    QVERIFY(!twins.changed());
    // Row 0 has the same text, yet keeping a row's own text is accepted. A check against the other
    // rows alone would refuse it.
    QCOMPARE(twins.rename(1, QStringLiteral("Tall")), FeatureSetEditor::Refusal::None);
    QCOMPARE(twins.add(QStringLiteral("Tall")), FeatureSetEditor::Refusal::Duplicate);
    QCOMPARE(twins.rename(0, QStringLiteral("Tall left")), FeatureSetEditor::Refusal::None);
    // Row 0 took this text one step earlier, so duplicates are judged by the current texts and not
    // by the stored ones.
    QCOMPARE(twins.rename(1, QStringLiteral("Tall left")), FeatureSetEditor::Refusal::Duplicate);
}

QTEST_GUILESS_MAIN(TestFeatureSetEditor)
#include "tst_featureseteditor.moc"
