/*
 * Loads the whole file into memory and searches it for a NUL byte; an empty file passes as text.
 */
#include "app/io/ImportFileCheck.h"

#include <optional>
#include <string>

#include "platform/TextFile.h"

namespace velk {

bool IsTextFile(const std::filesystem::path& path)
{
    const std::optional<std::string> bytes = ReadBinaryFile(path);
    return !bytes || bytes->find('\0') == std::string::npos;
}

}  // namespace velk
