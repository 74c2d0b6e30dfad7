#pragma once

#include <ctime>
#include <string>
#include <utility>

#include "app/document/LocalClock.h"
#include "app/document/StoreAccess.h"

namespace velk {

// The version file "VelkVersion.txt" in the store folder: the date of the last save and the
// program's version.
class VersionFile {
public:
    // Both must outlive this object.
    VersionFile(StoreAccess& store, const LocalClock& clock) : store_(store), clock_(clock) {}

    // Writes the version file of the open store; a failure is shown and changes nothing else.
    void Write();
    // Its name in the store's folder and the bytes Write would write now, for a new store that
    // takes it along.
    std::pair<std::string, std::string> Contents() const;
    static std::string Text(const std::tm& date);

private:
    StoreAccess& store_;
    const LocalClock& clock_;
};

}  // namespace velk
