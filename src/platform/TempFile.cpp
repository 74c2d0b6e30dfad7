/*
 * Reserves a uniquely named empty file and closes it at once, so its users reopen it by its path.
 */
#include "platform/TempFile.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace velk {

TempFile::TempFile(std::string_view prefix)
{
    std::error_code error;
    auto folder = std::filesystem::temp_directory_path(error);
    if (error)
        folder = "/tmp";
    std::string pattern = (folder / (std::string(prefix) + "-XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return;
    ::close(fd);
    // Set only once the file exists; the destructor skips an empty path.
    path_ = pattern;
}

TempFile::~TempFile()
{
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

}  // namespace velk
