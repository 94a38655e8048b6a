#pragma once

#include "Csv.h"
#include "FeatureRow.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QSqlDatabase;
class TDM1;

// A feature set as a matrix a spreadsheet, R or Python reads as it is: a header row Id_glifo,Th_num and the
// set's features in stored order, then one row per glyph of the dictionary with 1 where the glyph shows the
// feature and 0 where not. Read back, such a file becomes a new set: its features from the header, its
// marks from the 1s.
namespace SetMatrix {

// The header's first two names.
extern const QString GlyphColumn;
extern const QString NumberColumn;

struct Glyph
{
    qint32 id = 0;
    QString thNum;
};

struct Mark
{
    qint32 glyph = 0;
    qint32 feature = 0;
};

// What an export writes.
struct Contents
{
    QList<FeatureRow> features; // of the set, in stored order
    QList<Glyph> glyphs;        // every glyph of the dictionary, in stored order
    QList<Mark> marks;          // of the set
};

// Reads what an export of the set writes, in one read transaction, on db: any connection to the dictionary
// that has none open, also one of a read in the background. The engine's errors name databaseFile.
Contents read(QSqlDatabase &db, qint32 featureSet, const QString &databaseFile);

// The matrix as the UTF-8 bytes of a CSV file, records ending with CR LF. A mark of a glyph that is not in
// the dictionary or of a feature the set does not hold has no cell to go in and is left out.
QByteArray csv(const Contents &contents);

// Every Id_glifo of the dictionary, on db as for read.
QSet<qint32> glyphNumbers(QSqlDatabase &db, const QString &databaseFile);

// Why a line of a file is refused.
enum class Refusal {
    HeaderShape,      // the first line is not Id_glifo,Th_num followed by features: nothing can be read
    DuplicateFeature, // the header names the feature a second time: the column is left out
    FeatureTooWide,   // longer than a feature's text can be: the column is left out
    Malformed,        // quotes as CSV does not write them
    FieldCount,       // not as many cells as the header has names
    NotAGlyphNumber,  // the Id_glifo cell holds no whole number
    UnknownGlyph,     // no glyph of the dictionary has the number
    DuplicateGlyph,   // the glyph has a row on an earlier line
    BadCell,          // a cell other than 0, 1 or empty
};

struct RefusedLine
{
    int line = 0;
    Refusal reason = Refusal::HeaderShape;
    QString value;       // the cell, feature or glyph number refused
    QString column;      // of a bad cell: the feature its column is headed by
    int earlierLine = 0; // of a duplicate: the line that came first
    int count = 0;       // of a line with too many or too few cells: how many it has
};

// A file read as a matrix: what an import stores, and what it refused.
struct Checked
{
    struct Row
    {
        qint32 glyph = 0;
        QList<int> shows; // indexes into features, ascending
    };

    bool headerFine = false; // when not, nothing can be stored
    int headerNames = 0;     // the names the header holds, Id_glifo and Th_num included
    QStringList features;    // the header's features accepted, in order; stored numbered 1, 2, 3 ...
    QList<Row> rows;         // the glyph rows accepted, in the file's order
    QList<RefusedLine> refused;
    int lines = 0; // the header and the glyph rows read (blank lines are no rows)

    qint64 marks() const;
};

// Checks the file's records against the dictionary's glyphs. Blank lines are passed over. Only the first
// fault of a line is told; the cells of a column left out are not looked at.
Checked check(const QList<Csv::Record> &records, const QSet<qint32> &glyphs, int featureWidth);

// The widths of a feature set's name and of a feature's text.
int nameWidth();
int featureWidth();

// Why a name cannot be a new set's: empty, longer than a name can be, or taken, when the lookup of a set by
// its name finds one for it (a set named so or whose name begins with it).
enum class NameFault { None, Empty, TooLong, Taken };
NameFault nameFault(TDM1 &dm, const QString &name);

// Told as the marks are written, with how many rows are written of how many; false cancels.
using Progress = std::function<bool(qint64 done, qint64 total)>;

struct Stored
{
    NameFault fault = NameFault::None; // of the name, looked at under the write lock
    bool cancelled = false;
    qint32 set = 0; // the new set's identifier, when stored
};

// Stores the checked file as a new feature set named name, under the highest identifier plus one, with its
// features numbered from 1 in the header's order and a mark for each 1, in one transaction that takes the
// write lock at its start: what another program committed before is seen, and on a fault, a refused name or
// a cancel nothing is stored. The open tables of the data module read their rows again.
Stored store(TDM1 &dm, const QString &name, const Checked &matrix, const Progress &progress = {});

} // namespace SetMatrix
