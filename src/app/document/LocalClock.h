#pragma once

#include <ctime>
#include <functional>

namespace velk {

// The local date and time, as the document's dated files name them. Tests put a fixed clock
// in its place.
using LocalClock = std::function<std::tm()>;

inline std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace velk
