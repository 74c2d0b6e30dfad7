#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velk {

// A fresh file in the temporary folder (mkstemp), removed when the object goes away. Every use
// gets its own file, so two threads can render at once.
class TempFile {
public:
    explicit TempFile(std::string_view prefix = "velk");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool IsValid() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace velk
