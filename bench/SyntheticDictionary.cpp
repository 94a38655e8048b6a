/*
 * Builds an SQLite dictionary of reproducible random data, or returns the one already in the
 * folder when its stamp file describes the same shape. Db owns the connection and Statement one
 * prepared INSERT; a failure to open, prepare or run becomes a std::runtime_error. Glyphs and
 * their texts go in first, then feature sets and marks, within one transaction. One seeded
 * generator feeds both parts, so adding or moving a draw changes what follows it. The stamp is
 * written after the commit, so an interrupted build is not taken for a finished one.
 */
#include "SyntheticDictionary.h"

#include "PictureDecoder.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

QByteArray word(QRandomGenerator &random, int length)
{
    // 21 characters; sizeof gives 22 with the closing zero, hence the - 1 in the draw below.
    static const char letters[] = "abcdehijklmnopstuwxy'";
    QByteArray text;
    for (int i = 0; i < length; ++i)
        text += letters[random.bounded(int(sizeof letters - 1))];
    return text;
}

// A BMP file of the given size whose pixels are noise: as large on disk as a real drawing, incompressible.
QByteArray noiseBitmap(QRandomGenerator &random, int bytes)
{
    // The side is rounded down to a multiple of 4, so a row of 3-byte pixels needs no padding,
    // which BMP would otherwise demand. 51200 bytes: 51146 / 3 has the root 130.5, which becomes
    // 128, and the file takes 54 + 384 * 128 = 49206 bytes. The smallest picture is 4 by 4.
    const int side = std::max(int(std::sqrt(std::max(bytes - 54, 12) / 3.0)) & ~3, 4);
    const int rowBytes = side * 3;
    // Header fields not set below stay zero; for the compression field that means plain
    // uncompressed pixels.
    QByteArray bmp(54 + rowBytes * side, '\0');
    auto *b = reinterpret_cast<uchar *>(bmp.data());
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(quint32(bmp.size()), b + 2);
    qToLittleEndian<quint32>(54, b + 10);
    qToLittleEndian<quint32>(40, b + 14);
    qToLittleEndian<qint32>(side, b + 18);
    qToLittleEndian<qint32>(side, b + 22);
    qToLittleEndian<quint16>(1, b + 26);
    qToLittleEndian<quint16>(24, b + 28);
    for (int i = 54; i < bmp.size(); ++i)
        b[i] = uchar(random.bounded(256));
    return bmp;
}

QString describe(const SyntheticShape &shape)
{
    // Compared as a whole with the stamp. A new field of the shape must appear here, or a
    // dictionary of another shape would be reused; another version number has older ones built
    // again.
    return QStringLiteral("glyphs=%1 picture=%2 sets=%3 features=%4 perglyph=%5 seed=%6 version=2")
        .arg(shape.glyphs)
        .arg(shape.pictureBytes)
        .arg(shape.featureSets)
        .arg(shape.features)
        .arg(shape.distinctionsPerGlyph)
        .arg(shape.seed);
}

class Db
{
public:
    explicit Db(const QString &file)
    {
        if (sqlite3_open(QFile::encodeName(file).constData(), &m_db) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        // No journal means no rollback: a build that breaks off leaves a file to be thrown away,
        // which the missing stamp brings about.
        exec("PRAGMA journal_mode = OFF");
        exec("PRAGMA synchronous = OFF");
    }
    ~Db() { sqlite3_close(m_db); }
    void exec(const char *sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string text = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error(text);
        }
    }
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

class Statement
{
public:
    Statement(const Db &db, const char *sql)
    {
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db.handle()));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement &bind(int i, int value)
    {
        sqlite3_bind_int(m_stmt, i, value);
        return *this;
    }
    Statement &bind(int i, const QByteArray &value, bool blob = false)
    {
        // SQLITE_TRANSIENT has SQLite copy the bytes, so value need not outlive this call.
        if (blob)
            sqlite3_bind_blob(m_stmt, i, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(m_stmt, i, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    void run()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
        // Makes the statement ready for the next row. Reset keeps the bound values, so each row
        // has to bind every parameter anew.
        sqlite3_reset(m_stmt);
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace

QString makeSyntheticDictionary(const QString &folder, const SyntheticShape &shape)
{
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("diccionario.sqlite"));
    const QString stampFile = QDir(folder).filePath(QStringLiteral("shape.txt"));
    {
        QFile stamp(stampFile);
        // The stamp tells what was asked for here; rows a bench adds afterwards leave it matching
        // and are still there at the next run.
        if (QFile::exists(file) && stamp.open(QIODevice::ReadOnly) &&
            QString::fromUtf8(stamp.readAll()) == describe(shape))
            return file;
    }
    QFile::remove(stampFile);
    QFile::remove(file);
    Schema::createDictionary(file);

    Db db(file);
    db.exec("BEGIN");
    QRandomGenerator random(shape.seed);
    {
        Statement glyph(db,
                        "INSERT INTO t_glifos (Id_glifo, Kestrelund, Th_num, Graph_glifo) VALUES (?,?,?,?)");
        Statement refo(db, "INSERT INTO t_refo VALUES (?, ?)");
        Statement trans(db, "INSERT INTO t_transcripcion VALUES (?, ?)");
        Statement trad(db, "INSERT INTO t_traduccion VALUES (?, ?, ?)");
        Statement general(db, "INSERT INTO t_general VALUES (?, ?, ?, ?, ?, ?)");
        for (int id = 1; id <= shape.glyphs; ++id) {
            const QByteArray bitmap = noiseBitmap(random, shape.pictureBytes);
            const QByteArray th = "T" + QByteArray::number(random.bounded(1, 1500));
            const QByteArray comment = word(random, 40);
            // Odd ids store the picture through withHeader, even ids the bare BMP, so both forms
            // occur.
            glyph.bind(1, id)
                .bind(2, comment)
                .bind(3, th)
                .bind(4, id % 2 ? PictureDecoder::withHeader(bitmap) : bitmap, true)
                .run();
            // Kept in variables because t_general repeats them below; the second transcription or
            // translation a glyph may get does not go there.
            const QByteArray reference = word(random, 3);
            const QByteArray transcription = word(random, 5);
            const QByteArray translation = word(random, 8);
            refo.bind(1, id).bind(2, reference).run();
            trans.bind(1, id).bind(2, transcription).run();
            if (random.bounded(10) == 0)
                trans.bind(1, id).bind(2, word(random, 5)).run();
            trad.bind(1, id).bind(2, translation).bind(3, 1).run();
            if (random.bounded(5) == 0)
                trad.bind(1, id).bind(2, word(random, 8)).bind(3, 2).run();
            general.bind(1, id)
                .bind(2, comment)
                .bind(3, th)
                .bind(4, reference)
                .bind(5, translation)
                .bind(6, transcription)
                .run();
        }
    }
    {
        Statement set(db, "INSERT INTO t_usuarios VALUES (?, ?)");
        Statement feature(db, "INSERT INTO t_attributes VALUES (?, ?, ?)");
        Statement distinction(
            db, "INSERT INTO t_distinction (Id_glifo, Id_usuario, Id_attribute) VALUES (?,?,?)");
        for (int s = 1; s <= shape.featureSets; ++s) {
            set.bind(1, s)
                .bind(2, s == 1 ? QByteArray("Default Feature Set") : "Feature set " + QByteArray::number(s))
                .run();
            for (int f = 1; f <= shape.features; ++f)
                feature.bind(1, s)
                    .bind(2, f)
                    .bind(3, QStringLiteral("Feature %1").arg(f, 3, 10, QLatin1Char('0')).toUtf8())
                    .run();
        }
        // Each glyph shows each feature of a set with the same chance, in the order of the features.
        for (int s = 1; s <= shape.featureSets; ++s) {
            for (int id = 1; id <= shape.glyphs; ++id) {
                for (int f = 1; f <= shape.features; ++f) {
                    // The chance is distinctionsPerGlyph / features: 50 of 100 marks about half, 0
                    // marks none, and a value of at least features marks them all.
                    if (int(random.bounded(shape.features)) < shape.distinctionsPerGlyph)
                        distinction.bind(1, id).bind(2, s).bind(3, f).run();
                }
            }
        }
    }
    db.exec("COMMIT");
    QFile stamp(stampFile);
    if (stamp.open(QIODevice::WriteOnly))
        stamp.write(describe(shape).toUtf8());
    return file;
}

void makeSyntheticDictionary(const QString &folder, int glyphs, int pictureBytes)
{
    SyntheticShape shape;
    shape.glyphs = glyphs;
    shape.pictureBytes = pictureBytes;
    makeSyntheticDictionary(folder, shape);
}
