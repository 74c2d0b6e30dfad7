#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/document/SettingsValues.h"

class CConfParse;

namespace velk {

// The program's own preferences, "velk.ini" in the program folder: backup and export
// folders and events, the Datatek exclude list, the view switches, the 4-character name
// check, the mount-point address, the print column size and the tie-line restore; and, only
// where a person put it into the file by hand, the pass code new VDP panels start with. The
// values live in the application object, in the name rules' small-icons setting, in the VDP
// panels' preset and in the document's mount-point address; this class reads and writes them. The settings values (CSettingsValues) are the
// application object's; this class is their only reader from and writer to the file.
//
// The file is read at every new document and written whole after every change of a setting:
// always every section in its fixed order, ended by "[END_INI]", so sections it does not
// know are dropped. "[VDP_PASSCODE_PRESET]" is written (after "[RESTORE_TIELINES]") only when
// the last read found a preset other than "000" in it. Yes/no values are written "YES" or "NO"; only exactly "YES" (blanks
// around it aside) reads as on.
class SettingsFile {
public:
    // values and mountPointAddress must outlive this object.
    SettingsFile(CSettingsValues& values, std::string& mountPointAddress);

    static std::filesystem::path Path();

    // Resets the backup and export defaults and empties the exclude list, then reads the
    // file. 1 when it was read; 0 when it cannot be opened (the defaults stay, no message).
    int LoadSettings();
    // Reads sections until "[END_INI]" or the end of the file; unknown sections are skipped.
    int ParseSettings(FILE* file);
    // Writes the whole file; a file that cannot be written changes nothing and says nothing.
    void SaveSettings();
    void SaveExportSettings() { SaveSettings(); }
    // The file's sections up to "[RESTORE_TIELINES]" and a preset read from the file (without
    // the end marker), memory line ends.
    void WriteSettings(std::string& out) const;
    void WriteDatatekExcludeNames(std::string& out) const;

    // The section readers, each given the file positioned after its header.
    void ReadBackupDirectory(FILE* file);
    void ReadBackupEvents(FILE* file);
    void ReadBackupAllowRename(FILE* file);
    void ReadExportDirectory(FILE* file);
    void ReadExportEvents(FILE* file);
    void ReadDatatekExcludeNames(FILE* file);
    void ReadViewSmallIcons(FILE* file);
    void ReadCheck4Char(FILE* file);
    void ReadMountPointIP(FILE* file);
    void ReadViewDeviceTooltip(FILE* file);
    void ReadPrintColumnSize(FILE* file);
    void ReadEnableAddGroupMsg(FILE* file);
    void ReadRestoreTielines(FILE* file);
    // Three decimal digits; "000" when the file has none.
    void ReadVdpPassCodePreset(FILE* file);

private:
    CSettingsValues& values_;
    std::string& mountPointAddress_;
    // The last read took a preset other than the default from the file: the writes keep it.
    bool passCodePresetRead_ = false;
};

}  // namespace velk
