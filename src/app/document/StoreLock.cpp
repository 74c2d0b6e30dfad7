/*
 * Keeps a document folder for one computer at a time through a lock file that names its holder's
 * address, host and time. Taking a lock writes the text to a temporary file, syncs it and gives it
 * the lock's name in one step; if that name exists, the file is read and its address compared with
 * this computer's. Opening a document takes the new lock before the old ones go, so a refusal
 * leaves those held. HandOver does the same in two stages, undone unless committed. Reading a lock
 * overwrites the shared holder fields and may clear the current path, so callers save and restore
 * that path.
 */
#include "app/document/StoreLock.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <iomanip>
#include <locale>
#include <sstream>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include "app/document/DocPaths.h"
#include "platform/Format.h"
#include "platform/Network.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "store/WorkingNames.h"

namespace velk {

namespace {

constexpr const char* kAddressMarker = "[IP ADDRESS]";
constexpr const char* kHostMarker = "[DNS NAME]";
constexpr const char* kTimeMarker = "[DATE TIME]";

std::optional<std::string> SystemHostName()
{
    char name[256] = {};
    // The last byte of the zeroed buffer is never offered, so the name is terminated even when it
    // is cut.
    if (gethostname(name, sizeof name - 1) != 0)
        return std::nullopt;
    return std::string(name);
}

// A write may take fewer bytes than asked, so the loop goes on from where it stopped; an
// interrupted call is repeated, and a write of nothing counts as failure to avoid looping forever.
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
    // When the system gives no name, the text from before stays.
    if (auto name = hostName_())
        hostNameText_ = *name;
    return address_();
}

// ReadStoreLock finds each value as the line after its marker. The address line carries no
// trailing blank because it is compared exactly, unlike the host and time lines, which are only
// shown.
std::string StoreLock::LockFileText(const std::string& address, const std::string& hostName, const std::tm& time)
{
    // Month names as the C library gives them in the C locale, whatever the user's locale.
    std::ostringstream when;
    when.imbue(std::locale::classic());
    when << std::put_time(&time, "%B %d %Y @ %H:%M:%S  \n");
    return std::string(kAddressMarker) + "\n" + Format("%s\n", address.c_str()) + kHostMarker + "\n" +
           Format("%s \n", hostName.c_str()) + kTimeMarker + "\n" + when.str() + "[END]\n";
}

std::string StoreLock::TemporaryLockName(const std::string& address)
{
    // The address names the computer (it is what the lock compares); anything but the
    // characters of an address becomes "_" so that the name stays in the folder.
    std::string name = working::kLockPrefix + address + working::kLockSuffix;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            c = '_';
    return name;
}

// The lock's name appears only once its text is complete and synced, so a reader never meets a
// half-written lock. Step answers 0 to go ahead; any other value skips the system call and, where
// an error is reported, serves as its errno.
StoreLock::Create StoreLock::CreateLockFile(const std::string& lockPath, const std::string& address,
                                            const std::string& text, Placing placing)
{
    const std::filesystem::path lock = LocalPath(lockPath);
    const std::filesystem::path temporary = lock.parent_path() / TemporaryLockName(address);
    // A killed run may have left it, possibly as a second name of its lock: removing a name
    // never touches the lock itself, where opening the file again would.
    if (Step(FileStep::RemoveLeftover) == 0)
        ::unlink(temporary.c_str());
    if (!WriteSynced(temporary, text)) {
        ::unlink(temporary.c_str());
        return Create::Failed;
    }
    const Create placed = placing == Placing::New ? PutInPlace(temporary, lock) : ReplaceInPlace(temporary, lock);
    // After a link this removes the second name and leaves the lock; after a rename there is
    // nothing left to remove.
    if (Step(FileStep::RemoveTemporary) == 0)
        ::unlink(temporary.c_str());
    if (placed == Create::Created)
        SyncFolder(lock.parent_path());
    return placed;
}

bool StoreLock::WriteSynced(const std::filesystem::path& path, const std::string& text)
{
    if (Step(FileStep::CreateTemporary) != 0)
        return false;
    // O_EXCL refuses an existing name, which is why the caller clears a leftover first.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = Step(FileStep::Write) == 0 && WriteAll(fd, ToDiskText(text));
    ok = ok && Step(FileStep::Sync) == 0 && ::fsync(fd) == 0;
    // The close comes first in the condition so that the descriptor is closed even when writing
    // failed; its own error also fails the whole.
    return ::close(fd) == 0 && ok;
}

// Link fails with EEXIST when the lock is already there, so of two computers trying together only
// one gets Created. The result is judged through errno, so nothing that could change it may come
// between the call and outcome.
StoreLock::Create StoreLock::PutInPlace(const std::filesystem::path& temporary, const std::filesystem::path& lock)
{
    auto outcome = [](int result) {
        if (result == 0)
            return Create::Created;
        return errno == EEXIST ? Create::Exists : Create::Failed;
    };
    auto tried = [this](FileStep step, const std::function<int()>& call) {
        if (int refused = Step(step)) {
            errno = refused;
            return -1;
        }
        return call();
    };
    const int linked = tried(FileStep::Link, [&] { return ::link(temporary.c_str(), lock.c_str()); });
    // A folder without hard links (a FAT stick): a rename that never replaces a file does the same.
    if (linked != 0 && (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == ENOSYS))
        return outcome(tried(FileStep::Rename, [&] {
            return ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, lock.c_str(), RENAME_NOREPLACE);
        }));
    return outcome(linked);
}

// Rename puts the new text over the old lock with no moment without one. It never answers Exists,
// so it is only for a lock already known to be this computer's.
StoreLock::Create StoreLock::ReplaceInPlace(const std::filesystem::path& temporary, const std::filesystem::path& lock)
{
    if (int refused = Step(FileStep::Rename)) {
        errno = refused;
        return Create::Failed;
    }
    return ::rename(temporary.c_str(), lock.c_str()) == 0 ? Create::Created : Create::Failed;
}

void StoreLock::SyncFolder(const std::filesystem::path& folder)
{
    // The lock's name reaches the disk with it. A folder that cannot be synced keeps the lock
    // all the same.
    if (Step(FileStep::SyncFolder) != 0)
        return;
    std::error_code ignored;
    velk::SyncFolder(folder.empty() ? "." : folder, ignored);
}

bool StoreLock::Holds(const std::string& lockPath) const
{
    return lockPath == lockFilePath_ || std::find(kept_.begin(), kept_.end(), lockPath) != kept_.end();
}

// Created and Failed both let the caller go on; only Exists leads to comparing addresses. For a
// folder held again whose replacement fails, the second attempt finds the lock, reads this
// computer's own address and still answers true.
bool StoreLock::Take(const std::string& lockPath)
{
    const std::tm now = clock_();
    const std::string address = GetHostNameAndAddress();
    // Built before any lock is read, since ReadStoreLock puts the holder's host name into
    // hostNameText_.
    const std::string text = LockFileText(address, hostNameText_, now);
    // ReadStoreLock forgets the path of a lock it cannot read: the lock held stays named.
    const std::string held = lockFilePath_;
    // Opening a document of a folder held again writes its lock anew. It is replaced in one
    // step: were it removed first, another computer could take the folder in between.
    if (Holds(lockPath)) {
        ReadStoreLock(lockPath);
        lockFilePath_ = held;
        if (holderAddress_ == address && CreateLockFile(lockPath, address, text, Placing::Replace) == Create::Created)
            return true;
    }
    if (CreateLockFile(lockPath, address, text) != Create::Exists)
        return true;
    ReadStoreLock(lockPath);
    lockFilePath_ = held;
    // A lock with this computer's address, such as one left by a killed run, is accepted as it
    // stands.
    if (holderAddress_ == address)
        return true;
    ShowLockedMessage(lockPath);
    return false;
}

// Answers 0 with the former locks untouched when another computer holds the folder. On success
// every other lock is released, kept ones included, and the new path becomes the current one.
int StoreLock::AcquireStoreLock(const std::string& documentPath)
{
    const std::string lockPath = FolderOfPath(documentPath) + kLockFileName;
    if (!Take(lockPath))
        return 0;
    for (const std::string& path : kept_) {
        if (path != lockPath)
            ReleaseLockFile(path);
    }
    kept_.clear();
    if (lockPath != lockFilePath_)
        ReleaseLockFile(lockFilePath_);
    lockFilePath_ = lockPath;
    return 1;
}

// Remembers the current and kept locks before taking the new one, so the destructor can put them
// back. The new path leaves the kept list, as it is now the current lock.
StoreLock::HandOver::HandOver(StoreLock& lock, const std::string& documentPath)
    : lock_(lock), before_(lock.lockFilePath_), keptBefore_(lock.kept_)
{
    const std::string lockPath = FolderOfPath(documentPath) + kLockFileName;
    taken_ = lock_.Take(lockPath);
    if (!taken_)
        return;
    lock_.lockFilePath_ = lockPath;
    std::erase(lock_.kept_, lockPath);
}

// With A current and B kept, an uncommitted hand-over to B makes A current and B kept again; B is
// then still held, so its file stays.
StoreLock::HandOver::~HandOver()
{
    if (!taken_ || done_)
        return;
    // The new lock goes, unless it was one of those held before.
    const std::string taken = lock_.lockFilePath_;
    lock_.lockFilePath_ = before_;
    lock_.kept_ = keptBefore_;
    if (!lock_.Holds(taken))
        lock_.ReleaseLockFile(taken);
}

void StoreLock::HandOver::Commit()
{
    Finish(false);
}

void StoreLock::HandOver::CommitKeepingOld()
{
    Finish(true);
}

// With A held before and B taken, Commit releases A while CommitKeepingOld adds it to the kept
// list. Holds skips the new lock and paths already kept, so none is listed twice. A second call
// does nothing.
void StoreLock::HandOver::Finish(bool keepOld)
{
    if (!taken_ || std::exchange(done_, true))
        return;
    keptBefore_.push_back(before_);
    for (const std::string& path : keptBefore_) {
        if (path.empty() || lock_.Holds(path))
            continue;
        if (keepOld)
            lock_.kept_.push_back(path);
        else
            lock_.ReleaseLockFile(path);
    }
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
    for (const std::string& path : std::exchange(kept_, {}))
        ReleaseLockFile(path);
    ReleaseLockFile(lockFilePath_);
}

// Removes the file only while it still names this computer, so a lock another computer has since
// written stays. The path given may be lockFilePath_ itself, which is another reason to restore it
// after the read.
void StoreLock::ReleaseLockFile(const std::string& path)
{
    if (path.empty())
        return;
    const std::string address = GetHostNameAndAddress();
    const std::string held = lockFilePath_;
    ReadStoreLock(path);
    lockFilePath_ = held;
    if (holderAddress_ == address)
        RemoveLockFile(path);
}

void StoreLock::RemoveLockFile(const std::string& path)
{
    const auto local = LocalPath(path);
    std::error_code ignored;
    std::filesystem::permissions(local, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
    // Remove answers false for a missing file too, so the folder is synced only when a name really
    // went.
    if (std::filesystem::remove(local, ignored))
        SyncFolder(local.parent_path());
}

// Clears the address and time first, so an unreadable lock leaves no earlier holder behind; the
// host name keeps its former text until a lock supplies one.
void StoreLock::ReadStoreLock(const std::string& lockPath)
{
    holderAddress_.clear();
    lockTime_.clear();
    TextLineReader reader(LocalPath(lockPath));
    if (!reader.IsOpen()) {
        lockFilePath_.clear();
        return;
    }
    // Points at the field the next plain line fills. After "[IP ADDRESS]" one line goes to
    // holderAddress_, then the pointer is null again, so lines such as "[END]" are passed over.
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
