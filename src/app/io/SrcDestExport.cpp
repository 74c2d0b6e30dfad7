/*
 * Writes the controller's sources and destinations to the export folder, as a list file in
 * bracketed sections or as a CSV table. An export first makes sure of the folder, then loads a
 * temporary model, builds the whole text in memory and writes the file last, so a model that
 * cannot be had leaves the previous file alone. The list also carries a revision number, which is
 * taken from the previous file and must therefore be read before that file is overwritten. Both
 * formats share the header data, the device columns and the status cells.
 */
#include "app/io/SrcDestExport.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <system_error>

#include "app/TextFields.h"
#include "app/VelkApp.h"
#include "app/document/DocPaths.h"
#include "app/document/DatedBackups.h"
#include "app/io/CatalogueWalk.h"
#include "model/ConfNameFormatter.h"
#include "model/ConfParse.h"
#include "platform/Format.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "store/TsxDataStore.h"

namespace velk {

namespace {

namespace fs = std::filesystem;

const std::string kBanner(66, '#');
constexpr const char* kBlankListMessage = "You can not Export a blank Src/Dest List. Export failed.";
constexpr const char* kFolderMessage = "Could not create Export directory %s.  Check Permissions";

constexpr const char* kTableHeaders =
    "#                                                 L1   L2   L3   L4   L5   L6   L7   L8   L9   L10  L11  L12  L13  L14  L15  L16\n"
    "# INDEX    NAME       SHORT     GRPID    GRPID4   SRC  SRC  SRC  SRC  SRC  SRC  SRC  SRC  SRC  SRC  SRC  SRC  SRC  SRC  SRC  SRC\n"
    "# -----  ---------    ------    -----    ------   ---  ---  ---  ---  ---  ---  ---  ---  ---  ---  ---  ---  ---  ---  ---  ---\n";
constexpr const char* kExtensionHeaders =
    "# INDEX                             ALIAS                                                      DESCRIPTION\n"
    "# ------  --------------------------------------------------------      -----------------------------------------------------\n";

// Pads with zeros on the left and never cuts: 7 gives "0007", 12345 stays "12345".
std::string FourDigits(int index)
{
    std::string digits = Format("%d", index);
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), '0');
    return digits;
}

void Line(std::string& out, const std::string& text)
{
    out += text;
    out += '\n';
}

// The first three columns of a device row, the same in both files except for the quoting. The
// widths are minimums, so a longer text pushes the rest of the row to the right instead of being
// cut.
std::string DeviceHead(const CSrcDestDeviceDef& device, bool quoted)
{
    const std::string name8 = quoted ? Quoted(device.name8) : device.name8;
    const std::string name4 = quoted ? Quoted(device.name4) : device.name4;
    return Format("%3s ,   %8s ,  %4s", FourDigits(device.deviceIndex).c_str(), name8.c_str(), name4.c_str());
}

// The place of a level in the per-level arrays (custom status names and flags, physical
// numbers), which hold level n at n-1; -1 for a level number outside 1 to 16.
int LevelSlot(const ControllerModel::Level& level)
{
    return level.levelNumber >= 1 && level.levelNumber <= ControllerModel::kLevels ? level.levelNumber - 1 : -1;
}

// The custom status cells of a source entry: one name pair per level row, each that level's.
std::string SourceStatusCells(const ControllerModel::CustomStatus& entry,
                              const std::vector<ControllerModel::Level>& levels, bool quoted)
{
    std::string cells;
    for (size_t row = 0; row < levels.size(); ++row) {
        const int slot = LevelSlot(levels[row]);
        // A name counts only while its level's flag is 1. Otherwise the pair is written with empty
        // names, which keeps the pairs after it under their own level's title.
        const bool set = slot >= 0 && entry.levelFlags[slot] == 1;
        const std::string name8 = set ? entry.names8[slot] : std::string();
        const std::string name4 = set ? entry.names4[slot] : std::string();
        cells += "  ";
        cells += quoted ? Quoted(name8) : name8;
        cells += " , ";
        cells += quoted ? Quoted(name4) : name4;
        // The test is against the full 16 levels, not the number of rows: with 3 level rows the
        // third pair still ends in a comma, and only a sixteenth pair ends in blanks.
        cells += row + 1 < ControllerModel::kLevels ? " , " : "  ";
    }
    return cells;
}

// Month, day and year. A tm counts months from 0 and years from 1900, so a tm_mon of 0 is month 1
// and a tm_year of 124 is printed as 2024.
std::string DateText(const std::tm& date)
{
    return DatedBackups::FormatTwoDigits(date.tm_mon + 1) + "/" + DatedBackups::FormatTwoDigits(date.tm_mday) + "/" +
           Format("%d", date.tm_year + 1900);
}

// The rows of the level table, at most 16.
std::vector<ControllerModel::Level> LevelRows(const ControllerModel& model)
{
    std::vector<ControllerModel::Level> levels;
    for (int position = 0; position < model.GetLevelCount() && position < ControllerModel::kLevels; ++position) {
        ControllerModel::Level level;
        model.GetLevelAt(position, level);
        levels.push_back(level);
    }
    return levels;
}

}  // namespace

// What LoadController gathers about the controller and the data store for the head of either file.
struct SrcDestExport::Header {
    std::string name;
    std::string address;
    int port = 0;
    std::string root;
    std::string date;
};

// An empty factory is accepted here: both writers test it before the call and return 0.
SrcDestExport::SrcDestExport(CVelkApp& app, CTsxDataStore& store, ControllerModelFactory models)
    : app_(app), store_(store), models_(std::move(models)), clock_(&LocalNow)
{
}

// The path depends only on the export setting and the data store's root, so the next export of the
// same store overwrites this file and finds its revision here.
std::string SrcDestExport::ListPath() const
{
    return JoinPath(app_.Settings.ExportDirectory,
                    DatedBackups::FolderName(store_.GetRootDirectory()) + "_VelkExport.txt");
}

std::string SrcDestExport::CsvPath() const
{
    return JoinPath(app_.Settings.ExportDirectory,
                    DatedBackups::FolderName(store_.GetRootDirectory()) + "_VelkCSVExport.csv");
}

// Fills the model and the header together, and has to run before the catalogues, levels or groups
// are read. It returns false when the model finds no controller name; the header then has nothing
// else set.
bool SrcDestExport::LoadController(ControllerModel& model, Header& header)
{
    header.name = model.FindControllerName();
    if (header.name.empty())
        return false;
    model.LoadByName(header.name);
    store_.IsDeviceActive(header.name);
    store_.GetDeviceAddress(header.name, header.address);
    header.port = store_.GetDevicePort(header.name);
    header.root = store_.GetRootDirectory();
    header.date = DateText(clock_());
    return true;
}

// Appends the whole list to out and returns 1. Without a factory, a model or a controller name it
// returns 0 and leaves out as it was, since the text is collected in a local string and handed
// over at the end.
int SrcDestExport::WriteSrcDestList(std::string& out, int revision)
{
    std::unique_ptr<ControllerModel> model = models_ ? models_() : nullptr;
    Header header;
    if (!model || !LoadController(*model, header))
        return 0;

    std::string text;
    Line(text, kBanner);
    for (const char* line : {"", "# Export Src/Dest List Settings", ""})
        Line(text, line);
    Line(text, Format("# VELK %s", kVelkVersionText));
    Line(text, "");

    for (const char* line : {"[DATASTORE]", "", "# DATASTORE DIRECTORY",
                             "# -------------------------------------------------------------------------"})
        Line(text, line);
    Line(text, Format("  %6s,", header.root.c_str()));
    Line(text, "");

    for (const char* line : {"[QX_7]", "", "#  QX_7 Name       IP_ADDRESS    PORT", "# -----------     ------------  ------"})
        Line(text, line);
    Line(text, Format(" %6s,    %4s,     %2d", header.name.c_str(), header.address.c_str(), header.port));
    Line(text, "");

    for (const char* line : {"[DATE]", "", "# CREATION DATE", "# --------------"})
        Line(text, line);
    Line(text, Format(" %6s,", header.date.c_str()));
    Line(text, "");

    // The next export reads this section back: NextExportRevision looks for the exact header, and
    // ReadExportRevision passes over the "#" lines and takes the number from the row. A change to
    // the layout here has to keep both working.
    for (const char* line : {"[REVISION]", "", "# Revision", "# --------"})
        Line(text, line);
    Line(text, Format(" %3d", revision));
    Line(text, "");

    for (const char* line : {"[FORMAT]", "", "# File Format", "# Version", "# -------"})
        Line(text, line);
    Line(text, Format(" %3s", "1.0"));
    Line(text, "");

    Line(text, kBanner);
    for (const char* line : {"# Level Table Definition", "[LEVEL_TABLE]", "# ", "# ",
                             "#LEVEL        DEVICE LEVEL  LEVEL  DISC.",
                             "#INDEX            NAME       ATTR  INPUT ROUTER FOLLOW",
                             "#-----            ----       ----  ---- ------ ------"})
        Line(text, line);
    // Every row of the level table is written here, while the custom status columns further down
    // stop at 16 levels.
    for (int position = 0; position < model->GetLevelCount(); ++position)
        Line(text, model->LevelRowText(position));
    text += "\n\n";

    const struct {
        const char* title;
        const char* header;
        const char* columns;
    } groupTables[] = {
        {"# Group names list Table Definition", "[GROUP_NAMES_TABLE]", "#INDEX           NAME          NUMBER"},
        {nullptr, "[GROUP_NAMES4_TABLE]", "#INDEX           NAME          NUMBER4"},
    };
    for (int table = 0; table < 2; ++table) {
        Line(text, kBanner);
        // The second table has no title of its own, and its banner is followed directly by the
        // section header.
        if (groupTables[table].title)
            Line(text, groupTables[table].title);
        Line(text, groupTables[table].header);
        Line(text, groupTables[table].columns);
        Line(text, "#-----      ---------------    ------");
        for (const ControllerModel::Group& group : model->GetGroups(table))
            Line(text, Format("%3d, %6s, %6d", group.index, Quoted(group.name).c_str(), group.extensionSize));
        text += "\n\n";
    }

    // The pointers lead into the model, which has to stay alive until the last table is written.
    // Index 0 is the sources and 1 the destinations, as kind is used below.
    CSrcDestDeviceList* catalogues[] = {&model->Sources(), &model->Destinations()};
    for (int kind = 0; kind < 2; ++kind) {
        Line(text, kBanner);
        Line(text, kind == 0 ? "[PHYS_SRC_TABLE]" : "[PHYS_DST_TABLE]");
        text += kTableHeaders;
        ForEachDevice(*catalogues[kind], [&](const CSrcDestDeviceDef& device) {
            text += DeviceHead(device, true);
            text += Format("   , %2d,    %2d", device.group, device.group4);
            // The list tells only whether a level has a physical number: levels starting 5, -1
            // give "T" and then "F". The numbers themselves go into the CSV file. The columns
            // follow the array, so the first is level 1 whatever the level table holds.
            for (int32_t number : device.levels)
                text += Format(", %3s", number != -1 ? "T" : "F");
            text += '\n';
        });
        text += "\n\n";
    }

    for (int kind = 0; kind < 2; ++kind) {
        Line(text, kBanner);
        Line(text, kind == 0 ? "# Extended Source Name Table" : "# Extended Destination Name Table");
        Line(text, kind == 0 ? "[SRC_NAME_EXTENSION]" : "[DST_NAME_EXTENSION]");
        Line(text, "#" + std::string(52, ' '));
        text += kExtensionHeaders;
        ForEachDevice(*catalogues[kind], [&](const CSrcDestDeviceDef& device) {
            // Only devices with an alias or a description get a row, so rows cannot be matched to
            // the physical tables by position. The device index links them, written here without
            // padding: device 7 is "7" here and "0007" there.
            if (device.alias.empty() && device.description.empty())
                return;
            Line(text, Format("   %d ,  %8s ,    %4s", device.deviceIndex, Quoted(device.alias).c_str(),
                              Quoted(device.description).c_str()));
        });
        text += "\n\n";
    }

    // The same level rows make the headings and, through SourceStatusCells, the cells, so each
    // entry has as many name pairs as there are titles.
    const std::vector<ControllerModel::Level> levels = LevelRows(*model);
    Line(text, kBanner);
    Line(text, "# Sources Custom Status");
    Line(text, "[SRC_CUSTOM_STATUS]");
    std::string names = "#" + std::string(23, ' ');
    std::string titles = "# INDEX  DEV_INDEX   ";
    std::string dashes = "# -----  ----------  ";
    for (const ControllerModel::Level& level : levels) {
        names += " " + level.name + std::string(14, ' ');
        titles += " 8 CHAR, 4 CHAR       ";
        dashes += " ------- -------      ";
    }
    Line(text, names);
    Line(text, titles);
    Line(text, dashes);
    for (const ControllerModel::CustomStatus& entry : model->GetCustomStatus(0)) {
        if (entry.rowIndex == -1)
            continue;
        Line(text, Format("  %4d, %4d,       %3s", entry.rowIndex, entry.deviceIndex,
                          SourceStatusCells(entry, levels, true).c_str()));
    }
    text += "\n\n";

    Line(text, kBanner);
    for (const char* line : {"# Destinations Custom Status", "[DST_CUSTOM_STATUS]", "#                        Level    ",
                             "# INDEX  DEV_INDEX    8 CHAR, 4 CHAR  ", "# -----  ----------   ------- -------  "})
        Line(text, line);
    for (const ControllerModel::CustomStatus& entry : model->GetCustomStatus(1)) {
        if (entry.rowIndex == -1)
            continue;
        // A destination entry has one name pair for all levels, read from the first slot, and no
        // level flag is tested.
        const std::string cells = std::string(7, ' ') + Quoted(entry.names8[0]) + " , " + Quoted(entry.names4[0]);
        Line(text, Format("  %4d, %4d, %3s", entry.rowIndex, entry.deviceIndex, cells.c_str()));
    }
    text += "\n\n";

    out += text;
    return 1;
}

// Works like WriteSrcDestList, with out changed only on success. The CSV has no revision, groups
// or aliases, leaves names unquoted and gives the physical numbers where the list has T and F.
int SrcDestExport::WriteSrcDestCsv(std::string& out)
{
    std::unique_ptr<ControllerModel> model = models_ ? models_() : nullptr;
    Header header;
    if (!model || !LoadController(*model, header))
        return 0;
    const std::vector<ControllerModel::Level> levels = LevelRows(*model);

    std::string text;
    Line(text, Format(" %6s", header.date.c_str()));
    Line(text, "");
    Line(text, Format("VELK, %s", kVelkVersionText));
    Line(text, Format("QX_7 Name, %6s", header.name.c_str()));
    Line(text, Format("IP_ADDRESS, %4s", header.address.c_str()));
    Line(text, Format("PORT, %2s", Format("%d", header.port).c_str()));
    Line(text, Format("DATASTORE DIRECTORY, %s", header.root.c_str()));

    CSrcDestDeviceList* catalogues[] = {&model->Sources(), &model->Destinations()};
    for (int kind = 0; kind < 2; ++kind) {
        Line(text, "");
        Line(text, kind == 0 ? "PHYSICAL SOURCE TABLE" : "PHYSICAL DESTINATION TABLE");
        Line(text, "");
        // A column per level row, titled and filled by the level's number.
        std::string columns = " INDEX,    NAME,    SHORT,";
        // Source columns are titled with the level's name, destination columns with its number:
        // level 3 becomes "L3 SRC" and is filled from levels[2].
        for (const ControllerModel::Level& level : levels)
            columns += kind == 0 ? Format("  %s,", level.name.c_str()) : Format("  L%d SRC,", level.levelNumber);
        columns += kind == 0 ? "  DESCRIPTION " : "    DESCRIPTION ";
        Line(text, columns);
        Line(text, "");
        ForEachDevice(*catalogues[kind], [&](const CSrcDestDeviceDef& device) {
            text += DeviceHead(device, false);
            for (const ControllerModel::Level& level : levels) {
                const int slot = LevelSlot(level);
                // A level number outside 1 to 16 has no slot and prints -1, so the row keeps as
                // many columns as the title line.
                text += Format(", %3d", slot >= 0 ? device.levels[static_cast<size_t>(slot)] : -1);
            }
            Line(text, Format(",    %s", device.description.c_str()));
        });
        text += "\n\n";
    }

    Line(text, "");
    Line(text, "SOURCES CUSTOM STATUS,");
    Line(text, "");
    // The two commas leave the cells above INDEX and DEV_INDEX empty. Each level name is followed
    // by two commas as well, because it stands over two columns, the 8 and the 4 character name.
    std::string names = ",,";
    std::string titles = " INDEX,  DEV_INDEX,   ";
    for (const ControllerModel::Level& level : levels) {
        names += level.name + ",,";
        titles += "8 CHAR, 4 CHAR,";
    }
    Line(text, names);
    Line(text, titles);
    for (const ControllerModel::CustomStatus& entry : model->GetCustomStatus(0)) {
        if (entry.rowIndex == -1)
            continue;
        Line(text, Format("  %4d, %4d,       %3s", entry.rowIndex, entry.deviceIndex,
                          SourceStatusCells(entry, levels, false).c_str()));
    }
    text += "\n\n";

    for (const char* line : {"DESTINATIONS CUSTOM STATUS,", ",,Level,", "INDEX,  DEV_INDEX,    8 CHAR, 4 CHAR,  "})
        Line(text, line);
    for (const ControllerModel::CustomStatus& entry : model->GetCustomStatus(1)) {
        if (entry.rowIndex == -1)
            continue;
        const std::string cells = "  " + entry.names8[0] + " , " + entry.names4[0];
        Line(text, Format("  %4d, %4d, %3s", entry.rowIndex, entry.deviceIndex, cells.c_str()));
    }
    text += "\n\n";

    out += text;
    return 1;
}

// Reads the section body after its header up to the next "[" or the end of the input. The rows "#
// Revision", "# --------" and "   3" give 3. Without any field the result is 1, a field without a
// number counts as 0, and a later field replaces an earlier one. A stated 2147483647 comes back as
// 2147483646, so that the caller can add one.
int SrcDestExport::ReadExportRevision(FILE* file)
{
    CConfParse parse;
    long long value = 1;
    for (;;) {
        const int c = std::getc(file);
        if (c == EOF || c == 0xFF) {
            // The byte 0xFF ends the input like a real end of file; put back, it stops any later
            // read at the same place.
            if (c == 0xFF)
                std::ungetc(c, file);
            break;
        }
        if (c == '\n' || c == '\r')
            continue;
        if (c == '#') {
            if (parse.SkipLine(file) == 2)
                break;
            continue;
        }
        if (c == '[') {
            std::ungetc(c, file);
            break;
        }
        // This character is already the first of a field, so ReadField must get it back or a
        // revision of 12 at the line's start would be read as 2.
        std::ungetc(c, file);
        std::string field;
        int result;
        do {
            field.clear();
            result = parse.ReadField(file, field);
            if (result == 1) {
                CConfNameFormatter::Trim(field, 2);
                value = std::strtoll(field.c_str(), nullptr, 10);
            }
        } while (result == 1);
        // A 2 from either call ends the reading; any other result goes on with the next line.
        if (result == 2 || parse.SkipLine(file) == 2)
            break;
    }
    // The next export adds one: keep that within range whatever the file says.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX - 1));
}

// Gives the number for the export about to be written: 1 when the file cannot be opened or has no
// [REVISION] section, else one more than the first such section states, so 3 becomes 4. It has to
// run before the file is overwritten.
int SrcDestExport::NextExportRevision(const fs::path& path)
{
    FILE* file = OpenTextFile(path, "r");
    if (!file)
        return 1;
    CConfParse parse;
    int revision = 1;
    for (;;) {
        std::string section;
        if (parse.ReadSection(file, section) != 1)
            break;
        if (section == "[REVISION]") {
            revision = ReadExportRevision(file) + 1;
            break;
        }
    }
    std::fclose(file);
    return revision;
}

bool SrcDestExport::CreateExportFolder()
{
    std::error_code error;
    const fs::path folder = LocalPath(app_.Settings.ExportDirectory);
    // For a folder that exists already, create_directory returns false without an error, and
    // is_directory then confirms it. Only the last part of the path is created: a missing parent
    // is an error and leads to the message.
    if (fs::create_directory(folder, error) || (!error && fs::is_directory(folder, error)))
        return true;
    ShowMessage(Format(kFolderMessage, app_.Settings.ExportDirectory.c_str()));
    return false;
}

// Ends an export with exactly one message: refused, failed to write, or done. The refusal goes by
// written and not by an empty text, because the list export adds its end marker even when no list
// was built.
void SrcDestExport::WriteExport(const std::string& path, const std::string& kind, const std::string& text, int written)
{
    // A refused export leaves the previous file as it was, so its revision goes on.
    if (!written) {
        ShowMessage(kBlankListMessage);
        return;
    }
    if (!WriteTextFile(LocalPath(path), text)) {
        ShowMessage(Format("Export Src/Dest %s failed in: %s", kind.c_str(), path.c_str()));
        return;
    }
    // A plain OK box would carry the warning icon: a success says so with the information icon.
    ShowMessage(Format("Export Src/Dest %s completed succesfully in: %s", kind.c_str(), path.c_str()),
                MB_OK | MB_ICONINFORMATION);
}

// The row selects the export event that asks for the list, and it must be active in the settings.
// A row outside the table does nothing, and an inactive one is silent too, except the manual one,
// which gets a message.
void SrcDestExport::ExportSrcDestList(int row)
{
    if (row < 0 || row >= static_cast<int>(CSettingsValues::kExportEventCount))
        return;
    if (!app_.Settings.ExportEvents[row].IsActive()) {
        if (row == kManual)
            ShowMessage("You can't Export Src/Dest List Manually. You have selected Automatic Export Option. "
                        "Export failed.");
        return;
    }
    if (!CreateExportFolder())
        return;
    const std::string path = ListPath();
    // The old file is still in place here. A refused export never overwrites it, so the next
    // attempt gets the same revision again.
    const int revision = NextExportRevision(LocalPath(path));
    std::string text;
    const int written = WriteSrcDestList(text, revision);
    text += "\n[END_INI]\n\n\n";
    WriteExport(path, "List File", text, written);
}

// Runs whatever the export events are set to, and replaces the previous CSV file without reading
// it.
void SrcDestExport::ExportSrcDestCsv()
{
    if (!CreateExportFolder())
        return;
    std::string text;
    const int written = WriteSrcDestCsv(text);
    WriteExport(CsvPath(), "CSV File", text, written);
}

}  // namespace velk
