// Builds the demo dictionary (diccionario.sqlite) from its readable source, drawing every picture.
#include "DemoPictures.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "PictureDecoder.h"
#include "Schema.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

// One entry of a feature set. Its position in the set, counted from 1, becomes its Id_attribute,
// so reordering the source renumbers it.
struct Feature
{
    QString text;
    QStringList shownBy; // second set: the default features that show it
};

struct FeatureSet
{
    QString name;
    QList<Feature> features;
};

struct Glyph
{
    int id = 0;
    QString thompson;
    QStringList references;
    QStringList transcriptions;
    QStringList translations;
    QString comment;
    QStringList features;
};

// The first set is the default one: its names are the ones glyphs are described and drawn with.
// After readSource there is at least one set.
struct Source
{
    QList<FeatureSet> sets;
    QList<Glyph> glyphs;
};

// Throws the same type as the database errors, so the single catch in main reports mistakes in the
// source text as well.
[[noreturn]] void fail(const QString &message)
{
    throw DatabaseError(message);
}

// Empty parts are kept, so an empty value gives a list with one empty string, not an empty list.
QStringList split(const QString &value, const QString &separator)
{
    QStringList parts;
    for (const QString &part : value.split(separator))
        parts.append(part.trimmed());
    return parts;
}

// Reads the text line by line as "key: value". Features go to the latest set and glyph details to
// the latest glyph, so order matters; a repeated detail replaces the earlier one. The first bad
// line ends the reading with its path and number.
Source readSource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("Cannot read %1").arg(path));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    Source source;
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNumber;
        // The comment mark counts only in the first column; an indented one is read as an ordinary
        // line.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Only the first colon separates, so "comment: see: above" keeps "see: above" as its
        // value.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            fail(QStringLiteral("%1:%2: expected \"key: value\"").arg(path).arg(lineNumber));
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        // The pointer is meant for immediate use: appending another glyph may move the list's
        // elements.
        const auto needGlyph = [&] {
            if (source.glyphs.isEmpty())
                fail(QStringLiteral("%1:%2: %3 before any glyph").arg(path).arg(lineNumber).arg(key));
            return &source.glyphs.last();
        };
        if (key == QLatin1String("feature set")) {
            source.sets.append({value, {}});
        } else if (key == QLatin1String("feature")) {
            if (source.sets.isEmpty())
                fail(QStringLiteral("%1:%2: feature before any feature set").arg(path).arg(lineNumber));
            // "Round = Circle, Dots" gives the text "Round", shown by "Circle" and "Dots"; without
            // an equals sign shownBy stays empty.
            const qsizetype equals = value.indexOf(QLatin1Char('='));
            if (equals < 0)
                source.sets.last().features.append({value, {}});
            else
                source.sets.last().features.append(
                    {value.left(equals).trimmed(), split(value.mid(equals + 1), ",")});
        } else if (key == QLatin1String("glyph")) {
            source.glyphs.append(Glyph{value.toInt(), {}, {}, {}, {}, {}, {}});
        } else if (key == QLatin1String("thompson")) {
            needGlyph()->thompson = value;
        } else if (key == QLatin1String("reference")) {
            needGlyph()->references = split(value, QStringLiteral("|"));
        } else if (key == QLatin1String("transcription")) {
            needGlyph()->transcriptions = split(value, QStringLiteral("|"));
        } else if (key == QLatin1String("translation")) {
            needGlyph()->translations = split(value, QStringLiteral("|"));
        } else if (key == QLatin1String("comment")) {
            needGlyph()->comment = value;
        } else if (key == QLatin1String("features")) {
            needGlyph()->features = split(value, QStringLiteral(","));
        } else {
            fail(QStringLiteral("%1:%2: unknown key \"%3\"").arg(path).arg(lineNumber).arg(key));
        }
    }
    // writeDictionary takes the first set without asking, so an empty list has to be stopped here.
    if (source.sets.isEmpty())
        fail(QStringLiteral("%1 names no feature set").arg(path));
    return source;
}

QByteArray bmpBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        fail(QStringLiteral("Cannot write a BMP picture"));
    return bytes;
}

// Creates the schema in the file and fills it within one transaction. Set and attribute ids are
// list positions counted from 1, while glyph ids come from the source as they are.
void writeDictionary(const Source &source, const QString &file)
{
    Schema::createDictionary(file);
    Connection db(QStringLiteral("demo"));
    db.setDatabaseFile(file);
    db.open();
    Connection::Transaction transaction(db);

    const FeatureSet &defaults = source.sets.first();
    QStringList defaultNames;
    for (const Feature &feature : defaults.features)
        defaultNames.append(feature.text);
    // Checked before any row is written, because drawGlyph skips names it does not know and the
    // feature would just be absent from the pictures.
    for (const QString &name : defaultNames) {
        if (!drawableFeatures().contains(name))
            fail(QStringLiteral("No drawing for the feature \"%1\"").arg(name));
    }

    for (int s = 0; s < source.sets.size(); ++s) {
        const FeatureSet &set = source.sets.at(s);
        db.exec(QStringLiteral("INSERT INTO t_usuarios (Id_usuario, Usuario) VALUES (?, ?)"),
                {s + 1, set.name});
        for (int f = 0; f < set.features.size(); ++f) {
            db.exec(QStringLiteral(
                        "INSERT INTO t_attributes (Id_usuario, Id_attribute, Attribute) VALUES (?, ?, ?)"),
                    {s + 1, f + 1, set.features.at(f).text});
        }
    }

    for (const Glyph &glyph : source.glyphs) {
        // A misspelt feature would otherwise go unnoticed: it would be left out of the picture and
        // match no attribute below.
        for (const QString &feature : glyph.features) {
            if (!defaultNames.contains(feature))
                fail(QStringLiteral("Glyph %1: \"%2\" is no feature of %3")
                         .arg(glyph.id)
                         .arg(feature, defaults.name));
        }
        const QByteArray bitmap = bmpBytes(drawGlyph(glyph.features));
        // Odd ids are stored through withHeader and even ones as the plain bitmap, so the demo
        // holds both forms: glyph 7 with the header, glyph 8 without.
        const QByteArray stored = glyph.id % 2 == 1 ? PictureDecoder::withHeader(bitmap) : bitmap;
        db.exec(QStringLiteral(
                    "INSERT INTO t_glifos (Id_glifo, Graph_glifo, Kestrelund, Th_num) VALUES (?, ?, ?, ?)"),
                {glyph.id, stored, glyph.comment, glyph.thompson});
        for (const QString &reference : glyph.references)
            db.exec(QStringLiteral("INSERT INTO t_refo (Id_glifo, Des_refo) VALUES (?, ?)"),
                    {glyph.id, reference});
        for (const QString &transcription : glyph.transcriptions)
            db.exec(QStringLiteral("INSERT INTO t_transcripcion (Id_glifo, Des_transcripcion) VALUES (?, ?)"),
                    {glyph.id, transcription});
        for (int t = 0; t < glyph.translations.size(); ++t)
            db.exec(
                QStringLiteral(
                    "INSERT INTO t_traduccion (Id_glifo, Des_traduccion, Num_traduccion) VALUES (?, ?, ?)"),
                {glyph.id, glyph.translations.at(t), t + 1});
        // Repeats the glyph's values in a single row, with each list joined into one text: "sun"
        // and "day" become "sun, day".
        db.exec(
            QStringLiteral("INSERT INTO t_general (Id_glifo, Kestrelund, Th_num, Des_refo, Des_traduccion, "
                           "Des_transcripcion) VALUES (?, ?, ?, ?, ?, ?)"),
            {glyph.id, glyph.comment, glyph.thompson, glyph.references.join(QStringLiteral(", ")),
             glyph.translations.join(QStringLiteral(", ")), glyph.transcriptions.join(QStringLiteral(", "))});

        for (int s = 0; s < source.sets.size(); ++s) {
            const QList<Feature> &features = source.sets.at(s).features;
            for (int f = 0; f < features.size(); ++f) {
                const Feature &feature = features.at(f);
                // A default feature is shown when the glyph names it. In the other sets only
                // shownBy counts: an entry of the second set shown by "Circle" and "Dots" gets a
                // row with Id_usuario 2 for a glyph that has either, and an entry without shownBy
                // gets none.
                bool shown = s == 0 ? glyph.features.contains(feature.text) : false;
                for (const QString &by : feature.shownBy)
                    shown = shown || glyph.features.contains(by);
                if (shown)
                    db.exec(QStringLiteral("INSERT INTO t_distinction (Id_glifo, Id_usuario, Id_attribute) "
                                           "VALUES (?, ?, ?)"),
                            {glyph.id, s + 1, f + 1});
            }
        }
    }
    transaction.commit();
    db.close();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: make_demo SOURCE.txt OUTPUT-FOLDER\n");
        return 2;
    }
    try {
        const Source source = readSource(args.at(1));
        QDir().mkpath(args.at(2));
        const QDir out(args.at(2));
        const QString target = out.filePath(QStringLiteral("diccionario.sqlite"));
        // Built under a second name in the same folder, so a failure while writing leaves an
        // existing dictionary as it was.
        const QString building = target + QStringLiteral(".new");
        // An earlier run that failed may have left its unfinished file here.
        QFile::remove(building);
        writeDictionary(source, building);
        // QFile::rename does not overwrite, so the old dictionary has to go first; by now the new
        // one is complete.
        QFile::remove(target);
        if (!QFile::rename(building, target))
            fail(QStringLiteral("Cannot move %1 to %2").arg(building, target));
        std::printf("make_demo: %lld glyphs written to %s\n", static_cast<long long>(source.glyphs.size()),
                    qPrintable(QDir::toNativeSeparators(target)));
    } catch (const DatabaseError &error) {
        std::fprintf(stderr, "make_demo: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
