/*
 * Checks the content of a generated dictionary database through the program's own TDM1 and
 * PictureDecoder. Qt Test runs init before and cleanup after each test function, so every test
 * works on a fresh TDM1 built on ORVANEL_DEMO_DIR. Rules about completeness are written as SQL
 * that counts the offending rows and must give 0, while the feature and picture tests walk through
 * the rows themselves.
 */
#include "Dm.h"
#include "PictureDecoder.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <map>

// The demo dictionary as the build generated it: what a newcomer sees first.
class TestDemo : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_dm = std::make_unique<TDM1>(QStringLiteral(ORVANEL_DEMO_DIR)); }
    void cleanup() { m_dm.reset(); }

    void holdsAboutFiftyGlyphsWithTheirTexts();
    void hasTheCasesTheLookupNeeds();
    void featureSetsAreMarkedForEveryGlyph();
    void everyGlyphIsIdentifiedByThreeFeaturesAtMost();
    void picturesAreReadableWithAndWithoutHeader();

private:
    QSqlQuery sql(const QString &text) { return m_dm->DTB_DICCIONARIO.exec(text); }
    // Gives -1 when the query yields no row, a value that fails the comparisons with 0 as well as
    // the lower bounds.
    int count(const QString &text)
    {
        QSqlQuery q = sql(text);
        return q.next() ? q.value(0).toInt() : -1;
    }
    std::unique_ptr<TDM1> m_dm;
};

void TestDemo::holdsAboutFiftyGlyphsWithTheirTexts()
{
    const int glyphs = count(QStringLiteral("SELECT count(*) FROM t_glifos"));
    QVERIFY2(glyphs >= 45 && glyphs <= 60, qPrintable(QString::number(glyphs)));
    // A table name cannot be bound as an SQL value, so arg puts it into the text.
    for (const char *table : {"t_general", "t_refo", "t_traduccion", "t_transcripcion"}) {
        QCOMPARE(count(QStringLiteral(
                           "SELECT count(*) FROM t_glifos WHERE Id_glifo NOT IN (SELECT Id_glifo FROM %1)")
                           .arg(QLatin1String(table))),
                 0);
    }
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM t_glifos WHERE coalesce(Kestrelund, '') = ''")), 0);
}

void TestDemo::hasTheCasesTheLookupNeeds()
{
    QVERIFY(count(QStringLiteral("SELECT count(*) FROM (SELECT Id_glifo FROM t_traduccion GROUP BY Id_glifo "
                                 "HAVING count(*) > 1)")) >= 3);
    QVERIFY(count(QStringLiteral("SELECT count(*) FROM (SELECT Id_glifo FROM t_refo GROUP BY Id_glifo "
                                 "HAVING count(*) > 1)")) >= 2);
    // Inside the SQL literal the doubled quote stands for one apostrophe, so the pattern finds
    // texts with an apostrophe anywhere.
    QVERIFY(count(QStringLiteral(
                "SELECT count(*) FROM t_transcripcion WHERE Des_transcripcion LIKE '%''%'")) >= 1);
    // coalesce makes NULL and the empty text count alike; exactly one glyph has no number.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM t_glifos WHERE coalesce(Th_num, '') = ''")), 1);
}

void TestDemo::featureSetsAreMarkedForEveryGlyph()
{
    m_dm->TBL_USUARIOS.open();
    QVERIFY(m_dm->findFeatureSet(QStringLiteral("Default Feature Set")).has_value());
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM t_usuarios")), 2);
    QSqlQuery sets = sql(QStringLiteral("SELECT Id_usuario FROM t_usuarios"));
    // Each count below runs in a query of its own, so this walk through the sets keeps its place.
    while (sets.next()) {
        const int set = sets.value(0).toInt();
        const int features =
            count(QStringLiteral("SELECT count(*) FROM t_attributes WHERE Id_usuario = %1").arg(set));
        QVERIFY2(features >= 15 && features <= 25, qPrintable(QString::number(features)));
        QCOMPARE(
            count(QStringLiteral("SELECT count(*) FROM t_glifos WHERE Id_glifo NOT IN (SELECT Id_glifo FROM "
                                 "t_distinction WHERE Id_usuario = %1)")
                      .arg(set)),
            0);
    }
}

void TestDemo::everyGlyphIsIdentifiedByThreeFeaturesAtMost()
{
    // A glyph without a row for set 1 is absent from this map and not checked here;
    // featureSetsAreMarkedForEveryGlyph catches that case.
    std::map<int, QSet<int>> shows;
    QSqlQuery rows =
        sql(QStringLiteral("SELECT Id_glifo, Id_attribute FROM t_distinction WHERE Id_usuario = 1"));
    while (rows.next())
        shows[rows.value(0).toInt()].insert(rows.value(1).toInt());

    const auto showingAll = [&](const QList<int> &features) {
        QList<int> glyphs;
        for (const auto &[glyph, own] : shows) {
            if (std::all_of(features.begin(), features.end(), [&](int f) { return own.contains(f); }))
                glyphs.append(glyph);
        }
        return glyphs;
    };
    for (const auto &[glyph, own] : shows) {
        const QList<int> features(own.begin(), own.end());
        bool identified = false;
        for (int a = 0; a < features.size() && !identified; ++a) {
            // b starts at a and c at b, so repeated indices cover the smaller cases: 0,0,0 tries
            // one feature, 0,0,1 two and 0,1,2 three. The features are the glyph's own, so
            // showingAll always finds the glyph itself, and equality means that no other glyph has
            // them all.
            for (int b = a; b < features.size() && !identified; ++b) {
                for (int c = b; c < features.size() && !identified; ++c)
                    identified = showingAll({features[a], features[b], features[c]}) == QList<int>{glyph};
            }
        }
        QVERIFY2(identified, qPrintable(QStringLiteral("glyph %1").arg(glyph)));
    }
}

void TestDemo::picturesAreReadableWithAndWithoutHeader()
{
    m_dm->TBL_GLIFO.open();
    int withHeader = 0;
    int total = 0;
    Field &picture = m_dm->TBL_GLIFO.fieldByName(QStringLiteral("Graph_glifo"));
    while (!m_dm->TBL_GLIFO.eof()) {
        const QByteArray stored = picture.asBytes();
        // Adds 1 when bitmapBytes returns a different number of bytes than is stored, which is how
        // a picture with a header is told from one without.
        withHeader += PictureDecoder::bitmapBytes(stored).size() != stored.size();
        const QImage image = PictureDecoder::decode(stored);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() >= 97);
        ++total;
        m_dm->TBL_GLIFO.next();
    }
    // Both kinds must occur at least once; an empty table fails here, as the loop above would have
    // checked nothing.
    QVERIFY(withHeader > 0);
    QVERIFY(withHeader < total);
}

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
