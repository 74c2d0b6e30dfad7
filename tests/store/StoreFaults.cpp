#include "store/StoreFaults.h"

#include "store/DSFile.h"

namespace velk::test {

void CrashStoreAfterWrites(int64_t writes, bool torn)
{
    DSFile::CrashAfterWrites(writes, torn);
}

int64_t StoreWritesSoFar()
{
    return DSFile::WritesSoFar();
}

}  // namespace velk::test
