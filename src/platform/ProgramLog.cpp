/*
 * Opens, writes and closes the log on each call under one process-wide mutex, so a line has left
 * the program's buffers before the next caller writes.
 */
#include "platform/ProgramLog.h"

#include <ctime>
#include <filesystem>
#include <mutex>

#include "platform/Paths.h"
#include "platform/TextFile.h"

namespace velk {

void WriteProgramLog(const std::string& text)
{
    static std::mutex mutex;  // lines from several threads must not interleave
    std::lock_guard lock(mutex);
    // With an error code, a failed creation is not thrown; the open below then fails and ends the
    // call.
    std::error_code ignored;
    const auto folder = ProgramFolder();
    std::filesystem::create_directories(folder, ignored);
    FILE* file = OpenTextFile(folder / "velk.log", "a");
    if (!file)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(file, "%s %s\n", stamp, text.c_str());
    std::fclose(file);
}

}  // namespace velk
