#include "SyntheticDictionary.h"

#include "Connection.h"
#include "PictureDecoder.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QtEndian>

namespace {

QString word(QRandomGenerator &random, int length)
{
    static const QString letters = QStringLiteral("abcdehijklmnopstuwxy'");
    QString text;
    for (int i = 0; i < length; ++i)
        text += letters.at(random.bounded(int(letters.size())));
    return text;
}

// A BMP file of the given size whose pixels are noise: as large on disk as a real drawing, incompressible.
QByteArray noiseBitmap(QRandomGenerator &random, int bytes)
{
    const int side = int(std::sqrt(std::max(bytes - 54, 12) / 3.0)) & ~3;
    const int rowBytes = side * 3;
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

} // namespace

void makeSyntheticDictionary(const QString &folder, int glyphs, int pictureBytes)
{
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("diccionario.sqlite"));
    if (QFile::exists(file)) {
        Connection existing(QStringLiteral("existing"));
        existing.setDatabaseFile(file);
        existing.open();
        QSqlQuery q = existing.exec(QStringLiteral("SELECT count(*) FROM t_glifos"));
        if (q.next() && q.value(0).toInt() == glyphs)
            return;
        existing.close();
        QFile::remove(file);
    }
    Schema::createDictionary(file);
    Connection db(QStringLiteral("synthetic"));
    db.setDatabaseFile(file);
    db.open();
    Connection::Transaction transaction(db);
    QRandomGenerator random(20261222);
    for (int id = 1; id <= glyphs; ++id) {
        const QByteArray bitmap = noiseBitmap(random, pictureBytes);
        const QString th = QStringLiteral("T%1").arg(random.bounded(1, 1500));
        const QString comment = word(random, 40);
        db.exec(QStringLiteral(
                    "INSERT INTO t_glifos (Id_glifo, Graph_glifo, Kestrelund, Th_num) VALUES (?, ?, ?, ?)"),
                {id, id % 2 ? PictureDecoder::withHeader(bitmap) : bitmap, comment, th});
        const QString reference = word(random, 3);
        const QString transcription = word(random, 5);
        const QString translation = word(random, 8);
        db.exec(QStringLiteral("INSERT INTO t_refo VALUES (?, ?)"), {id, reference});
        db.exec(QStringLiteral("INSERT INTO t_transcripcion VALUES (?, ?)"), {id, transcription});
        db.exec(QStringLiteral("INSERT INTO t_traduccion VALUES (?, ?, 1)"), {id, translation});
        db.exec(QStringLiteral("INSERT INTO t_general VALUES (?, ?, ?, ?, ?, ?)"),
                {id, comment, th, reference, translation, transcription});
    }
    transaction.commit();
}
