#pragma once

// Test support: an engine file layer that fails on request, installed as SQLite's default for the whole
// process. It passes everything through to the real one until told to fail.
namespace FaultyDisk {

enum class Target { DatabaseFile, Journal };

// Installs the layer; later calls do nothing. Call before any connection opens.
void install();
// The next write to a file of that kind fails with an I/O error, and only that one.
void failNextWrite(Target target);
// Every write to a file of that kind fails until cleared.
void failWrites(Target target, bool failing);
// Writes that failed since install.
int failedWrites();

} // namespace FaultyDisk

// Test support: file access as an ordinary user for as long as it lives, so that file and folder
// permissions hold also for a test run by root. For any other user it changes nothing.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser();
    ~AsOrdinaryUser();
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

private:
    bool m_switched = false;
};
