#pragma once

#include "DbFixture.h"

#include "Connection.h"

#include <QColor>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A small dictionary in a temporary folder, filled row by row by a test and read back by SQL.
class TestDictionary
{
public:
    TestDictionary();
    ~TestDictionary();

    QString folder() const { return m_dir.path(); }
    QString file() const;

    TestDictionary &glyph(qint32 id, const QString &thNum, const QString &comment = {},
                          const QByteArray &picture = {});
    TestDictionary &reference(qint32 glyph, const QString &text);
    TestDictionary &transcription(qint32 glyph, const QString &text);
    TestDictionary &translation(qint32 glyph, const QString &text, qint32 number = 1);
    // A glyph with one reference, one transcription and one translation.
    TestDictionary &entry(qint32 id, const QString &thNum, const QString &reference,
                          const QString &transcription, const QString &translation,
                          const QString &comment = {});
    TestDictionary &general(qint32 glyph, const QString &thNum, const QString &reference,
                            const QString &transcription, const QString &translation, const QString &comment);
    TestDictionary &featureSet(qint32 id, const QString &name);
    TestDictionary &feature(qint32 set, qint32 id, const QString &text);
    TestDictionary &distinction(qint32 glyph, qint32 set, qint32 feature);

    // A trigger created here is the test's own way of making a store fail: the program's connections run it.
    void exec(const QString &sql, const QVariantList &values = {});
    // As another program changes the file: a trigger created so is foreign, and never run by the program.
    void execAsAnotherProgram(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // Feature numbers the glyph shows under the set, ascending.
    QList<qint32> distinctionsOf(qint32 glyph, qint32 set);
    // Releases the fixture's own connection, for tests that replace the file.
    void disconnect();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_connection;
};

using DbTest::errorOf;

// The bytes of a BMP file of one colour.
QByteArray bitmapOf(const QColor &colour, int width = 8, int height = 8);
