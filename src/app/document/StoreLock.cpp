#include "app/document/StoreLock.h"

#include <cerrno>
#include <fcntl.h>
#include <iomanip>
#include <locale>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "app/document/DocPaths.h"
#include "platform/Format.h"
#include "platform/Network.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"

namespace velk {

namespace {

constexpr const char* kLockFileName = "velk.lock";
constexpr const char* kAddressMarker = "[IP ADDRESS]";
constexpr const char* kHostMarker = "[DNS NAME]";
constexpr const char* kTimeMarker = "[DATE TIME]";

std::optional<std::string> SystemHostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return std::nullopt;
    return std::string(name);
}

bool WriteAll(int fd, const std::string& bytes)
{
    const char* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

StoreLock::StoreLock() : address_(&PrimaryIPv4Address), hostName_(&SystemHostName), clock_(&LocalNow) {}

std::string StoreLock::GetHostNameAndAddress()
{
    if (auto name = hostName_())
        hostNameText_ = *name;
    return address_();
}

std::string StoreLock::LockFileText(const std::string& address, const std::string& hostName, const std::tm& time)
{
    // Month names as the C library gives them in the C locale, whatever the user's locale.
    std::ostringstream when;
    when.imbue(std::locale::classic());
    when << std::put_time(&time, "%B %d %Y @ %H:%M:%S  \n");
    return std::string(kAddressMarker) + "\n" + Format("%s\n", address.c_str()) + kHostMarker + "\n" +
           Format("%s \n", hostName.c_str()) + kTimeMarker + "\n" + when.str() + "[END]\n";
}

StoreLock::Create StoreLock::CreateLockFile(const std::string& lockPath, const std::string& text)
{
    const auto local = LocalPath(lockPath);
    const int fd = ::open(local.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? Create::Exists : Create::Failed;
    const bool written = WriteAll(fd, ToDiskText(text));
    const bool closed = ::close(fd) == 0;
    if (written && closed)
        return Create::Created;
    // A half-written lock file would name no holder and lock out everybody, this computer too.
    ::unlink(local.c_str());
    return Create::Failed;
}

int StoreLock::AcquireStoreLock(const std::string& documentPath)
{
    const std::tm now = clock_();
    const std::string lockPath = FolderOfPath(documentPath) + kLockFileName;
    // Opening the same document again writes its lock anew.
    if (lockPath == lockFilePath_)
        ReleaseStoreLock();
    const std::string address = GetHostNameAndAddress();
    const Create created = CreateLockFile(lockPath, LockFileText(address, hostNameText_, now));
    if (created == Create::Exists) {
        const std::string previous = lockFilePath_;
        ReadStoreLock(lockPath);
        if (holderAddress_ != address) {
            ShowLockedMessage(lockPath);
            lockFilePath_ = previous;
            return 0;
        }
    }
    if (lockPath != lockFilePath_)
        ReleaseStoreLock();
    lockFilePath_ = lockPath;
    return 1;
}

int StoreLock::CheckStoreLock(const std::string& documentPath)
{
    const std::string lockPath = FolderOfPath(documentPath) + kLockFileName;
    std::error_code error;
    if (!std::filesystem::exists(LocalPath(lockPath), error) && !error)
        return 1;
    const std::string address = GetHostNameAndAddress();
    const std::string held = lockFilePath_;
    ReadStoreLock(lockPath);
    lockFilePath_ = held;
    if (holderAddress_ == address)
        return 1;
    ShowLockedMessage(lockPath);
    return 0;
}

void StoreLock::ShowLockedMessage(const std::string& lockPath) const
{
    ShowMessage(Format("The DataStore File is locked by     \nDNS Name: %s   \nIP Address: %s on   \n%s  \n"
                       "Lock File Location:  \n%s      ",
                       hostNameText_.c_str(), holderAddress_.c_str(), lockTime_.c_str(), lockPath.c_str()),
                MB_OK);
}

void StoreLock::ReleaseStoreLock()
{
    const std::string address = GetHostNameAndAddress();
    if (lockFilePath_.empty())
        return;
    const std::string path = lockFilePath_;
    ReadStoreLock(path);
    if (holderAddress_ != address)
        return;
    const auto local = LocalPath(path);
    std::error_code ignored;
    std::filesystem::permissions(local, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove(local, ignored);
}

void StoreLock::ReadStoreLock(const std::string& lockPath)
{
    holderAddress_.clear();
    lockTime_.clear();
    TextLineReader reader(LocalPath(lockPath));
    if (!reader.IsOpen()) {
        lockFilePath_.clear();
        return;
    }
    std::string* next = nullptr;
    std::string line;
    while (reader.ReadLine(line)) {
        if (line.find(kAddressMarker) != std::string::npos)
            next = &holderAddress_;
        else if (line.find(kHostMarker) != std::string::npos)
            next = &hostNameText_;
        else if (line.find(kTimeMarker) != std::string::npos)
            next = &lockTime_;
        else if (next) {
            *next = line;
            next = nullptr;
        }
    }
}

}  // namespace velk
