#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QSqlDatabase;

// Sets a connection just opened so that nothing another program put into the file runs on it: triggers and
// views are off (our own schema has neither), functions the schema names are not trusted, and the engine
// refuses the statements that could damage a file on purpose. A DatabaseError when the engine cannot be set
// so: such a file is not opened at all.
void openDefensively(const QSqlDatabase &db, const QString &file);
// Lets the triggers of a file run on the connections opened from now on: for a file this program made for a
// purpose of its own, as the test support does to make a store fail on request. Nothing a user does or a
// file holds leads here.
void allowOwnTriggers(const QString &file);

// Files the engine found damaged during this run. A damaged file is read as far as it can be and never
// written again while the program runs: a write could carry the damage further. Safe on any thread.
namespace DamagedFiles {

// The engine's result code for a damaged file ("database disk image is malformed"), in the low byte of an
// extended code.
constexpr int CorruptCode = 11;
bool isDamage(int nativeCode);

// Marks the file; true when it was not marked before.
bool mark(const QString &file);
bool contains(const QString &file);
// For whoever tells the user: true the first time only, so that damage found on several ways is told once
// unless an action it made fail is told.
bool firstToTell(const QString &file);
// From now on and for as long as context lives, told is called on context's thread, from its event loop,
// for every file marked for the first time.
void watch(QObject *context, std::function<void(const QString &file)> told);

} // namespace DamagedFiles
