#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "app/document/StoreLock.h"
#include "support/LocalTime.h"

namespace velk::test {

// A computer as the lock sees it: its address, its host name and its clock (now, which a test
// may move on).
struct LockComputer {
    LockComputer(const std::string& address, const std::string& host)
    {
        lock.SetAddressSource([address] { return address; });
        lock.SetHostNameSource([host] { return std::optional<std::string>(host); });
        lock.SetClock([this] { return now; });
    }
    std::tm now = LocalTime(2012, 3, 5, 14, 5, 9);
    StoreLock lock;
};

}  // namespace velk::test
