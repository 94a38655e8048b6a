#pragma once

#include "Connection.h"
#include "DataSource.h"
#include "FeatureRow.h"
#include "FileCheck.h"
#include "Query.h"
#include "Schema.h"
#include "Table.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

struct FeatureSetRow
{
    qint32 id = 0;
    QString name;
    bool operator==(const FeatureSetRow &) const = default;
};

// The name start-up looks its feature set up by; the set it finds can be neither renamed nor deleted.
extern const QString DefaultFeatureSetName;

// The set the lookup by name finds among sets, given in any order: the lowest identifier whose name begins
// with name, letter case counting.
std::optional<FeatureSetRow> lookUpFeatureSet(const QList<FeatureSetRow> &sets, const QString &name);

// Why a feature set cannot take a name, with the other set that stands in the way.
struct SetNameCheck
{
    enum Problem { None, Empty, TooLong, Taken, HidesAnother, Protected, Missing };
    Problem problem = None;
    FeatureSetRow other; // Taken: the set the lookup finds for the name; HidesAnother: the set it would hide
};

// Whether the set with identifier set, one of sets, may be renamed to name: not the set start-up looks for,
// not empty, at most as long as the field, no other set found by the lookup for it (no other name begins
// with it), and no name of a set with a higher identifier at its beginning (that name would find this set
// from then on). The name it has is always accepted.
SetNameCheck checkSetName(const QList<FeatureSetRow> &sets, qint32 set, const QString &name);

// The features of a set as an edit leaves them, in their new order, each stored one by its number with its
// text and each added one without a number; and the numbers of the stored features it removes.
struct FeatureSetEdit
{
    struct Feature
    {
        std::optional<qint32> number;
        QString text;
    };
    QList<Feature> features;
    QList<qint32> removed;
};

// What goes with a feature set: its features and the marks of glyphs under it.
struct FeatureSetContents
{
    int features = 0;
    int marks = 0;
};

// What tells whether the dictionary changed: the rows this connection changed and other connections'
// commits.
struct DictionaryState
{
    qint64 ownChanges = -1;
    qint64 othersCommits = -1;
    bool operator==(const DictionaryState &) const = default;
};

// What a layer above the data module works out from the dictionary's rows and keeps between uses; the layer
// that keeps it is the one that reads it.
class DerivedData
{
public:
    virtual ~DerivedData() = default;
    // Told after a store of the data module has replaced the features glyph shows under featureSet by
    // features, stored in that order after every other row, taking the dictionary from state before to
    // state after. Returns whether it kept itself current; if not, it is read again when next needed.
    virtual bool glyphFeaturesReplaced(qint32 glyph, qint32 featureSet, const QList<qint32> &features,
                                       const DictionaryState &before, const DictionaryState &after);
};

// Holds one DerivedData for the opening of the dictionary it was read in: once the dictionary has been
// closed, it is gone.
class DerivedDataCache
{
public:
    explicit DerivedDataCache(Connection &connection) : m_connection(connection) {}
    DerivedDataCache(const DerivedDataCache &) = delete;
    DerivedDataCache &operator=(const DerivedDataCache &) = delete;

    // What was kept in this opening of the dictionary; null when nothing was.
    DerivedData *get();
    void keep(std::unique_ptr<DerivedData> data);

    // The state of the dictionary as the connection sees it now; opens a closed connection.
    DictionaryState state();
    // Passes a store on to what is kept; false when nothing is kept or it did not keep itself current.
    bool glyphFeaturesReplaced(qint32 glyph, qint32 featureSet, const QList<qint32> &features,
                               const DictionaryState &before, const DictionaryState &after);

private:
    Connection &m_connection;
    quint64 m_opening = 0;
    std::unique_ptr<DerivedData> m_data;
};

// A glyph's texts in one line: number, transcription, reference, translation, comment, joined by two
// spaces, with one trailing space; the separators stay when a part is empty.
QString calculatedLine(const QString &thNum, const QString &transcription, const QString &reference,
                       const QString &translation, const QString &comment);

// The data module: the connection to the dictionary, its tables, the queries, the data sources the windows
// bind to, and the lookups several windows share.
class TDM1 : public QObject
{
    Q_OBJECT
public:
    static const QString &DatabaseFileName; // Schema::DatabaseFileName
    static const QString GalleryQueryText;

    // Opens the dictionary in folder. A missing file or one that is no dictionary is an error.
    explicit TDM1(const QString &dictionaryFolder, QObject *parent = nullptr);
    ~TDM1() override;

    Connection DTB_DICCIONARIO;
    Table TBL_GLIFO;
    Table TBL_REFO;
    Table TBL_TRAD;
    Table TBL_TRANS;
    Table TBL_ATTRIBUTES;
    Table TBL_DISTINCTION;
    Table TBL_USUARIOS;
    Table TBL_GENERAL;
    Query QueryDM;
    Query QueryDist;
    Query Query_hi;
    Query Query_final;
    Query Query_General;
    DataSource DataSource1;
    DataSource DataSource3;

    void QueryDMCalcFields(Dataset &dataset);
    void Query_GeneralCalcFields(Dataset &dataset);
    void QueryDMBeforeScroll(Dataset &dataset);
    void QueryDMAfterScroll(Dataset &dataset);

    // What the window showing the current glyph's features does around every move of the glyph list.
    std::function<void()> onGlyphListBeforeScroll;
    std::function<void()> onGlyphListAfterScroll;

    // The feature set with the lowest identifier whose name begins with name (case counts, nothing
    // trimmed); it becomes the current row of TBL_USUARIOS.
    std::optional<FeatureSetRow> findFeatureSet(const QString &name);
    // Opens QueryDist on the features glyph shows under featureSet, on its first row.
    void runGlyphFeatureQuery(qint32 glyph, qint32 featureSet);
    // The Attribute of every row of QueryDist, in the stored order of the set's features.
    QStringList glyphFeatureTexts();
    static QStringList glyphFeatureQueryText(qint32 glyph, qint32 featureSet);

    // Every feature of featureSet as TBL_ATTRIBUTES holds it, in its stored order.
    QList<FeatureRow> featuresOfSet(qint32 featureSet);
    // Replaces the features glyph shows under featureSet in TBL_DISTINCTION by the features named, in the
    // order given: a name that is no feature of the set is skipped, one named twice is written once, and
    // of two features with the same text the first in table order is taken. All or nothing: after an
    // error the stored features are as they were. Leaves QueryDM alone. What featureIndexCache keeps is told
    // of the store.
    void replaceGlyphFeatures(qint32 glyph, qint32 featureSet, const QStringList &names);

    // Closes Query_General, sets the gallery text, prepares, opens it and goes to its first row.
    void openGallery();

    // The highest Id_usuario of t_usuarios, whatever the stored order; 0 when it is empty.
    qint32 highestFeatureSetId();
    // Stores a feature set named name under the highest identifier plus one and returns that identifier.
    // A name longer than the field is refused, not cut.
    qint32 addFeatureSet(const QString &name);
    // Stores texts as the features of featureSet, numbered 1, 2, 3 in their order, in one transaction: on a
    // failure none is stored. A text longer than the field is refused, not cut.
    void addFeatures(qint32 featureSet, const QStringList &texts);

    // Every feature set, in ascending identifier.
    QList<FeatureSetRow> featureSets();
    // Whether the set is the one start-up looks for.
    bool isStartSet(qint32 featureSet);
    // Renames the set when checkSetName allows it, checked again in the transaction that writes it, so a
    // set another program stored meanwhile counts; writes nothing otherwise (Missing when the set is gone).
    SetNameCheck renameFeatureSet(qint32 featureSet, const QString &name);
    FeatureSetContents featureSetContents(qint32 featureSet);
    // Removes the set, its features and every mark under it in one transaction. The set start-up looks for
    // is refused: false, and nothing is written.
    bool deleteFeatureSet(qint32 featureSet);

    // How many glyphs show each feature of the set, by number (a feature no glyph shows is absent).
    QHash<qint32, int> glyphCountsOfSet(qint32 featureSet);
    // The same on a connection of another thread; an error of the engine is thrown as a DatabaseError.
    static QHash<qint32, int> readGlyphCountsOfSet(QSqlDatabase &database, const QString &file,
                                                   qint32 featureSet);
    int glyphsShowingFeature(qint32 featureSet, qint32 feature);
    // Applies an edit of the set's features in one transaction, to the features as stored at that moment:
    // removed features go with their marks; kept ones take the edit's texts and order, their numbers and
    // marks unchanged; added ones are numbered from the highest number the set uses plus one, in the
    // edit's order. A feature another program added since the edit began stays, after the edit's ones;
    // one it removed stays removed. Texts longer than the field are refused before anything is written.
    // Returns the set's features as stored; none, with nothing written, when the set is gone.
    std::optional<QList<FeatureRow>> storeFeatureSetEdit(qint32 featureSet, const FeatureSetEdit &edit);

    const QString &folder() const { return m_folder; }

    // Triggers and views another program added to the file as it was opened; none of them is run.
    const Schema::ForeignObjects &foreignObjects() const { return m_foreign; }
    // The check of the file for damage, started once the dictionary is shown. Damage met anywhere, by it or
    // by a read, leaves the dictionary read-only for the rest of the run: every store is refused with the
    // engine's code for damage.
    FileCheck fileCheck;
    bool damaged() const { return DTB_DICCIONARIO.damaged(); }

    // The identification's index of glyphs by feature. It may read in the background: it goes before the
    // connection closes in the destructor.
    DerivedDataCache featureIndexCache;

signals:
    // The dictionary's file was found damaged, by whatever met it first.
    void dictionaryDamaged();

private:
    QString m_folder;
    Schema::ForeignObjects m_foreign;
};

extern TDM1 *DM1;
