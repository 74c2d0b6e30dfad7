// A document as the tests' computer has it: a fixed address and host name for its lock, and
// a clock at noon on 5 March 2012 for its lock and its backups.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"

namespace velk::test {

inline std::tm NoonOfTheTests()
{
    std::tm t{};
    t.tm_year = 2012 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 12;
    return t;
}

inline std::unique_ptr<CVelkDoc> MakeTestDocument(CVelkApp& app, const std::string& address = "10.0.0.5")
{
    auto made = std::make_unique<CVelkDoc>(app.DocumentParts());
    made->Lock().SetAddressSource([address] { return address; });
    made->Lock().SetHostNameSource([] { return std::optional<std::string>("studio"); });
    made->Lock().SetClock(&NoonOfTheTests);
    made->SetBackupClock(&NoonOfTheTests);
    return made;
}

}  // namespace velk::test
