#include "Dm.h"

#include "DatabaseError.h"
#include "FileSafety.h"
#include "PictureDecoder.h"
#include "Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

TDM1 *DM1 = nullptr;

const QString &TDM1::DatabaseFileName = Schema::DatabaseFileName;

const QString TDM1::GalleryQueryText = QStringLiteral(
    "SELECT t_glifos.Graph_glifo,t_glifos.id_glifo, t_general.Kestrelund, t_general.Th_num, "
    "t_general.Des_refo, "
    "t_general.Des_traduccion, t_general.Des_transcripcion, t_general.Id_glifo FROM t_glifos INNER JOIN "
    "t_general ON t_glifos.Id_glifo =  t_general.Id_glifo");

QString calculatedLine(const QString &thNum, const QString &transcription, const QString &reference,
                       const QString &translation, const QString &comment)
{
    const QString gap = QStringLiteral("  ");
    return thNum + gap + transcription + gap + reference + gap + translation + gap + comment +
           QLatin1Char(' ');
}

namespace {

FieldDef text(const char *name, int width)
{
    return {QString::fromLatin1(name), FieldType::Text, width, false};
}

FieldDef integer(const char *name)
{
    return {QString::fromLatin1(name), FieldType::Integer, 0, false};
}

FieldDef picture(const char *name)
{
    return {QString::fromLatin1(name), FieldType::Picture, 0, false};
}

// A column of a table as the schema describes it, its width included.
FieldDef stored(const char *table, const char *column)
{
    return Schema::column(QString::fromLatin1(table), QString::fromLatin1(column));
}

FieldDef calculated(FieldDef def)
{
    def.calculated = true;
    return def;
}

// The file cannot be written at the moment: read-only, locked by another program, a full or failing disk.
bool cannotWriteNow(const DatabaseError &error)
{
    constexpr int perm = 3, busy = 5, locked = 6, readOnly = 8, ioError = 10, full = 13;
    switch (error.nativeCode() & 0xff) {
    case perm:
    case busy:
    case locked:
    case readOnly:
    case ioError:
    case full:
        return true;
    default:
        return false;
    }
}

} // namespace

DerivedData *DerivedDataCache::get()
{
    if (m_data && m_opening != m_connection.openings())
        m_data.reset();
    return m_data.get();
}

void DerivedDataCache::keep(std::unique_ptr<DerivedData> data)
{
    m_data = std::move(data);
    m_opening = m_connection.openings();
}

DictionaryState DerivedDataCache::state()
{
    DictionaryState state;
    QSqlQuery own = m_connection.exec(QStringLiteral("SELECT total_changes()"));
    if (own.next())
        state.ownChanges = own.value(0).toLongLong();
    own.finish();
    state.othersCommits = m_connection.othersCommits();
    return state;
}

bool DerivedDataCache::glyphFeaturesReplaced(qint32 glyph, qint32 featureSet, const QList<qint32> &features,
                                             const DictionaryState &before, const DictionaryState &after)
{
    DerivedData *data = get();
    return data && data->glyphFeaturesReplaced(glyph, featureSet, features, before, after);
}

bool DerivedData::glyphFeaturesReplaced(qint32, qint32, const QList<qint32> &, const DictionaryState &,
                                        const DictionaryState &)
{
    return false;
}

TDM1::TDM1(const QString &dictionaryFolder, QObject *parent)
    : QObject(parent), DTB_DICCIONARIO(QStringLiteral("DTB_DICCIONARIO")),
      TBL_GLIFO(DTB_DICCIONARIO, QStringLiteral("TBL_GLIFO"), QStringLiteral("t_glifos")),
      TBL_REFO(DTB_DICCIONARIO, QStringLiteral("TBL_REFO"), QStringLiteral("t_refo")),
      TBL_TRAD(DTB_DICCIONARIO, QStringLiteral("TBL_TRAD"), QStringLiteral("t_traduccion")),
      TBL_TRANS(DTB_DICCIONARIO, QStringLiteral("TBL_TRANS"), QStringLiteral("t_transcripcion")),
      TBL_ATTRIBUTES(DTB_DICCIONARIO, QStringLiteral("TBL_ATTRIBUTES"), QStringLiteral("t_attributes")),
      TBL_DISTINCTION(DTB_DICCIONARIO, QStringLiteral("TBL_DISTINCTION"), QStringLiteral("t_distinction")),
      TBL_USUARIOS(DTB_DICCIONARIO, QStringLiteral("TBL_USUARIOS"), QStringLiteral("t_usuarios")),
      TBL_GENERAL(DTB_DICCIONARIO, QStringLiteral("TBL_GENERAL"), QStringLiteral("t_general")),
      QueryDM(DTB_DICCIONARIO, QStringLiteral("QueryDM")),
      QueryDist(DTB_DICCIONARIO, QStringLiteral("QueryDist")),
      Query_hi(DTB_DICCIONARIO, QStringLiteral("Query_hi")),
      Query_final(DTB_DICCIONARIO, QStringLiteral("Query_final")),
      Query_General(DTB_DICCIONARIO, QStringLiteral("Query_General")),
      DataSource1(QStringLiteral("DataSource1")), DataSource3(QStringLiteral("DataSource3")),
      fileCheck(DTB_DICCIONARIO), featureIndexCache(DTB_DICCIONARIO), m_folder(dictionaryFolder)
{
    setObjectName(QStringLiteral("DM1"));

    QueryDM.declareFields(
        {picture("Graph_glifo"), stored("t_glifos", "Kestrelund"), stored("t_glifos", "Th_num"),
         stored("t_refo", "Des_refo"), stored("t_traduccion", "Des_traduccion"),
         stored("t_transcripcion", "Des_transcripcion"), integer("Id_glifo"), calculated(integer("No.")),
         integer("Num_traduccion"), calculated(text("fild_cal", 600))});
    QueryDist.declareFields({integer("Id_usuario"), integer("Id_attribute"),
                             stored("t_attributes", "Attribute"), stored("t_usuarios", "Usuario"),
                             integer("Id_glifo")});
    Query_hi.declareFields({stored("t_attributes", "Attribute"), integer("Id_attribute"), integer("rep")});
    Query_final.declareFields({integer("Id_glifo"), integer("Id_attribute")});
    Query_General.declareFields({picture("Graph_glifo"), integer("Id_glifo"),
                                 stored("t_general", "Kestrelund"), stored("t_general", "Th_num"),
                                 stored("t_general", "Des_refo"), stored("t_general", "Des_traduccion"),
                                 stored("t_general", "Des_transcripcion"), integer("Id_glifo_1"),
                                 calculated(text("CC_General", 1000))});

    QueryDM.setOnCalcFields([this](Dataset &d) { QueryDMCalcFields(d); });
    QueryDM.setBeforeScroll([this](Dataset &d) { QueryDMBeforeScroll(d); });
    QueryDM.setAfterScroll([this](Dataset &d) { QueryDMAfterScroll(d); });
    Query_General.setOnCalcFields([this](Dataset &d) { Query_GeneralCalcFields(d); });
    DataSource1.setDataset(&QueryDM);
    DataSource3.setDataset(&Query_General);

    const QDir dir(dictionaryFolder);
    if (!dir.exists())
        throw ProgramError(
            QStringLiteral("The dictionary folder \"%1\" does not exist").arg(dictionaryFolder));
    const QString file = dir.absoluteFilePath(DatabaseFileName);
    if (!QFileInfo(file).isFile())
        throw ProgramError(QStringLiteral("The dictionary folder \"%1\" holds no file \"%2\"")
                               .arg(QDir::toNativeSeparators(dir.absolutePath()), DatabaseFileName));
    DTB_DICCIONARIO.setDatabaseFile(file);
    // A value too long to be a picture the decoder shows is never read.
    DTB_DICCIONARIO.setPictureLimit(PictureDecoder::largestStored());
    DamagedFiles::watch(this, [this, file = QFileInfo(file).absoluteFilePath()](const QString &damaged) {
        if (damaged == file)
            emit dictionaryDamaged();
    });
    DTB_DICCIONARIO.open();

    // Any SQLite file opens; a dictionary holds at least some of the dictionary's tables.
    QStringList quotedNames;
    for (const QString &name : Schema::tableNames())
        quotedNames.append(QLatin1Char('\'') + name + QLatin1Char('\''));
    QSqlQuery found = DTB_DICCIONARIO.exec(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN (%1)")
            .arg(quotedNames.join(QLatin1Char(','))));
    const bool holdsTables = found.next() && found.value(0).toInt() > 0;
    // A statement still being read would keep the engine from waiting out another program's lock.
    found.finish();
    if (!holdsTables) {
        DTB_DICCIONARIO.close();
        throw ProgramError(
            QStringLiteral("\"%1\" is not a dictionary database: it holds none of the tables %2")
                .arg(QDir::toNativeSeparators(file), Schema::tableNames().join(QStringLiteral(", "))));
    }
    m_foreign = Schema::foreignObjects(DTB_DICCIONARIO);
    // A dictionary made by another tool may lack the indexes the lookups rely on; they change no data. One
    // that cannot be written now (read-only, another program writing it, found damaged) is used as it is.
    if (QFileInfo(file).isWritable() && QFileInfo(dir.absolutePath()).isWritable() &&
        !DTB_DICCIONARIO.damaged()) {
        try {
            Schema::addMissingIndexes(DTB_DICCIONARIO);
        } catch (const DatabaseError &error) {
            // Nothing was added (the transaction rolled back); any other fault is the dictionary's own.
            if (!cannotWriteNow(error))
                throw;
        }
    }
}

TDM1::~TDM1()
{
    featureIndexCache.keep(nullptr); // a read in the background ends before the connection goes
    DataSource1.setDataset(nullptr);
    DataSource3.setDataset(nullptr);
    DTB_DICCIONARIO.close();
}

namespace {

// A part of the calculated line as its field declares it: a longer value, stored by another program, ends
// in an ellipsis where the field ends instead of crowding out the parts after it.
QString part(Dataset &dataset, const char *name)
{
    const Field &field = dataset.fieldByName(QString::fromLatin1(name));
    return FieldValue::cutToWidth(field.asString(), field.width());
}

} // namespace

void TDM1::QueryDMCalcFields(Dataset &dataset)
{
    dataset.fieldByName(QStringLiteral("No.")).setAsInteger(dataset.recNo());
    dataset.fieldByName(QStringLiteral("fild_cal"))
        .setAsString(calculatedLine(part(dataset, "Th_num"), part(dataset, "Des_transcripcion"),
                                    part(dataset, "Des_refo"), part(dataset, "Des_traduccion"),
                                    part(dataset, "Kestrelund")));
}

void TDM1::Query_GeneralCalcFields(Dataset &dataset)
{
    dataset.fieldByName(QStringLiteral("CC_General"))
        .setAsString(calculatedLine(part(dataset, "Th_num"), part(dataset, "Des_transcripcion"),
                                    part(dataset, "Des_refo"), part(dataset, "Des_traduccion"),
                                    part(dataset, "Kestrelund")));
}

void TDM1::QueryDMBeforeScroll(Dataset &)
{
    if (onGlyphListBeforeScroll)
        onGlyphListBeforeScroll();
}

void TDM1::QueryDMAfterScroll(Dataset &)
{
    if (onGlyphListAfterScroll)
        onGlyphListAfterScroll();
}

std::optional<FeatureSetRow> TDM1::findFeatureSet(const QString &name)
{
    // The lowest identifier, whatever the stored order; the name is compared letter by letter, no LIKE.
    const QString text = name.isNull() ? QStringLiteral("") : name;
    QSqlQuery query = DTB_DICCIONARIO.exec(
        QStringLiteral(
            "SELECT Id_usuario, Usuario, rowid FROM t_usuarios WHERE substr(coalesce(Usuario, ''), "
            "1, length(?)) = ? ORDER BY Id_usuario LIMIT 1"),
        {text, text});
    if (!query.next())
        return std::nullopt;
    const FeatureSetRow row{FieldValue::toInteger(query.value(0), QStringLiteral("t_usuarios"),
                                                  QStringLiteral("Id_usuario"), query.value(2).toLongLong()),
                            query.value(1).toString()};
    if (TBL_USUARIOS.isOpen())
        TBL_USUARIOS.locate(QStringLiteral("Id_usuario"), {row.id});
    return row;
}

QStringList TDM1::glyphFeatureQueryText(qint32 glyph, qint32 featureSet)
{
    return {QStringLiteral(
                "SELECT t_distinction.Id_glifo,t_distinction.Id_usuario,t_attributes.Id_attribute,"
                "t_usuarios.Usuario,t_attributes.Attribute FROM t_distinction,t_usuarios,t_attributes"),
            QStringLiteral("WHERE t_distinction.Id_glifo = ") + QString::number(glyph) +
                QStringLiteral(" AND t_distinction.Id_usuario = ") + QString::number(featureSet) +
                QStringLiteral(
                    " AND t_usuarios.Id_usuario = t_distinction.Id_usuario AND (t_attributes.Id_usuario "
                    "= t_distinction.Id_usuario AND t_attributes.Id_attribute = "
                    "t_distinction.Id_attribute)")};
}

void TDM1::runGlyphFeatureQuery(qint32 glyph, qint32 featureSet)
{
    QueryDist.reopen(glyphFeatureQueryText(glyph, featureSet));
    QueryDist.first();
}

QStringList TDM1::glyphFeatureTexts()
{
    // The query asks for no order; a glyph's features read best in the order of their set, which an edit
    // of the set may have made other than the order of their numbers.
    std::vector<std::pair<qint32, QString>> rows;
    Field &number = QueryDist.fieldByName(QStringLiteral("Id_attribute"));
    Field &attribute = QueryDist.fieldByName(QStringLiteral("Attribute"));
    QueryDist.first();
    const qint32 set = QueryDist.eof() ? 0 : QueryDist.fieldByName(QStringLiteral("Id_usuario")).asInteger();
    while (!QueryDist.eof()) {
        rows.emplace_back(number.asInteger(), attribute.asString());
        QueryDist.next();
    }
    QHash<qint32, int> place;
    if (!rows.empty()) {
        for (const FeatureRow &feature : featuresOfSet(set))
            place.insert(feature.number, int(place.size()));
    }
    std::stable_sort(rows.begin(), rows.end(), [&place](const auto &a, const auto &b) {
        return place.value(a.first) < place.value(b.first);
    });
    QStringList texts;
    for (const auto &row : rows)
        texts.append(row.second);
    return texts;
}

QList<FeatureRow> TDM1::featuresOfSet(qint32 featureSet)
{
    // The rows a walk of TBL_ATTRIBUTES would keep, found by the index on the owning set.
    QList<FeatureRow> features;
    DTB_DICCIONARIO.read(
        QStringLiteral(
            "SELECT Id_attribute, Attribute, rowid FROM t_attributes WHERE Id_usuario = ? ORDER BY rowid"),
        {featureSet}, [&features](const QSqlQuery &row) {
            features.append({FieldValue::toInteger(row.value(0), QStringLiteral("t_attributes"),
                                                   QStringLiteral("Id_attribute"), row.value(2).toLongLong()),
                             row.value(1).toString()});
        });
    return features;
}

void TDM1::replaceGlyphFeatures(qint32 glyph, qint32 featureSet, const QStringList &names)
{
    // Each step finds its rows by an index instead of a walk or a locate over the whole table.
    Connection::Transaction transaction(DTB_DICCIONARIO);
    // Read under the write lock: no other program commits between this and the commit below.
    const bool derived = featureIndexCache.get() != nullptr;
    const DictionaryState before = derived ? featureIndexCache.state() : DictionaryState{};
    // Another program on the same file may have stored since this one read the table.
    TBL_DISTINCTION.refreshIfChangedElsewhere();
    Field &dGlyph = TBL_DISTINCTION.fieldByName(QStringLiteral("Id_glifo"));
    Field &dSet = TBL_DISTINCTION.fieldByName(QStringLiteral("Id_usuario"));
    Field &dFeature = TBL_DISTINCTION.fieldByName(QStringLiteral("Id_attribute"));
    TBL_DISTINCTION.deleteWhere(QStringLiteral("Id_usuario;Id_glifo"), {featureSet, glyph});
    // Of several features with one text, the first in table order; a feature without a text has the empty
    // one.
    QHash<QString, qint32> numberOf;
    for (const FeatureRow &feature : featuresOfSet(featureSet)) {
        const QString text = feature.text.isNull() ? QStringLiteral("") : feature.text;
        if (!numberOf.contains(text))
            numberOf.insert(text, feature.number);
    }
    // Every row of the glyph under the set went above: the only ones left to find are those written here.
    QSet<qint32> written;
    QList<qint32> writtenInOrder;
    for (const QString &name : names) {
        const auto found = numberOf.constFind(name.isNull() ? QStringLiteral("") : name);
        if (found == numberOf.constEnd())
            continue; // no feature of this set
        const qint32 feature = *found;
        if (written.contains(feature))
            continue; // written already
        TBL_DISTINCTION.insert();
        dGlyph.setAsInteger(glyph);
        dFeature.setAsInteger(feature);
        dSet.setAsInteger(featureSet);
        TBL_DISTINCTION.post();
        written.insert(feature);
        writtenInOrder.append(feature);
    }
    transaction.commit();
    if (derived) {
        // Our own commit leaves othersCommits as it was; one of another program after it must still show.
        DictionaryState after = featureIndexCache.state();
        after.othersCommits = before.othersCommits;
        featureIndexCache.glyphFeaturesReplaced(glyph, featureSet, writtenInOrder, before, after);
    }
}

void TDM1::openGallery()
{
    Query_General.reopen({GalleryQueryText});
    Query_General.first();
}

namespace {

void requireFits(const Field &field, const QString &text)
{
    if (field.width() > 0 && text.size() > field.width())
        throw ProgramError(QStringLiteral("\"%1\" is longer than the %2 characters %3 holds")
                               .arg(text)
                               .arg(field.width())
                               .arg(field.name()));
}

} // namespace

qint32 TDM1::highestFeatureSetId()
{
    Field &id = TBL_USUARIOS.fieldByName(QStringLiteral("Id_usuario"));
    qint32 highest = 0;
    TBL_USUARIOS.first();
    while (!TBL_USUARIOS.eof()) {
        highest = std::max(highest, id.asInteger());
        TBL_USUARIOS.next();
    }
    return highest;
}

qint32 TDM1::addFeatureSet(const QString &name)
{
    Field &id = TBL_USUARIOS.fieldByName(QStringLiteral("Id_usuario"));
    Field &usuario = TBL_USUARIOS.fieldByName(QStringLiteral("Usuario"));
    requireFits(usuario, name);
    Connection::Transaction transaction(DTB_DICCIONARIO);
    TBL_USUARIOS.refreshIfChangedElsewhere(); // another program on the file may have added a set since
    const qint32 set = highestFeatureSetId() + 1;
    TBL_USUARIOS.insert();
    usuario.setAsString(name);
    id.setAsInteger(set);
    TBL_USUARIOS.post();
    transaction.commit();
    return set;
}

void TDM1::addFeatures(qint32 featureSet, const QStringList &texts)
{
    Field &set = TBL_ATTRIBUTES.fieldByName(QStringLiteral("Id_usuario"));
    Field &number = TBL_ATTRIBUTES.fieldByName(QStringLiteral("Id_attribute"));
    Field &attribute = TBL_ATTRIBUTES.fieldByName(QStringLiteral("Attribute"));
    for (const QString &text : texts)
        requireFits(attribute, text);
    Connection::Transaction transaction(DTB_DICCIONARIO);
    for (int i = 0; i < texts.size(); ++i) {
        TBL_ATTRIBUTES.insert();
        set.setAsInteger(featureSet);
        number.setAsInteger(qint32(i + 1));
        // A blank line is a feature with an empty text, stored as such rather than as no value.
        attribute.setAsString(texts.at(i).isNull() ? QStringLiteral("") : texts.at(i));
        TBL_ATTRIBUTES.post();
    }
    transaction.commit();
}

const QString DefaultFeatureSetName = QStringLiteral("Default Feature Set");

std::optional<FeatureSetRow> lookUpFeatureSet(const QList<FeatureSetRow> &sets, const QString &name)
{
    std::optional<FeatureSetRow> found;
    for (const FeatureSetRow &set : sets) {
        if (set.name.startsWith(name) && (!found || set.id < found->id))
            found = set;
    }
    return found;
}

SetNameCheck checkSetName(const QList<FeatureSetRow> &sets, qint32 set, const QString &name)
{
    const auto self =
        std::find_if(sets.begin(), sets.end(), [set](const FeatureSetRow &row) { return row.id == set; });
    if (self == sets.end())
        return {SetNameCheck::Missing, {}};
    const std::optional<FeatureSetRow> start = lookUpFeatureSet(sets, DefaultFeatureSetName);
    if (start && start->id == set)
        return {SetNameCheck::Protected, *start};
    if (name == self->name)
        return {};
    if (name.isEmpty())
        return {SetNameCheck::Empty, {}};
    const int width = Schema::column(QStringLiteral("t_usuarios"), QStringLiteral("Usuario")).width;
    if (name.size() > width)
        return {SetNameCheck::TooLong, {}};
    QList<FeatureSetRow> others;
    for (const FeatureSetRow &row : sets) {
        if (row.id != set)
            others.append(row);
    }
    if (const std::optional<FeatureSetRow> taken = lookUpFeatureSet(others, name))
        return {SetNameCheck::Taken, *taken};
    // A set with a lower identifier is found first by its own name whatever this one is called.
    std::optional<FeatureSetRow> hidden;
    for (const FeatureSetRow &row : std::as_const(others)) {
        if (row.id > set && !row.name.isEmpty() && name.startsWith(row.name) &&
            (!hidden || row.id < hidden->id))
            hidden = row;
    }
    if (hidden)
        return {SetNameCheck::HidesAnother, *hidden};
    return {};
}

QList<FeatureSetRow> TDM1::featureSets()
{
    QList<FeatureSetRow> sets;
    DTB_DICCIONARIO.read(QStringLiteral("SELECT Id_usuario, Usuario FROM t_usuarios ORDER BY Id_usuario"), {},
                         [&sets](const QSqlQuery &row) {
                             sets.append({FieldValue::toInteger(row.value(0), QStringLiteral("Id_usuario")),
                                          row.value(1).toString()});
                         });
    return sets;
}

bool TDM1::isStartSet(qint32 featureSet)
{
    const std::optional<FeatureSetRow> start = lookUpFeatureSet(featureSets(), DefaultFeatureSetName);
    return start && start->id == featureSet;
}

SetNameCheck TDM1::renameFeatureSet(qint32 featureSet, const QString &name)
{
    Connection::Transaction transaction(DTB_DICCIONARIO);
    // Under the write lock: no other program stores a set between the check and the write.
    const SetNameCheck check = checkSetName(featureSets(), featureSet, name);
    if (check.problem != SetNameCheck::None)
        return check;
    TBL_USUARIOS.refreshIfChangedElsewhere();
    TBL_USUARIOS.updateWhere(QStringLiteral("Id_usuario"), {featureSet}, QStringLiteral("Usuario"), name);
    transaction.commit();
    return check;
}

FeatureSetContents TDM1::featureSetContents(qint32 featureSet)
{
    FeatureSetContents contents;
    QSqlQuery features = DTB_DICCIONARIO.exec(
        QStringLiteral("SELECT count(*) FROM t_attributes WHERE Id_usuario = ?"), {featureSet});
    if (features.next())
        contents.features = features.value(0).toInt();
    features.finish();
    QSqlQuery marks = DTB_DICCIONARIO.exec(
        QStringLiteral("SELECT count(*) FROM t_distinction WHERE Id_usuario = ?"), {featureSet});
    if (marks.next())
        contents.marks = marks.value(0).toInt();
    marks.finish();
    return contents;
}

bool TDM1::deleteFeatureSet(qint32 featureSet)
{
    Connection::Transaction transaction(DTB_DICCIONARIO);
    if (isStartSet(featureSet))
        return false;
    // Another program on the file may have stored since these tables were read.
    for (Table *table : {&TBL_DISTINCTION, &TBL_ATTRIBUTES, &TBL_USUARIOS}) {
        table->refreshIfChangedElsewhere();
        table->deleteWhere(QStringLiteral("Id_usuario"), {featureSet});
    }
    transaction.commit();
    return true;
}

namespace {

const QString kGlyphCountsOfSet = QStringLiteral(
    "SELECT Id_attribute, count(*) FROM t_distinction WHERE Id_usuario = ? GROUP BY Id_attribute");

} // namespace

QHash<qint32, int> TDM1::glyphCountsOfSet(qint32 featureSet)
{
    QHash<qint32, int> counts;
    DTB_DICCIONARIO.read(kGlyphCountsOfSet, {featureSet}, [&counts](const QSqlQuery &row) {
        counts.insert(row.value(0).toInt(), row.value(1).toInt());
    });
    return counts;
}

QHash<qint32, int> TDM1::readGlyphCountsOfSet(QSqlDatabase &database, const QString &file, qint32 featureSet)
{
    QHash<qint32, int> counts;
    QSqlQuery rows(database);
    rows.setForwardOnly(true);
    if (!rows.prepare(kGlyphCountsOfSet))
        throw engineError(rows.lastError(), file);
    rows.addBindValue(featureSet);
    if (!rows.exec())
        throw engineError(rows.lastError(), file);
    while (rows.next())
        counts.insert(rows.value(0).toInt(), rows.value(1).toInt());
    if (rows.lastError().isValid())
        throw engineError(rows.lastError(), file);
    return counts;
}

int TDM1::glyphsShowingFeature(qint32 featureSet, qint32 feature)
{
    QSqlQuery count = DTB_DICCIONARIO.exec(
        QStringLiteral("SELECT count(*) FROM t_distinction WHERE Id_usuario = ? AND Id_attribute = ?"),
        {featureSet, feature});
    const int glyphs = count.next() ? count.value(0).toInt() : 0;
    count.finish();
    return glyphs;
}

std::optional<QList<FeatureRow>> TDM1::storeFeatureSetEdit(qint32 featureSet, const FeatureSetEdit &edit)
{
    Field &set = TBL_ATTRIBUTES.fieldByName(QStringLiteral("Id_usuario"));
    Field &number = TBL_ATTRIBUTES.fieldByName(QStringLiteral("Id_attribute"));
    Field &attribute = TBL_ATTRIBUTES.fieldByName(QStringLiteral("Attribute"));
    for (const FeatureSetEdit::Feature &feature : edit.features)
        requireFits(attribute, feature.text);

    Connection::Transaction transaction(DTB_DICCIONARIO);
    QSqlQuery exists =
        DTB_DICCIONARIO.exec(QStringLiteral("SELECT 1 FROM t_usuarios WHERE Id_usuario = ?"), {featureSet});
    const bool setStored = exists.next();
    exists.finish();
    if (!setStored)
        return std::nullopt; // another program deleted it: its features would belong to no set
    TBL_ATTRIBUTES.refreshIfChangedElsewhere();
    TBL_DISTINCTION.refreshIfChangedElsewhere();
    // The features as stored now, read under the write lock.
    const QList<FeatureRow> stored = featuresOfSet(featureSet);
    QHash<qint32, QString> storedText;
    qint32 highest = 0;
    for (const FeatureRow &feature : stored) {
        storedText.insert(feature.number, feature.text);
        highest = std::max(highest, feature.number);
    }
    // A number marks may still use, or the edit knows, is never given to a new feature.
    QSqlQuery marked = DTB_DICCIONARIO.exec(
        QStringLiteral("SELECT max(Id_attribute) FROM t_distinction WHERE Id_usuario = ?"), {featureSet});
    if (marked.next())
        highest = std::max(highest, marked.value(0).toInt());
    marked.finish();
    QSet<qint32> known(edit.removed.begin(), edit.removed.end());
    for (const FeatureSetEdit::Feature &feature : edit.features) {
        if (feature.number) {
            highest = std::max(highest, *feature.number);
            known.insert(*feature.number);
        }
    }

    // The set as the edit leaves it: its features that are still stored and the new ones, then those
    // another program added since.
    QList<FeatureRow> result;
    QSet<qint32> placed;
    for (const FeatureSetEdit::Feature &feature : edit.features) {
        const QString text = feature.text.isNull() ? QStringLiteral("") : feature.text;
        if (!feature.number)
            result.append({++highest, text});
        else if (storedText.contains(*feature.number) && !placed.contains(*feature.number))
            result.append({*feature.number, text});
        else
            continue; // removed by another program meanwhile
        placed.insert(result.last().number);
    }
    for (const FeatureRow &feature : stored) {
        if (!known.contains(feature.number) && !placed.contains(feature.number)) {
            result.append(feature);
            placed.insert(feature.number);
        }
    }

    for (const qint32 removed : edit.removed) {
        if (!placed.contains(removed))
            TBL_DISTINCTION.deleteWhere(QStringLiteral("Id_usuario;Id_attribute"), {featureSet, removed});
    }
    // Stored rows keep their places when the order allows: kept features in their stored order, new ones
    // after them. Otherwise the set's rows are written again in the new order.
    QList<qint32> keptInStoredOrder;
    for (const FeatureRow &feature : stored) {
        if (placed.contains(feature.number))
            keptInStoredOrder.append(feature.number);
    }
    bool inPlace = true;
    for (qsizetype i = 0; i < result.size() && inPlace; ++i) {
        const bool isStored = storedText.contains(result.at(i).number);
        inPlace = i < keptInStoredOrder.size() ? isStored && result.at(i).number == keptInStoredOrder.at(i)
                                               : !isStored;
    }
    const auto append = [&](const FeatureRow &feature) {
        TBL_ATTRIBUTES.insert();
        set.setAsInteger(featureSet);
        number.setAsInteger(feature.number);
        attribute.setAsString(feature.text.isNull() ? QStringLiteral("") : feature.text);
        TBL_ATTRIBUTES.post();
    };
    if (inPlace) {
        for (const FeatureRow &feature : stored) {
            if (!placed.contains(feature.number))
                TBL_ATTRIBUTES.deleteWhere(QStringLiteral("Id_usuario;Id_attribute"),
                                           {featureSet, feature.number});
        }
        for (const FeatureRow &feature : std::as_const(result)) {
            const auto was = storedText.constFind(feature.number);
            if (was == storedText.constEnd())
                append(feature);
            else if (*was != feature.text)
                TBL_ATTRIBUTES.updateWhere(QStringLiteral("Id_usuario;Id_attribute"),
                                           {featureSet, feature.number}, QStringLiteral("Attribute"),
                                           feature.text);
        }
    } else {
        TBL_ATTRIBUTES.deleteWhere(QStringLiteral("Id_usuario"), {featureSet});
        for (const FeatureRow &feature : std::as_const(result))
            append(feature);
    }
    transaction.commit();
    return result;
}
