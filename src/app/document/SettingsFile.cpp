#include "app/document/SettingsFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>
#include <system_error>

#include "app/TextFields.h"
#include "app/document/DocPaths.h"
#include "model/ConfNameFormatter.h"
#include "model/ConfParse.h"
#include "panels/rlp_vdp/VdpPassCode.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"

namespace velk {

namespace {

constexpr int kMinColumnSize = 10;
constexpr int kMaxColumnSize = 32;

const std::string kHashLine(66, '#');
const std::string kExcludeHashLine(131, '#');
constexpr const char* kFolderDashes = "# ----------------------------";
constexpr const char* kEventsHeader = "#      EVENTS         ACTIVE\n# ----------------   --------\n";
constexpr const char* kSwitchDashes = "# -----------\n";

// Field results of the configuration reader.
constexpr int kSettingFieldRead = 1;
constexpr int kSettingsEndOfInput = 2;
constexpr int kEmptyAtLineEnd = 3;

const char* YesNo(bool on)
{
    return on ? "YES" : "NO";
}

// A value read ends at a NUL byte, as it does when it is written (the rows are printf
// formats), so what is read is what would be written back.
std::string CutAtNul(std::string text)
{
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

std::string Trimmed(std::string text)
{
    text = CutAtNul(std::move(text));
    CConfNameFormatter::Trim(text, 2);
    return text;
}

// Moves to the start of the section's next row: skips line ends and comment lines. false when
// the section ends (a "[" at the start of a line, left to be read as the next header) or the
// input does.
bool NextRow(CConfParse& parse, FILE* file)
{
    for (;;) {
        const int c = std::getc(file);
        if (c == EOF)
            return false;
        if (c == 0xFF || c == '[') {
            std::ungetc(c, file);
            return false;
        }
        if (c == '\r' || c == '\n')
            continue;
        if (c == '#') {
            if (parse.SkipLine(file) != 1)
                return false;
            continue;
        }
        std::ungetc(c, file);
        return true;
    }
}

// The first field of the section's first row, trimmed; nothing when the section has no row.
std::optional<std::string> FirstField(FILE* file)
{
    CConfParse parse;
    if (!NextRow(parse, file))
        return std::nullopt;
    std::string field;
    if (parse.ReadField(file, field) == kSettingsEndOfInput)
        return std::nullopt;
    return Trimmed(field);
}

// Every field of the section in turn; the last one is the folder.
void ReadFolder(FILE* file, std::string& folder)
{
    CConfParse parse;
    while (NextRow(parse, file)) {
        for (;;) {
            std::string field;
            const int result = parse.ReadField(file, field);
            if (result == kSettingFieldRead) {
                folder = Trimmed(field);
                continue;
            }
            if (result == kEmptyAtLineEnd && parse.SkipLine(file) == 1)
                break;
            return;
        }
    }
}

// Rows of two fields. A row whose first field is empty at its line end is skipped; a row whose
// second field meets the end of input is dropped and ends the section.
template <typename Store>
void ReadPairs(FILE* file, Store store)
{
    CConfParse parse;
    while (NextRow(parse, file)) {
        std::string first;
        std::string second;
        const int firstResult = parse.ReadField(file, first);
        if (firstResult == kSettingsEndOfInput)
            return;
        if (firstResult != kEmptyAtLineEnd) {
            if (parse.ReadField(file, second) == kSettingsEndOfInput)
                return;
            store(first, second);
        }
        if (parse.SkipLine(file) != 1)
            return;
    }
}

void ReadEvents(FILE* file, EventSetting* rows, size_t count)
{
    size_t next = 0;
    ReadPairs(file, [&](const std::string& name, const std::string& active) {
        if (next < count)
            rows[next] = {Trimmed(name), Trimmed(active)};
        ++next;
    });
}

// Surrounding blanks and quotes removed, then leading blanks: blanks inside the quotes at the
// end of a name stay.
std::string Unquoted(std::string text)
{
    text = CutAtNul(std::move(text));
    CConfNameFormatter::StripQuotes(text);
    CConfNameFormatter::Trim(text, 1);
    return text;
}

int ColumnSize(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < kMinColumnSize)
        return kMinColumnSize;
    if (value > kMaxColumnSize)
        return kMaxColumnSize;
    return static_cast<int>(value);
}

}  // namespace

void CSettingsValues::SetDefaultBackupSettings()
{
    BackupEvents = {{{"On Select from Menu", "1"}, {"On Open", "0"}, {"On Program", "0"}, {"On Close", "0"}}};
    BackupDirectory.assign(kDefaultRoot).append("Backup");
    PrintDestColumnSize = 10;
}

void CSettingsValues::SetDefaultExportSettings()
{
    ExportEvents = {{{"Manual (On Select from Menu)", "1"},
                     {"Automatic (On Every change in the Src/Dest List)", "0"}}};
    ExportDirectory.assign(kDefaultRoot).append("Export");
}

SettingsFile::SettingsFile(CSettingsValues& values, std::string& mountPointAddress)
    : values_(values), mountPointAddress_(mountPointAddress)
{
}

std::filesystem::path SettingsFile::Path()
{
    return ProgramFolder() / "velk.ini";
}

int SettingsFile::LoadSettings()
{
    values_.SetDefaultBackupSettings();
    values_.SetDefaultExportSettings();
    values_.ClearDatatekExcludeList();
    vdp::ResetPassCodePreset();
    passCodePresetRead_ = false;
    FILE* file = OpenTextFile(Path(), "r");
    if (!file)
        return 0;
    ParseSettings(file);
    std::fclose(file);
    return 1;
}

int SettingsFile::ParseSettings(FILE* file)
{
    using Reader = void (SettingsFile::*)(FILE*);
    static const std::pair<const char*, Reader> kReaders[] = {
        {"[BACKUP_DIRECTORY]", &SettingsFile::ReadBackupDirectory},
        {"[BACKUP_EVENTS]", &SettingsFile::ReadBackupEvents},
        {"[BACKUP_ALLOW_RENAME]", &SettingsFile::ReadBackupAllowRename},
        {"[EXPORT_DIRECTORY]", &SettingsFile::ReadExportDirectory},
        {"[EXPORT_EVENTS]", &SettingsFile::ReadExportEvents},
        {"[DATATEK_EXCLUDE_NAME8]", &SettingsFile::ReadDatatekExcludeNames},
        {"[VIEW_SMALL_ICONS]", &SettingsFile::ReadViewSmallIcons},
        {"[CHECK_4_CHAR]", &SettingsFile::ReadCheck4Char},
        {"[MOUNTPOINT_IP]", &SettingsFile::ReadMountPointIP},
        {"[VIEW_DEVICE_TOOLTIP]", &SettingsFile::ReadViewDeviceTooltip},
        {"[PRINT_DESTINATION_COLUMN_SIZE]", &SettingsFile::ReadPrintColumnSize},
        {"[VIEW_ENABLE_ADDNEWGROUP_MSG]", &SettingsFile::ReadEnableAddGroupMsg},
        {"[RESTORE_TIELINES]", &SettingsFile::ReadRestoreTielines},
        {"[VDP_PASSCODE_PRESET]", &SettingsFile::ReadVdpPassCodePreset},
    };
    values_.SetDefaultBackupSettings();
    CConfParse parse;
    for (;;) {
        std::string header;
        if (parse.ReadSection(file, header) != 1 || header == "[END_INI]")
            break;
        for (const auto& [name, reader] : kReaders) {
            if (header == name) {
                (this->*reader)(file);
                break;
            }
        }
    }
    return 1;
}

void SettingsFile::ReadBackupDirectory(FILE* file)
{
    ReadFolder(file, values_.BackupDirectory);
}

void SettingsFile::ReadExportDirectory(FILE* file)
{
    ReadFolder(file, values_.ExportDirectory);
}

void SettingsFile::ReadBackupEvents(FILE* file)
{
    ReadEvents(file, values_.BackupEvents.data(), values_.BackupEvents.size());
}

void SettingsFile::ReadExportEvents(FILE* file)
{
    ReadEvents(file, values_.ExportEvents.data(), values_.ExportEvents.size());
}

void SettingsFile::ReadDatatekExcludeNames(FILE* file)
{
    values_.DatatekExcludeList.clear();
    ReadPairs(file, [&](const std::string& name, const std::string& replace) {
        values_.DatatekExcludeList.push_back({Unquoted(name), Unquoted(replace)});
    });
}

void SettingsFile::ReadBackupAllowRename(FILE* file)
{
    if (auto value = FirstField(file))
        values_.AllowBackupRename = *value == "YES";
}

void SettingsFile::ReadViewSmallIcons(FILE* file)
{
    if (auto value = FirstField(file))
        CConfNameFormatter::SetSmallIcons(*value == "YES");
}

void SettingsFile::ReadCheck4Char(FILE* file)
{
    if (auto value = FirstField(file))
        values_.Check4CharNames = *value == "YES";
}

void SettingsFile::ReadMountPointIP(FILE* file)
{
    if (auto value = FirstField(file))
        mountPointAddress_ = *value;
}

void SettingsFile::ReadViewDeviceTooltip(FILE* file)
{
    if (auto value = FirstField(file))
        values_.ShowDeviceTooltips = *value == "YES";
}

void SettingsFile::ReadPrintColumnSize(FILE* file)
{
    if (auto value = FirstField(file))
        values_.PrintDestColumnSize = ColumnSize(*value);
}

void SettingsFile::ReadEnableAddGroupMsg(FILE* file)
{
    if (auto value = FirstField(file))
        values_.EnableAddGroupMessage = *value == "YES";
}

void SettingsFile::ReadRestoreTielines(FILE* file)
{
    if (auto value = FirstField(file))
        values_.RestoreTieLines = *value == "YES";
}

void SettingsFile::ReadVdpPassCodePreset(FILE* file)
{
    // Anything but three digits leaves the preset as it was. Only a preset other than the
    // default is written back: the files that earlier versions wrote all carry "000".
    if (auto value = FirstField(file); value && vdp::SetPassCodePreset(*value))
        passCodePresetRead_ = *value != vdp::kDefaultPassCodePreset;
}

void SettingsFile::WriteSettings(std::string& out) const
{
    out += kHashLine + "\n# Backup Settings\n[BACKUP_DIRECTORY]\n#  BACKUP DATASTORE DIRECTORY\n" + kFolderDashes + "\n";
    out += Format(" %6s,\n\n", values_.BackupDirectory.c_str());
    out.append("[BACKUP_EVENTS]\n").append(kEventsHeader);
    for (const auto& row : values_.BackupEvents)
        out += Format("%6s,    %6s\n", row.Name.c_str(), row.Active.c_str());
    out += "\n\n";
    out += Format("[BACKUP_ALLOW_RENAME]\n# ALLOW\n# -----\n%2s\n\n", YesNo(values_.AllowBackupRename == 1));

    out += kHashLine + "\n# Export Settings\n[EXPORT_DIRECTORY]\n#  EXPORT SRC/DEST LIST DIRECTORY\n" + kFolderDashes + "\n";
    out += Format(" %6s,\n\n", values_.ExportDirectory.c_str());
    out.append("[EXPORT_EVENTS]\n").append(kEventsHeader);
    for (const auto& row : values_.ExportEvents)
        out += Format("%6s,    %6s\n", row.Name.c_str(), row.Active.c_str());
    out += "\n\n";

    WriteDatatekExcludeNames(out);

    out += Format("[VIEW_SMALL_ICONS]\n# SMALL ICONS\n%s%2s\n", kSwitchDashes, YesNo(CConfNameFormatter::UseSmallIcons()));
    out += Format("[CHECK_4_CHAR]\n# VALIDATE\n%s%2s\n", kSwitchDashes, YesNo(values_.Check4CharNames == 1));
    out += Format("[MOUNTPOINT_IP]\n%20.20s\n\n", mountPointAddress_.c_str());
    out += Format("[VIEW_DEVICE_TOOLTIP]\n# DEVICE_TOOLTIP\n%s%2s\n", kSwitchDashes,
                  YesNo(values_.ShowDeviceTooltips != 0));
    out += Format("[PRINT_DESTINATION_COLUMN_SIZE]\n# COLUMN_SIZE\n%s%2d\n", kSwitchDashes,
                  values_.PrintDestColumnSize);
    out += Format("[VIEW_ENABLE_ADDNEWGROUP_MSG]\n# ENABLE_MSG\n%s%2s\n", kSwitchDashes,
                  YesNo(values_.EnableAddGroupMessage != 0));
    out += Format("[RESTORE_TIELINES]\n# RESTORE_MSG\n%s%2s\n", kSwitchDashes, YesNo(values_.RestoreTieLines != 0));
    // A preset put into the file by hand goes back into it; the file has no such section else.
    if (passCodePresetRead_)
        out += Format("[VDP_PASSCODE_PRESET]\n# PASSCODE\n%s%s\n", kSwitchDashes, vdp::PassCodePreset().c_str());
}

void SettingsFile::WriteDatatekExcludeNames(std::string& out) const
{
    out += kExcludeHashLine + "\n# Datatek Exclude name Lists\n\n[DATATEK_EXCLUDE_NAME8]\n\n";
    out += "#" + std::string(22, ' ') + "\n#   NAME       REPLACE \n# ---------   ---------\n";
    for (const auto& row : values_.DatatekExcludeList)
        out += Format(" %6s,  %6s\n", Quoted(row.Name).c_str(), Quoted(row.Replace).c_str());
    out += "\n\n";
}

void SettingsFile::SaveSettings()
{
    std::string text;
    WriteSettings(text);
    text += "\n[END_INI]\n\n\n";
    std::error_code ignored;
    std::filesystem::create_directories(ProgramFolder(), ignored);
    // The values in memory stay as changed; unsaved, the next session would not have them (the
    // backup folder and events among them), so the engineer is told.
    std::error_code error;
    if (!WriteTextFile(Path(), text, error))
        ShowMessage("The settings were not saved.\n" + FailureLine(Path(), error), MB_OK | MB_ICONWARNING);
}

}  // namespace velk
