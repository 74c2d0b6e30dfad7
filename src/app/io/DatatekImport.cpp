/*
 * Imports the source and destination lists of a Datatek text file into the document's controller
 * configuration. ImportDatatekConfigFile loads a temporary ControllerModel, copies its two old
 * catalogues, lets ParseDatatekFile refill the model's own, and only then stores the model. While
 * lines are read, naming and indexing decisions collect in events_ for the log and in refused_ for
 * the closing message, so both are emptied before a new list is read. After the store, the old
 * copies are compared with the new catalogues by name to replay deletions to the panels and to
 * write the log.
 */
#include "app/io/DatatekImport.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <set>
#include <system_error>
#include <unordered_map>

#include "app/TextFields.h"
#include "app/document/DocPaths.h"
#include "app/document/DatedBackups.h"
#include "app/io/CatalogueWalk.h"
#include "app/io/ConfigFileImport.h"
#include "app/io/ImportFileCheck.h"
#include "app/io/ListTokens.h"
#include "app/io/WaitCursor.h"
#include "controller/ConfigTextScanner.h"
#include "model/ConfNameFormatter.h"
#include "model/ConfParse.h"
#include "model/EditMessage.h"
#include "model/IndexAllocator.h"
#include "platform/Format.h"
#include "platform/NameBytes.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "store/TsxDataStore.h"

namespace velk {

namespace {

namespace fs = std::filesystem;

// Both markers are compared with a whole token by ==, so the run of blanks inside them and the
// upper case must match the file exactly.
constexpr const char* kDestinationMarker = "CONFIGURATION FILE    DESTINATIONS FIRST";
constexpr const char* kSourceMarker = "=====  SOURCES";
// Field results of the configuration reader.
constexpr int kFieldRead = 1;
// Also the result of ReadDatatekEntries, where it tells ReadDatatekSections that nothing is left
// to read. A field result that is neither of these two is taken as the end of the fields on that
// line.
constexpr int kEndOfInput = 2;
// A device line's fields are read at most this long.
constexpr size_t kFieldSize = 101;

// The lambda takes unsigned char because std::toupper is undefined for the negative values that a
// plain char above 127 can have.
std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

bool StartsWithNumber(const std::string& text)
{
    int ignored;
    return ReadLeadingInteger(text, ignored);
}

// The result of ReadLeadingInteger is ignored here, so this relies on that function setting value
// even when the text does not begin with a number.
int NumberOrNone(const std::string& text)
{
    int value;
    ReadLeadingInteger(text, value);
    return value;
}

void Add(std::string& out, const std::string& line)
{
    out += line;
    out += '\n';
}

// One log row, laid out to fit the column heads that WriteDatatekLogBody prints. The 8-character
// name is shown in upper case, as it is matched, the 4-character name as it stands. SYNC and ALM
// are the fixed texts 1 and OFF, not values of the device.
std::string EventRow(const char* word, const CSrcDestDeviceDef& device)
{
    std::string row = Format(" %6s,   %3d,   %10s, %6s,  %1d,  OFF", word, device.deviceIndex,
                             Quoted(Upper(device.name8)).c_str(), Quoted(device.name4).c_str(), 1);
    row += Format(",  %5d", device.levels[0]);
    for (int level = 1; level < CSrcDestDeviceDef::kLevels; ++level)
        row += Format(",%5d", device.levels[level]);
    return row + "\n";
}

// An 8-character name as the stored configuration holds it: without blanks around it (the
// writer leaves them out), filled with blanks to 8 characters (as the reader reads it back).
// The file's names are told from each other, and matched with the catalogue read before the
// import, in this form.
std::string AsStored(std::string name8)
{
    CConfNameFormatter::Trim(name8, 2);
    CConfNameFormatter::PadRight(name8, 8);
    return name8;
}

// A catalogue's devices by their upper-case 8-character names as stored (the first of a name
// counts).
std::unordered_map<std::string, const CSrcDestDeviceDef*> ByName(const CSrcDestDeviceList& catalogue)
{
    // emplace leaves an existing key alone, which is what makes the first of a name count. The map
    // holds pointers into the catalogue, so it must not outlive the catalogue or be used after
    // devices are added or removed.
    std::unordered_map<std::string, const CSrcDestDeviceDef*> byName;
    ForEachDevice(catalogue,
                  [&](const CSrcDestDeviceDef& device) { byName.emplace(Upper(AsStored(device.name8)), &device); });
    return byName;
}

// The devices of one catalogue, in slot order, that have no namesake in the other.
std::vector<const CSrcDestDeviceDef*> WithoutNamesake(const CSrcDestDeviceList& catalogue,
                                                      const CSrcDestDeviceList& other)
{
    // The returned pointers point into catalogue, not other. Callers use them at once, while that
    // catalogue is unchanged.
    const auto otherByName = ByName(other);
    std::vector<const CSrcDestDeviceDef*> devices;
    ForEachDevice(catalogue, [&](const CSrcDestDeviceDef& device) {
        if (!otherByName.contains(Upper(AsStored(device.name8))))
            devices.push_back(&device);
    });
    return devices;
}

// DEL and CHANGE rows for the old catalogue, then ADD rows for the new one; devices are
// matched by their upper-case 8-character names as stored (the first of a name counts).
std::string EventRows(const CSrcDestDeviceList& before, const CSrcDestDeviceList& after)
{
    const auto newByName = ByName(after);
    std::string rows;
    // Only the levels decide on a CHANGE pair. A device that kept its name and levels gets no row
    // even when its index or its 4-character name is different now.
    ForEachDevice(before, [&](const CSrcDestDeviceDef& device) {
        auto found = newByName.find(Upper(AsStored(device.name8)));
        if (found == newByName.end()) {
            rows += EventRow("DEL", device);
        } else if (found->second->levels != device.levels) {
            rows += EventRow("CHANGE", device);
            rows += EventRow("    TO", *found->second);
        }
    });
    for (const CSrcDestDeviceDef* device : WithoutNamesake(after, before))
        rows += EventRow("ADD", *device);
    return rows;
}

const char* PartWord(int part)
{
    return part == DatatekImport::kSourcePart ? "source" : "destination";
}

}  // namespace

DatatekImport::DatatekImport(CVelkApp& app, CTsxDataStore& store, ControllerModelFactory models)
    : app_(app), store_(store), models_(std::move(models)), clock_(&LocalNow)
{
}

std::string DatatekImport::ReadDatatekToken(FILE* file)
{
    return ReadListToken(file, false);
}

// Keeps the first '-' and the first '_' and removes the later ones, each separator handled on its
// own. "A-B-C_D_E" becomes "A-BC_D_E" in the first pass and "A-BC_DE" in the second, while "A-B"
// stays as it is. Returns 1 when something was removed, which MakeNames logs as "F".
int DatatekImport::FilterDatatekName(std::string& name)
{
    int changed = 0;
    for (char separator : {'-', '_'}) {
        const size_t first = name.find(separator);
        if (first == std::string::npos || name.find(separator, first + 1) == std::string::npos)
            continue;
        const auto rest = std::remove(name.begin() + static_cast<std::ptrdiff_t>(first) + 1, name.end(), separator);
        name.erase(rest, name.end());
        changed = 1;
    }
    return changed;
}

// Derives the short name from the long one. A name that begins with a number is returned whole,
// whatever its length. MakeNames puts a prefix before a numeric field, so this case is left for
// names such as a numeric replacement from the exclude list.
std::string DatatekImport::MakeName4(const std::string& name8)
{
    if (StartsWithNumber(name8))
        return name8;
    std::string name4 = name8;
    CConfNameFormatter::AlignHexNumber(name4, 4);
    if (name4.size() <= 4)
        return name4;
    std::string base = name8;
    CConfNameFormatter::GetHexNameBase(base);
    std::string digits = name8;
    CConfNameFormatter::GetHexSuffix(digits);
    // Four places are shared between base and digits, and the last digits win because they tell
    // devices apart. Base "CAM" with digits "0123" gives "C" and "123". With digits "12" it gives
    // "CA" and "12".
    if (digits.size() >= 3)
        return velk::NameCut(base, 1) + digits.substr(digits.size() - 3);
    return velk::NameCut(base, 2) + digits;
}

// Turns the first field of a line into the device's two names. False means the exclude list drops
// the device: device is then left untouched, the event is already logged, and the caller must skip
// the rest of the line. Source "12" becomes "XIN 12" and destination "12" becomes "XOUT 12".
bool DatatekImport::MakeNames(const std::string& field, int part, CSrcDestDeviceDef& device)
{
    const std::string kind = part == kSourcePart ? "S" : "D";
    std::string name = field;
    CConfNameFormatter::Trim(name, 1);
    if (StartsWithNumber(name))
        name = (part == kSourcePart ? "XIN " : "XOUT ") + name;
    else
        CConfNameFormatter::AlignHexNumber(name, 8);

    // Rows are compared with the prefixed or aligned name, not with the raw field, so a source
    // "12" is found as "XIN 12". The first matching row decides, and its replacement is not looked
    // up again. It does still go through FilterDatatekName below, so one device can log both "R"
    // and "F".
    for (const CSettingsValues::DataExc& row : app_.Settings.DatatekExcludeList) {
        if (row.Name != name)
            continue;
        if (row.Replace.empty()) {
            events_.push_back({name, "", "E", kind});
            return false;
        }
        events_.push_back({name, row.Replace, "R", kind});
        name = row.Replace;
        break;
    }
    const std::string before = name;
    if (FilterDatatekName(name))
        events_.push_back({before, name, "F", kind});
    device.name8 = name;
    device.name4 = MakeName4(name);
    return true;
}

struct DatatekImport::Line {
    CSrcDestDeviceDef device;
    bool hasIndex = false;
};

// Reads one line: the name field, then the level fields. False means that the line gives no
// device. atEnd is separate from the result and is only reliable if the caller sets it to false
// first. A last line without a line end returns true with atEnd set, so the device must be kept
// before atEnd is acted on.
bool DatatekImport::ReadLine(FILE* file, int part, Line& line, bool& atEnd)
{
    CConfParse parse;
    char field[kFieldSize];
    const int first = parse.ReadFieldChars(file, field, sizeof field);
    if (first == kEndOfInput) {
        atEnd = true;
        return false;
    }
    // No name field could be read. The rest of the line still has to be consumed, or the next call
    // would start in the middle of it. The same holds for an excluded name below.
    if (first != kFieldRead) {
        atEnd = parse.SkipLine(file) == kEndOfInput;
        return false;
    }
    line = Line();
    if (!MakeNames(field, part, line.device)) {
        atEnd = parse.SkipLine(file) == kEndOfInput;
        return false;
    }
    line.device.inUse = 1;
    const std::string marker = part == kSourcePart ? ";S" : ";D";
    for (int level = 0;; ++level) {
        const int result = parse.ReadFieldChars(file, field, sizeof field);
        if (result == kEndOfInput) {
            atEnd = true;
            break;
        }
        if (result != kFieldRead) {
            atEnd = parse.SkipLine(file) == kEndOfInput;
            break;
        }
        // Further fields are read and ignored.
        if (level >= CSrcDestDeviceDef::kLevels)
            continue;
        // A field with '/' is cut to four characters and not searched for an index. Otherwise, in
        // the source part, "40;S7" is split at position 2: the text after the marker gives index 7
        // and the text before it gives level value 40. If no number follows the marker, the line
        // stays without an index but the level is still read.
        std::string text = field;
        if (text.find('/') != std::string::npos) {
            text.resize(std::min<size_t>(text.size(), 4));
        } else if (const size_t at = text.find(marker); at != std::string::npos) {
            int index;
            if (ReadLeadingInteger(text.substr(at + marker.size()), index)) {
                line.device.deviceIndex = index;
                line.hasIndex = true;
            }
            text.resize(at);
        }
        line.device.levels[level] = NumberOrNone(text);
    }
    return true;
}

// Replaces one catalogue of the model with the lines of one part. It stops before a line that
// begins with '=' and returns 0, or returns kEndOfInput. Tie pools and attributes belong to the
// destinations, so they are cleared with that part only.
int DatatekImport::ReadDatatekEntries(FILE* file, int part, ControllerModel& model)
{
    CSrcDestDeviceList& catalogue = part == kSourcePart ? model.Sources() : model.Destinations();
    catalogue.RemoveAll();
    if (part == kDestinationPart) {
        model.ClearDestTiePools();
        model.ClearDestAttributes();
    }

    // The lines are collected before a device is added, because an index named further down must
    // be reserved before lines without one are numbered.
    std::vector<Line> lines;
    int result = 0;
    for (;;) {
        int c = std::getc(file);
        while (c == '\n' || c == '\r')
            c = std::getc(file);
        // getc returns a byte as 0 to 255, so 0xFF differs from EOF. It is put back so that a
        // later read stops at the same place.
        if (c == EOF || c == 0xFF) {
            if (c == 0xFF)
                std::ungetc(c, file);
            result = kEndOfInput;
            break;
        }
        // The character goes back because it is either the first of a device name or the '=' that
        // begins the next marker, which ReadDatatekSections reads as a whole token.
        std::ungetc(c, file);
        if (c == '=')
            break;
        Line line;
        bool atEnd = false;
        if (ReadLine(file, part, line, atEnd))
            lines.push_back(std::move(line));
        if (atEnd) {
            result = kEndOfInput;
            break;
        }
    }

    // A line without an index takes the lowest index that no line of the part names and no
    // earlier line took.
    CIndexAllocator taken;
    for (const Line& line : lines) {
        if (line.hasIndex)
            taken.MarkUsed(line.device.deviceIndex);
    }
    // next only moves forward, since the indexes below it are known to be used. With lines A (no
    // index), B (index 0) and C (no index), B reserves 0, A gets 1 and C gets 2. When no index is
    // left, the line gets -1.
    int next = 0;
    std::set<int> added;
    std::set<std::string> names;  // as stored
    for (Line& line : lines) {
        if (!line.hasIndex) {
            while (next < CIndexAllocator::kIndexes && taken.IsUsed(next))
                ++next;
            line.device.deviceIndex = next < CIndexAllocator::kIndexes ? next : -1;
            taken.MarkUsed(next);
        }
        // The catalogue takes a name once, and the stored configuration an index once (a second
        // row of an index is left out when it is read back): a row either refuses is named.
        const char* refusal = nullptr;
        // Only a line that named its index can repeat one, as the others were given free ones. The
        // order matters: AddDevice changes the catalogue, so it must run last, after both checks
        // have passed. The names are compared here with their case, unlike in the log and the
        // replay, which match in upper case.
        if (line.hasIndex && added.contains(line.device.deviceIndex))
            refusal = kIndexRepeated;
        else if (names.contains(AsStored(line.device.name8)) || catalogue.AddDevice(line.device) < 0)
            refusal = kNameRepeated;
        if (refusal == nullptr) {
            // Only accepted rows are recorded. If a row for index 6 is refused for its name, a
            // later row with index 6 and a new name can still be added.
            added.insert(line.device.deviceIndex);
            names.insert(AsStored(line.device.name8));
            continue;
        }
        const std::string name = conftext::ShownName(line.device.name8);
        events_.push_back({name, "", refusal, part == kSourcePart ? "S" : "D"});
        refused_.push_back({part, name, line.device.deviceIndex, refusal});
    }
    return result;
}

// Skips tokens until a destination marker, reads that part, then expects the source marker as the
// very next token. A file without a source part leaves the model's sources as they were loaded.
// The result is 1 even if no marker was found, which is why HoldsDestinationPart is asked before
// the import.
int DatatekImport::ReadDatatekSections(FILE* file, ControllerModel& model)
{
    for (std::string token = ReadDatatekToken(file); !token.empty(); token = ReadDatatekToken(file)) {
        if (token != kDestinationMarker)
            continue;
        // A further destination marker starts the list again and replaces the catalogue, so notes
        // on the lines read before it no longer apply.
        events_.clear();
        refused_.clear();
        if (ReadDatatekEntries(file, kDestinationPart, model) == kEndOfInput)
            break;
        if (ReadDatatekToken(file) == kSourceMarker && ReadDatatekEntries(file, kSourcePart, model) == kEndOfInput)
            break;
    }
    return 1;
}

// Looks for the marker without touching a model, so that a wrong file is refused before the
// configuration is loaded.
bool DatatekImport::HoldsDestinationPart(const fs::path& path)
{
    FILE* file = OpenTextFile(path, "r");
    // A file that cannot be opened is reported as such by the import.
    if (!file)
        return true;
    bool found = false;
    for (std::string token = ReadDatatekToken(file); !token.empty() && !found; token = ReadDatatekToken(file))
        found = token == kDestinationMarker;
    std::fclose(file);
    return found;
}

int DatatekImport::ParseDatatekFile(const fs::path& path, ControllerModel& model)
{
    // The readers end the file at a byte 0xFF; one that more bytes follow is logged.
    if (const std::optional<std::string> bytes = ReadBinaryFile(path))
        CConfParse::EndOfInput(*bytes, "Datatek import of " + path.string());
    FILE* file = OpenTextFile(path, "r");
    if (!file)
        return 0;
    // 0 is returned only above, before the model is changed. Once the file is open the import
    // counts as read.
    const int result = ReadDatatekSections(file, model);
    std::fclose(file);
    return result;
}

std::string DatatekImport::WriteDatatekLogBody(const CSrcDestDeviceList& oldSources,
                                               const CSrcDestDeviceList& oldDestinations, ControllerModel& model,
                                               const std::string& importedPath) const
{
    std::string out;
    Add(out, std::string(131, '#'));
    for (const char* line : {"# Datatek import file log", "", "[IMPORT FILE NAME]", ""})
        Add(out, line);
    Add(out, Format("# Imported Datatek Configuration file: %s", importedPath.c_str()));
    Add(out, "");

    Add(out, "[EXCLUDE/REPLACE/FILTER 8CHAR_NAMES]");
    Add(out, "#" + std::string(35, ' '));
    Add(out, "# DEVICE_TYPE  NAME_INPUT   NAME_OUTPUT   ACTION   ");
    Add(out, "# -----------  -----------  -----------  --------- ");
    // The events stand in the order in which they arose. A refused row has an empty output name,
    // like an excluded one, so only the action tells them apart, and an action that matches none
    // of the four tests is shown as "Filtered".
    for (const LogEvent& event : events_) {
        const char* kind = event.kind == "S" ? "Source" : "Destination";
        const char* action = event.action == "R"                ? "Replaced"
                             : event.action == "E"              ? "Excluded"
                             : event.action == kNameRepeated    ? "Not imported, name listed before"
                             : event.action == kIndexRepeated   ? "Not imported, index listed before"
                                                                : "Filtered";
        Add(out, Format(" %10s,  %9s,   %9s,   %4s", kind, Quoted(event.nameIn).c_str(), Quoted(event.nameOut).c_str(),
                        action));
    }
    out += "\n\n";

    for (const char* line : {"[LOG EVENTS]", "", "# DEL= Device deleted from original configuration",
                             "# CHANGE= Device changed from original configuration",
                             "# ADD= Device added from datatek configuration", "",
                             "# If the device name is only a number, XIN(source) or XOUT(destination) will be added to "
                             "the name.",
                             ""})
        Add(out, line);

    // The before side comes from the copies taken ahead of the import, the after side is the live
    // model. Both are held by reference, so the model must already have its final catalogues when
    // the log is written.
    const struct {
        const char* header;
        const char* kind;
        const CSrcDestDeviceList& before;
        const CSrcDestDeviceList& after;
    } tables[] = {
        {"[PHYS_DST_TABLE]", "DST", oldDestinations, model.Destinations()},
        {"[PHYS_SRC_TABLE]", "SRC", oldSources, model.Sources()},
    };
    for (const auto& table : tables) {
        Add(out, table.header);
        Add(out, "#                                                L1    L2    L3    L4    L5    L6    L7    L8    L9    "
                 "L10   L11   L12   L13   L14   L15   L16");
        std::string columns = "# EVENT   INDEX     NAME      SHORT  SYNC  ALM  ";
        for (int level = 0; level < CSrcDestDeviceDef::kLevels; ++level)
            columns += std::string(" ") + table.kind + (level + 1 < CSrcDestDeviceDef::kLevels ? "  " : "");
        Add(out, columns);
        Add(out, "# ------  -----  -----------  -----  ---- -----  ----  ----  ----  ----  ----  ----  ----  ----  "
                 "----  ----  ----  ----  ----  ----  ----  ----");
        out += EventRows(table.before, table.after);
        out += "\n\n";
    }
    return out;
}

// Writes the log into the LOGS folder under the store's root and returns its path, or an empty
// string when it could not be written. A failure to create the folder is not checked by itself, as
// it shows up when the file is written.
std::string DatatekImport::WriteDatatekLog(const CSrcDestDeviceList& oldSources,
                                           const CSrcDestDeviceList& oldDestinations, ControllerModel& model,
                                           const std::string& importedPath)
{
    const std::string folder = JoinPath(store_.GetRootDirectory(), "LOGS");
    std::error_code error;
    fs::create_directory(LocalPath(folder), error);
    const std::tm now = clock_();
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions. The name is exact to
    // the second, so two logs written within one second get the same path.
    const std::string name =
        Format("%4u%2s%2s", static_cast<unsigned>(now.tm_year + 1900), DatedBackups::FormatTwoDigits(now.tm_mon + 1).c_str(),
               DatedBackups::FormatTwoDigits(now.tm_mday).c_str()) +
        "_" +
        Format("%2s%2s%2s", DatedBackups::FormatTwoDigits(now.tm_hour).c_str(),
               DatedBackups::FormatTwoDigits(now.tm_min).c_str(), DatedBackups::FormatTwoDigits(now.tm_sec).c_str()) +
        "_LOG.txt";
    const std::string path = JoinPath(folder, name);
    const std::string text =
        WriteDatatekLogBody(oldSources, oldDestinations, model, importedPath) + "\n[END_LOG]\n\n\n";
    // A log that cannot be written is left out without a message.
    return WriteTextFile(LocalPath(path), text) ? path : std::string();
}

// Builds one phrase for each refused row, such as: source "CAM 2" for index 6 (its name is listed
// before). It compares old and new catalogues, so it must run after the file has been read into
// the model.
std::string DatatekImport::RefusedRowsMessage(const std::string& path, const CSrcDestDeviceList& oldSources,
                                              const CSrcDestDeviceList& oldDestinations, ControllerModel& model) const
{
    std::vector<std::string> rows;
    for (const RefusedRow& row : refused_) {
        const bool source = row.part == kSourcePart;
        std::string text = Format("%s \"%s\" for index %d (its %s is listed before", PartWord(row.part), row.name.c_str(),
                                  row.index, row.reason == kNameRepeated ? "name" : "index");
        // The device the index held before the import, that no row of the file now holds.
        const CSrcDestDeviceDef* was = (source ? oldSources : oldDestinations).GetDevice(row.index);
        // A repeated index is held by the earlier row, so this addition concerns rows refused for
        // their name, whose index may now stand empty. The closing bracket is added afterwards to
        // fit both forms.
        if (was && !(source ? model.Sources() : model.Destinations()).GetDevice(row.index))
            text += Format("; %s, which stood at index %d, is gone", conftext::ShownName(was->name8).c_str(), row.index);
        rows.push_back(text + ")");
    }
    return Format(kRefusedRows, path.c_str(), ListInWords(rows).c_str());
}

// Queues a deletion for each old device whose name is gone and applies them to the panels.
// Matching is by name, so a renamed device counts as deleted, while one that only moved to another
// index does not.
void DatatekImport::ReplayRemovedDevices(const CSrcDestDeviceList& oldSources,
                                         const CSrcDestDeviceList& oldDestinations, ControllerModel& model)
{
    constexpr int kQueue = CEditMessageQueues::kDeletionQueue;
    // Deletions another editor queued for its own replay wait for it.
    std::vector<edit_message> waiting;
    for (int position = 0, count = store_.GetEditMessageCount(kQueue); position < count; ++position)
        if (edit_message message; store_.GetEditMessage(kQueue, position, message) == 1)
            waiting.push_back(message);
    // The queue must hold nothing but this import's deletions when it is applied, as the apply
    // call takes no selection. The messages set aside are queued again at the end, in their old
    // order.
    store_.ClearEditMessages(kQueue);
    bool removed = false;
    const struct {
        int32_t kind;
        const CSrcDestDeviceList& before;
        const CSrcDestDeviceList& after;
    } sides[] = {{CEditMessageQueues::kSourceDeleted, oldSources, model.Sources()},
                 {CEditMessageQueues::kDestinationDeleted, oldDestinations, model.Destinations()}};
    for (const auto& side : sides)
        for (const CSrcDestDeviceDef* device : WithoutNamesake(side.before, side.after)) {
            edit_message message;
            message.kind = side.kind;
            message.name = device->name8;
            store_.QueueEditMessage(kQueue, message);
            removed = true;
        }
    // As the lists' OK replays what they deleted.
    if (removed) {
        store_.ApplyEditMessagesToPanels();
        store_.ClearEditMessages(kQueue);
    }
    for (const edit_message& message : waiting)
        store_.QueueEditMessage(kQueue, message);
}

// Returns 1 once the new configuration is stored, even if some rows were refused or dropped or the
// log could not be written. It returns 0 when the user cancels or a step before that fails. The
// work is done on a temporary model, so an early return discards it.
int DatatekImport::ImportDatatekConfigFile()
{
    events_.clear();
    refused_.clear();
    // An empty factory would throw when called, so it is tested first. No factory, no model and no
    // controller all end in the same message.
    std::unique_ptr<ControllerModel> model = models_ ? models_() : nullptr;
    const std::string controller = model ? model->FindControllerName() : std::string();
    if (controller.empty()) {
        ShowMessage("A Datatek configuration can only be added to a document that has a QX-7 defined");
        return 0;
    }
    FileDialogRequest request;
    request.caption = "Import Datatek Source and Destination Device Lists";
    request.filter = "Datatek Config. Files(*.cfg) (*.cfg)";
    const std::optional<std::string> path = AskFileName(request);
    if (!path)
        return 0;
    if (!IsTextFile(*path) || !HoldsDestinationPart(*path)) {
        ShowMessage(Format("%s is not a Datatek configuration file: nothing was imported.", path->c_str()));
        return 0;
    }

    WaitCursor wait;
    // Storing a model that did not load would wipe the controller's configuration.
    if (!model->LoadFromDataStore(ControllerModel::kLoadStored, controller)) {
        ShowMessage(Format("The configuration of %s could not be read: nothing was imported.", controller.c_str()));
        return 0;
    }
    // These must be copies, not references: reading the file empties and refills the model's
    // catalogues in place, and the replay, the log and the refusal message all need the earlier
    // state.
    const CSrcDestDeviceList oldSources = model->Sources();
    const CSrcDestDeviceList oldDestinations = model->Destinations();
    if (!ParseDatatekFile(*path, *model)) {
        ShowMessage(Format("Datatek file %s could not be opened: nothing was imported.", path->c_str()));
        return 0;
    }
    // Takes and custom status stay with their index (the controller switches by index); those
    // of an index the file no longer lists go, and are named.
    const std::vector<std::string> dropped = model->DropRowsOfMissingDevices();
    if (!model->SaveToDataStore(controller)) {
        ShowMessage(Format("The configuration of %s could not be stored: nothing was imported.", controller.c_str()));
        return 0;
    }
    // Runs only after the store succeeded. Replaying earlier would take devices off the panels for
    // an import that might still fail.
    ReplayRemovedDevices(oldSources, oldDestinations, *model);
    WriteDatatekLog(oldSources, oldDestinations, *model, *path);
    ShowMessage("Datatek File Imported");
    if (!refused_.empty())
        ShowMessage(RefusedRowsMessage(*path, oldSources, oldDestinations, *model));
    if (!dropped.empty())
        ShowMessage(ConfigFileImport::DroppedRowsMessage(*path, dropped));
    return 1;
}

}  // namespace velk
