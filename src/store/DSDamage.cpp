/*
 * Answers questions about a damage value, which holds one fault, the file and system error that go
 * with it, and a list of records each with a kind, and puts it into words for a reader. Encode
 * turns the value into a compact byte string and Decode rebuilds it, refusing bytes that do not
 * fit exactly. The two must keep the same field order and widths, since nothing in the bytes names
 * a field.
 */
#include "store/DSDamage.h"

#include <system_error>

#include "platform/Format.h"

namespace {

// The value's bytes begin so: no sentence does (a seal of an earlier make carries words).
constexpr char kValueMark = '\x01';

void PutNumber(std::string& out, uint64_t value, int bytes)
{
    // Highest byte first, as Cursor::Number reads it: 258 in two bytes goes out as 1, 2 and comes
    // back as (1 << 8) | 2.
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads the value's bytes front to back; any read past the end spoils it.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
    uint64_t Number(int count)
    {
        uint64_t value = 0;
        // The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended over the
        // higher bits where char is signed.
        for (int i = 0; i < count; ++i)
            value = (value << 8) | static_cast<uint8_t>(Byte());
        return value;
    }
    std::string Text(size_t count)
    {
        // at_ never passes the end, so the subtraction cannot wrap around.
        if (bytes_.size() - at_ < count) {
            spoilt_ = true;
            return {};
        }
        std::string text(bytes_.substr(at_, count));
        at_ += count;
        return text;
    }
    // Spoiling is sticky, so a caller may read many fields and ask once at the end; bytes left
    // over count as failure too.
    bool WholeAndRead() const { return !spoilt_ && at_ == bytes_.size(); }

private:
    char Byte()
    {
        if (at_ >= bytes_.size()) {
            spoilt_ = true;
            return 0;
        }
        return bytes_[at_++];
    }
    std::string_view bytes_;
    size_t at_ = 0;
    bool spoilt_ = false;
};

}  // namespace

// Records of kinds other than Unsound do not count against soundness, nor does lastSaveMissing.
bool DSDamage::Sound() const
{
    if (fault != Fault::None)
        return false;
    for (const Record& record : records) {
        if (record.kind == Kind::Unsound)
            return false;
    }
    return true;
}

std::vector<std::string> DSDamage::RecordsOf(Kind kind) const
{
    std::vector<std::string> names;
    for (const Record& record : records) {
        if (record.kind == kind)
            names.push_back(record.name);
    }
    return names;
}

// Keeps the fault and the Unsound records; lastSaveMissing is left at its default.
DSDamage DSDamage::Checked() const
{
    DSDamage checked;
    checked.fault = fault;
    checked.file = file;
    checked.error = error;
    for (const Record& record : records) {
        if (record.kind == Kind::Unsound)
            checked.records.push_back(record);
    }
    return checked;
}

std::string DSDamage::FaultText(const std::string& storeName) const
{
    const std::string reason = error != 0 ? std::generic_category().message(error) : std::string();
    switch (fault) {
    case Fault::None: return {};
    case Fault::FileMissing: return file + ": " + reason;
    case Fault::CutShort: return file + " is cut short";
    case Fault::JournalWaits: return storeName + ".jnl waits to be finished";
    case Fault::FilesInUse: return "its files are in use";
    case Fault::FileUnreadable: return file + " cannot be read: " + reason;
    case Fault::Checksum: return "its directory does not match its checksum";
    case Fault::FilesReplaced: return "its files were replaced or removed while the document was open";
    }
    return {};
}

std::string DSDamage::TextOfRecords(const std::vector<std::string>& texts)
{
    if (texts.empty())
        return {};
    return velk::ListInWords(texts) + (texts.size() == 1 ? " is damaged" : " are damaged");
}

std::string DSDamage::Encode() const
{
    std::string out(1, kValueMark);
    out.push_back(static_cast<char>(fault));
    // Going through uint32_t keeps a negative error to its four low bytes, which Decode casts back
    // to int.
    PutNumber(out, static_cast<uint32_t>(error), 4);
    PutNumber(out, file.size(), 2);
    out += file;
    out.push_back(lastSaveMissing ? 1 : 0);
    PutNumber(out, records.size(), 4);
    for (const Record& record : records) {
        out.push_back(static_cast<char>(record.kind));
        PutNumber(out, record.name.size(), 1);
        out += record.name;
    }
    return out;
}

std::optional<DSDamage> DSDamage::Decode(std::string_view bytes)
{
    if (bytes.empty() || bytes[0] != kValueMark)
        return std::nullopt;
    Cursor cursor(bytes.substr(1));
    DSDamage damage;
    const uint64_t fault = cursor.Number(1);
    if (fault > static_cast<uint64_t>(Fault::FilesReplaced))
        return std::nullopt;
    damage.fault = static_cast<Fault>(fault);
    damage.error = static_cast<int>(cursor.Number(4));
    damage.file = cursor.Text(cursor.Number(2));
    damage.lastSaveMissing = cursor.Number(1) != 0;
    const uint64_t count = cursor.Number(4);
    // A record takes at least two bytes, so a true count stays below bytes.size(); the bound keeps
    // a corrupt count from looping billions of times, and the size check after the loop then
    // refuses it.
    for (uint64_t i = 0; i < count && i < bytes.size(); ++i) {
        const uint64_t kind = cursor.Number(1);
        if (kind < static_cast<uint64_t>(Kind::Unsound) || kind > static_cast<uint64_t>(Kind::Emptied))
            return std::nullopt;
        std::string name = cursor.Text(cursor.Number(1));
        damage.records.push_back({std::move(name), static_cast<Kind>(kind)});
    }
    if (damage.records.size() != count || !cursor.WholeAndRead())
        return std::nullopt;
    return damage;
}
