/*
 * Passes each call straight on to DSFile, keeping no state of its own.
 */
#include "store/StoreFaults.h"

#include "store/DSFile.h"

namespace velk::test {

void CrashStoreAfterWrites(int64_t writes, bool torn)
{
    DSFile::CrashAfterWrites(writes, torn);
}

void ExitStoreAfterWrites(int64_t writes, bool torn)
{
    // Stops the build if the header's own copy of the status differs.
    static_assert(kStoreExitedByTest == DSFile::kExitedByTest);
    DSFile::ExitAfterWrites(writes, torn);
}

int64_t StoreWritesSoFar()
{
    return DSFile::WritesSoFar();
}

void SetStoreSyncing(bool on)
{
    DSFile::SetSyncing(on);
}

}  // namespace velk::test
