/*
 * Wraps SQLite's default VFS in one that can fail writes, and lets a root process do its file
 * access under another id for the length of a scope. install copies the real VFS, swaps in the
 * methods below and registers the copy as the default. From then on xOpen lays a FaultyFile at the
 * start of the memory SQLite provides and opens the real file right behind it. The file methods
 * forward to that inner file, and xWrite first asks shouldFail about the fault set for its kind of
 * file. The fault switches and the failure count are globals, shared by all connections of the
 * process.
 */
#include "StorageFaults.h"

#include <sqlite3.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <cstring>

namespace {

struct Fault
{
    bool once = false;
    bool always = false;
};

Fault databaseFault;
Fault journalFault;
int failures = 0;
sqlite3_vfs *realVfs = nullptr;
sqlite3_vfs faultyVfs;
sqlite3_io_methods faultyMethods;

// SQLite provides szOsFile bytes per open file: this struct comes first and the real VFS's file
// object follows at this + 1. base has to stay the first member, since faulty() casts SQLite's
// sqlite3_file pointer straight back to the wrapper.
struct FaultyFile
{
    sqlite3_file base;
    Fault *fault;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

FaultyFile *faulty(sqlite3_file *file)
{
    return reinterpret_cast<FaultyFile *>(file);
}

// A one-shot fault is spent before the lasting one is looked at: with both set, the first write
// clears once and later writes still fail through always. A null fault never fails and counts
// nothing.
bool shouldFail(Fault *fault)
{
    if (!fault)
        return false;
    if (fault->once) {
        fault->once = false;
        ++failures;
        return true;
    }
    if (fault->always)
        ++failures;
    return fault->always;
}

int xClose(sqlite3_file *f)
{
    sqlite3_file *real = faulty(f)->real();
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    return rc;
}
int xRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file *real = faulty(f)->real();
    return real->pMethods->xRead(real, buffer, amount, offset);
}
int xWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    // The failure is reported before the real file is touched, so no byte of a failed write
    // reaches the disk.
    if (shouldFail(faulty(f)->fault))
        return SQLITE_IOERR_WRITE;
    sqlite3_file *real = faulty(f)->real();
    return real->pMethods->xWrite(real, buffer, amount, offset);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    sqlite3_file *real = faulty(f)->real();
    return real->pMethods->xTruncate(real, size);
}
int xSync(sqlite3_file *f, int flags)
{
    sqlite3_file *real = faulty(f)->real();
    return real->pMethods->xSync(real, flags);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    sqlite3_file *real = faulty(f)->real();
    return real->pMethods->xFileSize(real, size);
}
int xLock(sqlite3_file *f, int level)
{
    sqlite3_file *real = faulty(f)->real();
    return real->pMethods->xLock(real, level);
}
int xUnlock(sqlite3_file *f, int level)
{
    sqlite3_file *real = faulty(f)->real();
    return real->pMethods->xUnlock(real, level);
}
int xCheckReservedLock(sqlite3_file *f, int *result)
{
    sqlite3_file *real = faulty(f)->real();
    return real->pMethods->xCheckReservedLock(real, result);
}
int xFileControl(sqlite3_file *f, int op, void *arg)
{
    sqlite3_file *real = faulty(f)->real();
    return real->pMethods->xFileControl(real, op, arg);
}
int xSectorSize(sqlite3_file *f)
{
    sqlite3_file *real = faulty(f)->real();
    return real->pMethods->xSectorSize(real);
}
int xDeviceCharacteristics(sqlite3_file *f)
{
    sqlite3_file *real = faulty(f)->real();
    return real->pMethods->xDeviceCharacteristics(real);
}

int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    FaultyFile *wrapper = faulty(file);
    // SQLite calls xClose after an open, even a failed one, whenever pMethods is set. So it starts
    // as null and is filled in only when the real file has methods of its own to close.
    wrapper->base.pMethods = nullptr;
    // Only the main database and its rollback journal can fail; temporary files and the like get a
    // null fault and pass straight through.
    wrapper->fault = (flags & SQLITE_OPEN_MAIN_DB)        ? &databaseFault
                     : (flags & SQLITE_OPEN_MAIN_JOURNAL) ? &journalFault
                                                          : nullptr;
    // Cleared so that the test of the real pMethods below does not read leftover memory.
    std::memset(wrapper->real(), 0, std::size_t(realVfs->szOsFile));
    const int rc = realVfs->xOpen(realVfs, name, wrapper->real(), flags, outFlags);
    if (wrapper->real()->pMethods)
        wrapper->base.pMethods = &faultyMethods; // version 1: no shared memory, no memory mapping
    return rc;
}

int xDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return realVfs->xDelete(realVfs, name, syncDir);
}
int xAccess(sqlite3_vfs *, const char *name, int flags, int *result)
{
    return realVfs->xAccess(realVfs, name, flags, result);
}
int xFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return realVfs->xFullPathname(realVfs, name, size, out);
}

} // namespace

namespace FaultyDisk {

void install()
{
    // realVfs doubles as the mark that the layer is in place. A second pass would find the faulty
    // VFS as the default and forward its calls to itself without end.
    if (realVfs)
        return;
    realVfs = sqlite3_vfs_find(nullptr);
    faultyMethods = {};
    faultyMethods.iVersion = 1;
    faultyMethods.xClose = xClose;
    faultyMethods.xRead = xRead;
    faultyMethods.xWrite = xWrite;
    faultyMethods.xTruncate = xTruncate;
    faultyMethods.xSync = xSync;
    faultyMethods.xFileSize = xFileSize;
    faultyMethods.xLock = xLock;
    faultyMethods.xUnlock = xUnlock;
    faultyMethods.xCheckReservedLock = xCheckReservedLock;
    faultyMethods.xFileControl = xFileControl;
    faultyMethods.xSectorSize = xSectorSize;
    faultyMethods.xDeviceCharacteristics = xDeviceCharacteristics;

    // The copy keeps the members not replaced below, such as the path length limit and the random
    // and time calls.
    faultyVfs = *realVfs;
    faultyVfs.iVersion = 1;
    // Room for both objects: a 16-byte wrapper and a real file object of 120 bytes, for example,
    // make 136.
    faultyVfs.szOsFile = int(sizeof(FaultyFile)) + realVfs->szOsFile;
    faultyVfs.zName = "faulty";
    faultyVfs.pNext = nullptr;
    faultyVfs.xOpen = xOpen;
    faultyVfs.xDelete = xDelete;
    faultyVfs.xAccess = xAccess;
    faultyVfs.xFullPathname = xFullPathname;
    sqlite3_vfs_register(&faultyVfs, 1);
}

void failNextWrite(Target target)
{
    (target == Target::DatabaseFile ? databaseFault : journalFault).once = true;
}

void failWrites(Target target, bool failing)
{
    (target == Target::DatabaseFile ? databaseFault : journalFault).always = failing;
}

int failedWrites()
{
    return failures;
}

} // namespace FaultyDisk

AsOrdinaryUser::AsOrdinaryUser()
{
    if (geteuid() != 0)
        return;
    // nobody; file access only, undone on destruction. Leaving user 0 drops the file capabilities too.
    setfsgid(65534);
    // Only the file system ids change. The effective user stays 0, which is what lets the
    // destructor switch back. Linux keeps these ids per thread, so the object belongs on the
    // thread that does the file access.
    setfsuid(65534);
    m_switched = true;
}

AsOrdinaryUser::~AsOrdinaryUser()
{
    if (!m_switched)
        return;
    setfsuid(0);
    setfsgid(0);
}
