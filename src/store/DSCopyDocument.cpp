/*
 * Keeps a document file beside a container's three files and makes the two change together. Stage
 * puts a new document and a tag aside before the container commits; the tag describes the bytes
 * that commit leaves. Promote then renames the document into place and renews the binding, a small
 * file of checksums that ties the document to the directory and index files. After an interruption
 * Settle replays the journal, compares the files with the tag, and either promotes the staged
 * document or drops it. Tags and bindings are big-endian and end in a CRC of all bytes before it.
 */
#include "store/DSCopyDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "store/DSChecksum.h"
#include "store/DSFormat.h"
#include "store/WorkingNames.h"

namespace {

using velk::dsformat::kExtensions;
constexpr char kTagMagic[8] = {'V', 'E', 'L', 'K', 'T', 'A', 'G', '1'};
// A tag's runs come from one commit of the copy; more than this is no tag of ours.
constexpr uint32_t kMostRuns = 1u << 24;

std::string NextName(const std::string& name)
{
    return DSCopyDocument::FileName(name) + ".next";
}

std::string TagName(const std::string& name)
{
    return DSCopyDocument::FileName(name) + ".tag";
}

std::string BindingName(const std::string& name)
{
    return DSCopyDocument::FileName(name) + ".of";
}

constexpr char kBindingMagic[8] = {'V', 'E', 'L', 'K', 'O', 'F', '0', '1'};

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a link whose target is missing still counts as existing. A
    // failed lookup counts as absent.
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// An empty file gives an empty string, while nullopt means that opening or reading failed; callers
// rely on that difference.
std::optional<std::string> ReadWhole(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

void Put(std::string& out, uint64_t value, int bytes)
{
    // Highest byte first: 0x0102 in two bytes is written as 01 02. Bits above the given width are
    // dropped.
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

bool Get(std::string_view& in, uint64_t& value, int bytes)
{
    // Too little input leaves both the view and the value as they were; on success the view moves
    // past the bytes read.
    if (in.size() < static_cast<size_t>(bytes))
        return false;
    value = 0;
    // The cast to an unsigned byte matters: where char is signed, a byte of 0x80 would otherwise
    // set all the higher bits of the value.
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | static_cast<uint8_t>(in[static_cast<size_t>(i)]);
    in.remove_prefix(static_cast<size_t>(bytes));
    return true;
}

}  // namespace

std::string DSCopyDocument::FileName(const std::string& name)
{
    return name + ".vlk";
}

bool DSCopyDocument::IsOurs(const std::string& file, const std::string& name)
{
    // A match at position 0 is enough, so for "A" this takes "A.vlk" as well as "A.vlk.next",
    // "A.vlk.tag", "A.vlk.of" and their staged forms.
    return file.rfind(FileName(name), 0) == 0;
}

DSCopyDocument::Tag DSCopyDocument::TagOf(const std::array<DSFileChanges, 3>& changes,
                                          const std::array<uint64_t, 3>& lengths)
{
    Tag tag;
    tag.lengths = lengths;
    // One CRC runs through the runs of all three files, file by file in the order of the changes,
    // and Holds has to read them back in that same order. The parts of a run lie one behind the
    // other: parts of 10 and 20 bytes at offset 100 become one run of 30 bytes at 100.
    for (size_t i = 0; i < 3; ++i) {
        for (const DSFileChanges::Run& run : changes[i].runs) {
            uint64_t length = 0;
            for (const iovec& part : run.parts) {
                tag.crc = Crc32(tag.crc, part.iov_base, part.iov_len);
                length += part.iov_len;
            }
            tag.runs.push_back({static_cast<int>(i), run.offset, length});
        }
    }
    return tag;
}

std::string DSCopyDocument::Encode(const Tag& tag)
{
    // The fixed fields take 44 bytes and each run 17, so a tag with one run is 61 bytes long.
    // Decode reads the fields in exactly this order.
    std::string out(kTagMagic, sizeof kTagMagic);
    for (uint64_t length : tag.lengths)
        Put(out, length, 8);
    Put(out, tag.runs.size(), 4);
    for (const Tag::Run& run : tag.runs) {
        Put(out, static_cast<uint64_t>(run.file), 1);
        Put(out, run.offset, 8);
        Put(out, run.length, 8);
    }
    Put(out, tag.crc, 4);
    Put(out, Crc32(out.data(), out.size()), 4);
    return out;
}

std::optional<DSCopyDocument::Tag> DSCopyDocument::Decode(std::string_view bytes)
{
    // The least length of 12 bytes keeps the subtractions below from wrapping around.
    if (bytes.size() < sizeof kTagMagic + 4 || std::memcmp(bytes.data(), kTagMagic, sizeof kTagMagic) != 0)
        return std::nullopt;
    std::string_view trailer = bytes.substr(bytes.size() - 4);
    uint64_t crc = 0;
    if (!Get(trailer, crc, 4) || crc != Crc32(bytes.data(), bytes.size() - 4))
        return std::nullopt;
    std::string_view in = bytes.substr(sizeof kTagMagic, bytes.size() - sizeof kTagMagic - 4);
    Tag tag;
    for (uint64_t& length : tag.lengths) {
        if (!Get(in, length, 8))
            return std::nullopt;
    }
    uint64_t count = 0;
    if (!Get(in, count, 4) || count > kMostRuns)
        return std::nullopt;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t file = 0;
        Tag::Run run;
        if (!Get(in, file, 1) || file > 2 || !Get(in, run.offset, 8) || !Get(in, run.length, 8))
            return std::nullopt;
        // A run that reaches past its file's length cannot be what a commit left: no tag.
        const uint64_t fileLength = tag.lengths[file];
        // Written as a subtraction because offset plus length could overflow. In a file of 100
        // bytes, a run at 90 with length 20 is refused, as 20 is more than the 10 bytes left.
        if (run.offset > fileLength || run.length > fileLength - run.offset)
            return std::nullopt;
        run.file = static_cast<int>(file);
        tag.runs.push_back(run);
    }
    uint64_t runsCrc = 0;
    // Bytes left over after the last field make the tag invalid, even though the CRC at its end
    // matched.
    if (!Get(in, runsCrc, 4) || !in.empty())
        return std::nullopt;
    tag.crc = static_cast<uint32_t>(runsCrc);
    return tag;
}

std::optional<DSCopyDocument::Tag> DSCopyDocument::ReadTag(const std::string& path)
{
    const std::optional<std::string> bytes = ReadWhole(path);
    return bytes ? Decode(*bytes) : std::nullopt;
}

// Whether the container in folder is in the state the tag describes.
bool DSCopyDocument::Holds(const std::string& folder, const std::string& name, const Tag& tag)
{
    std::array<int, 3> fds{-1, -1, -1};
    bool holds = true;
    for (size_t i = 0; i < 3 && holds; ++i) {
        fds[i] = ::open((folder + "/" + name + kExtensions[i]).c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        // The lengths must match exactly, which settles most differing states before a byte is
        // read. The first file that fails ends the loop, and the descriptors not reached stay -1.
        holds = fds[i] >= 0 && ::fstat(fds[i], &status) == 0 && uint64_t(status.st_size) == tag.lengths[i];
    }
    // Read in pieces of a fixed size: the runs' lengths come from a file.
    uint32_t crc = 0;
    std::array<char, 65536> buffer;
    for (const Tag::Run& run : tag.runs) {
        const int fd = fds[static_cast<size_t>(run.file)];
        for (uint64_t done = 0; holds && done < run.length;) {
            const size_t piece = static_cast<size_t>(std::min<uint64_t>(buffer.size(), run.length - done));
            // A short read counts as a failure, so what the CRC then takes in from the buffer no
            // longer matters.
            holds = ::pread(fd, buffer.data(), piece, static_cast<off_t>(run.offset + done)) ==
                    static_cast<ssize_t>(piece);
            crc = Crc32(crc, buffer.data(), piece);
            done += piece;
        }
        if (!holds)
            break;
    }
    for (int fd : fds) {
        if (fd >= 0)
            ::close(fd);
    }
    return holds && crc == tag.crc;
}

bool DSCopyDocument::WriteDurable(const std::string& path, std::string_view bytes)
{
    // The bytes are synced under a staged name before the rename, so the path holds either its
    // former content or all of the new. The rename itself becomes durable with the SyncFolder that
    // callers do afterwards.
    const std::string staged = path + velk::working::kStagedSuffix;
    DSFile out;
    const bool written = out.Open(staged, DSFile::Disposition::OpenAlways, false) && out.TruncateAt(0) &&
                         out.WriteAll(0, bytes.data(), bytes.size()) && out.Sync();
    out.Close();
    if (!written || !DSFile::RenamePath(staged, path)) {
        DSFile::RemoveFile(staged);
        return false;
    }
    return true;
}

std::optional<std::string> DSCopyDocument::BindingOf(const std::string& folder, const std::string& name)
{
    const std::optional<std::string> document = ReadWhole(folder + "/" + FileName(name));
    if (!document)
        return std::nullopt;
    return BindingOf(*document, folder, name);
}

std::optional<std::string> DSCopyDocument::BindingOf(std::string_view document, const std::string& containerFolder,
                                                     const std::string& name)
{
    // The document is passed in, so it need not lie in this folder. Both files are read whole, and
    // the result is 40 bytes: the magic, the document's CRC, size and CRC of each file, and the
    // closing CRC.
    const std::optional<std::string> directory = ReadWhole(containerFolder + "/" + name + kExtensions[0]);
    const std::optional<std::string> index = ReadWhole(containerFolder + "/" + name + kExtensions[1]);
    if (!directory || !index)
        return std::nullopt;
    std::string out(kBindingMagic, sizeof kBindingMagic);
    Put(out, Crc32(document.data(), document.size()), 4);
    Put(out, directory->size(), 8);
    Put(out, Crc32(directory->data(), directory->size()), 4);
    Put(out, index->size(), 8);
    Put(out, Crc32(index->data(), index->size()), 4);
    Put(out, Crc32(out.data(), out.size()), 4);
    return out;
}

bool DSCopyDocument::Bind(const std::string& folder, const std::string& name)
{
    const std::optional<std::string> binding = BindingOf(folder, name);
    return binding && WriteDurable(folder + "/" + BindingName(name), *binding);
}

bool DSCopyDocument::IsBound(const std::string& folder, const std::string& name)
{
    const std::string path = folder + "/" + BindingName(name);
    // A missing binding file passes as bound. One that exists but cannot be read, or whose
    // document or container files cannot be read, does not.
    if (!Exists(path))
        return true;
    const std::optional<std::string> kept = ReadWhole(path);
    return kept && kept == BindingOf(folder, name);
}

bool DSCopyDocument::DocumentIsBound(const std::string& folder, const std::string& name)
{
    const std::optional<std::string> document = ReadWhole(folder + "/" + FileName(name));
    // Looks at the document's own CRC and not at the container, so it still holds after the
    // container changed. Without a document or a readable binding there is nothing to contradict,
    // and the answer is true.
    return !document || !ReadWhole(folder + "/" + BindingName(name)) || BindingNames(folder, name, *document);
}

bool DSCopyDocument::BindingNames(const std::string& folder, const std::string& name, std::string_view document)
{
    const std::optional<std::string> binding = ReadWhole(folder + "/" + BindingName(name));
    if (!binding)
        return false;
    // substr throws when it starts past the end, so for a binding shorter than the magic the start
    // is held to its size; the empty field then fails in Get.
    std::string_view field = std::string_view(*binding).substr(std::min(binding->size(), sizeof kBindingMagic));
    uint64_t crc = 0;
    return binding->compare(0, sizeof kBindingMagic, kBindingMagic, sizeof kBindingMagic) == 0 && Get(field, crc, 4) &&
           crc == Crc32(document.data(), document.size());
}

bool DSCopyDocument::BindsContainerIn(const std::string& folder, const std::string& name, std::string_view document,
                                     const std::string& containerFolder)
{
    const std::optional<std::string> binding = ReadWhole(folder + "/" + BindingName(name));
    return binding && binding == BindingOf(document, containerFolder, name);
}

bool DSCopyDocument::WriteIntoNewCopy(const std::string& folder, const std::string& name, std::string_view bytes)
{
    // Writes in place without staging or syncing, which leaves durability to whoever makes the
    // copy.
    const auto write = [](const std::string& path, std::string_view text) {
        DSFile out;
        const bool written = out.Open(path, DSFile::Disposition::OpenAlways, false) && out.TruncateAt(0) &&
                             out.WriteAll(0, text.data(), text.size());
        out.Close();
        return written;
    };
    if (!write(folder + "/" + FileName(name), bytes))
        return false;
    // Reads the document just written and the container's files, so those must be in the folder
    // before this is called.
    const std::optional<std::string> binding = BindingOf(folder, name);
    return binding && write(folder + "/" + BindingName(name), *binding);
}

bool DSCopyDocument::Replace(const std::string& folder, const std::string& name, std::string_view bytes)
{
    const std::string next = folder + "/" + NextName(name);
    // A document still staged from before has to go first, or a later Settle could promote it over
    // the one written here.
    if (Exists(next) && !DSFile::RemoveFile(next))
        return false;
    return WriteDurable(folder + "/" + FileName(name), bytes) && Bind(folder, name) && DSFile::SyncFolder(folder);
}

// Must succeed before the container's commit begins. The sync between the two writes keeps their
// order through a power cut: a tag alone is cleared away by Settle, whereas a staged document
// without its tag would be dropped even if the commit took place.
bool DSCopyDocument::Stage(const std::string& folder, const std::string& name, std::string_view bytes, const Tag& tag)
{
    // The tag is in place before the document that needs it.
    return WriteDurable(folder + "/" + TagName(name), Encode(tag)) && DSFile::SyncFolder(folder) &&
           WriteDurable(folder + "/" + NextName(name), bytes) && DSFile::SyncFolder(folder);
}

// The tag goes last: a process that dies before leaves it, and Settle then binds the document
// the rename put in place.
bool DSCopyDocument::Promote(const std::string& folder, const std::string& name)
{
    // The container must already be in the tag's state, since Bind takes its checksums from the
    // files as they are now.
    return DSFile::RenamePath(folder + "/" + NextName(name), folder + "/" + FileName(name)) && Bind(folder, name) &&
           DSFile::SyncFolder(folder) && DSFile::RemoveFile(folder + "/" + TagName(name)) && DSFile::SyncFolder(folder);
}

std::optional<std::string> DSCopyDocument::Read(const std::string& folder, const std::string& name)
{
    return ReadWhole(folder + "/" + FileName(name));
}

std::optional<std::string> DSCopyDocument::Settle(const std::string& folder, const std::string& name,
                                                  std::string* keptAside)
{
    DSJournal journal;
    journal.SetPlace(folder, name);
    // The journal is replayed before the tag is compared. Otherwise a commit that was still only
    // in the journal would look as if it had not happened, and its document would be dropped.
    const bool recovered = journal.Recover();
    if (keptAside)
        *keptAside = journal.TakeKeptAside();
    // nullopt stands for a failed step here and below, and at the end also for a document that
    // does not exist.
    if (!recovered)
        return std::nullopt;
    const std::string next = folder + "/" + NextName(name);
    const std::string tagPath = folder + "/" + TagName(name);
    if (Exists(next)) {
        const std::optional<Tag> tag = ReadTag(tagPath);
        // If the commit reached the files, the staged document belongs to them. If not, the
        // document in place is still the matching one, and the staged one is removed.
        if (tag && Holds(folder, name, *tag)) {
            if (!Promote(folder, name))
                return std::nullopt;
        } else if (!DSFile::RemoveFile(next) || !DSFile::SyncFolder(folder)) {
            return std::nullopt;
        }
    }
    if (Exists(tagPath)) {
        // A tag without its staged document: the document was promoted (the container holds
        // the tag's state) and may still want its binding, or it was dropped.
        const std::optional<Tag> tag = ReadTag(tagPath);
        // Also reached right after a staged document was dropped above: its tag does not hold, so
        // nothing is bound and the tag is just removed. Binding comes before the removal, so that
        // an interruption between them leaves the tag and the next Settle repeats the step.
        if (tag && Holds(folder, name, *tag) && (!Bind(folder, name) || !DSFile::SyncFolder(folder)))
            return std::nullopt;
        if (!DSFile::RemoveFile(tagPath) || !DSFile::SyncFolder(folder))
            return std::nullopt;
    }
    if (!IsBound(folder, name))
        return std::nullopt;
    return Read(folder, name);
}
