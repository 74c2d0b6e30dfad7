/*
 * Gives a test its own folder and environment variables, which the destructors remove or restore.
 */
#include "support/TestFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace velk::test {

TestFolder::TestFolder()
{
    // mkdtemp writes the real name over the six X's, so it needs this writable copy.
    std::string pattern = (std::filesystem::temp_directory_path() / "velk-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a test folder");
    path_ = pattern;
}

TestFolder::~TestFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name)
{
    if (const char* old = std::getenv(name))
        old_ = old;
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (old_)
        setenv(name_.c_str(), old_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

// folder_ is declared first, so its path exists before the variables are set from it, and they are
// restored before it is removed.
TestHome::TestHome()
    : home_("VELK_HOME", (folder_ / "home").string()), drives_("VELK_DRIVE_ROOT", (folder_ / "drives").string())
{
    std::filesystem::create_directories(ProgramFolder());
    std::filesystem::create_directories(DriveRoot());
}

}  // namespace velk::test
