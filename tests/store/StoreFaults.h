#pragma once

#include <cstdint>

// The store's fault seam for tests outside the store: stops the store's writing as if the
// process died (DSFile::CrashAfterWrites), without the storage engine's headers, so that a
// change inside the engine does not rebuild those tests.
namespace velk::test {

// After `writes` more changes every later change of any store is dropped while reporting
// success; with torn, the last change that passes moves only the first half of its bytes. A
// negative count lets everything through again.
void CrashStoreAfterWrites(int64_t writes, bool torn = false);
// The same, but the process ends (exit status kStoreExitedByTest) at the change after the last
// that passes, or right after the torn one, as a killed process does.
constexpr int kStoreExitedByTest = 86;
void ExitStoreAfterWrites(int64_t writes, bool torn = false);
// How many changes went through (or were tried) since a count was last set.
int64_t StoreWritesSoFar();
// Off: the store makes nothing durable (a test of killed processes has no use for it).
void SetStoreSyncing(bool on);

}  // namespace velk::test
