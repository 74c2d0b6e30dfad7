#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace velk {

// The text of a local path in the form of a folder text the person gave (its drive letter's
// case, its separators, or a POSIX path as it stands), when the path is that folder or lies
// inside it: with the folder "c:\studio", <drive root>/c/studio/velkdatastore is
// "c:\studio\velkdatastore". Elsewhere it is DisplayPath's text. A message names each folder
// in one form, the one the person chose.
std::string PathInFormOf(const std::filesystem::path& localPath, std::string_view folder);

// FailureLine with the path in the form of the folder the message names.
std::string FailureLineIn(const std::filesystem::path& path, const std::error_code& error, std::string_view folder);

}  // namespace velk
