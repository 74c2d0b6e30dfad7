#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velk::test {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// The program folder and the drive root both inside one test folder.
class TestHome {
public:
    TestHome();
    const TestFolder& Folder() const { return folder_; }
    std::filesystem::path ProgramFolder() const { return folder_ / "home"; }
    std::filesystem::path DriveRoot() const { return folder_ / "drives"; }

private:
    TestFolder folder_;
    ScopedEnv home_;
    ScopedEnv drives_;
};

}  // namespace velk::test
