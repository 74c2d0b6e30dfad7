#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include <QRect>

#include "panels/framework/RlpEditor.h"
#include "panels/mkp_common/MkpClassTable.h"

// What every MKP panel editor shares, whatever its panel: how its panel file is read (the
// section dispatcher with the flash-version, logical-to-physical and misc readers, and the
// device-row readers of its class) and how its flash-version section is written, and what
// OK, Program and leaving the tab do with a panel whose stored copy could not be read.
// A family derives from it, builds its default panel in InitDefaultButtons, names and reads
// its own sections, and writes its file in its own section order.
//
// Reading (ParseSections): the family resets what the file fills (ResetBeforeRead), the
// customer name is emptied and the file format becomes "00.05" (so a file without a
// FILE_FORMAT line is written back with 00.05, one with a value keeps it); then every header
// is taken in turn: a section the family reads wherever it stands is read,
// "[CONFIG_DEFINITION_DATA_START]" opens the definitions, a known section is
// read (one that occurs twice is read twice), "[END_CONFIG_FILE]" ends the reading, any other
// header is passed over. A known section or the end marker before the start mark gives the
// panel nothing: the reading stops there. Sections read before the end stay applied, also
// when the text ends without an end marker.
//
// A copy whose text gives the panel nothing counts, like a copy that is missing or that the
// store cannot read, as not read: the load fails, the default panel stays on screen, and
// nothing stores that panel over the copy unasked. A send run and a deletion replay skip the
// device (it is reported), leaving the tab keeps no edit copy of it, and OK and Program ask
// first, so that the user can still repair a damaged panel.
//
// Writing the flash-version section: SYSTEM_NAME is the device name, or with the model
// column "device name.model"; ZLNK_NODE_ID is the device's node-id byte in the device list
// ("%d"), or the node number the roll call gives ("%03d") when the device answers with the
// listed model and type; FILE_DATE is today (the context's clock).
//
// Like the base, it touches no file: one editor object is used by one thread at a time.
class CMkpPanelEditor : public CRlpEditor {
public:
    static constexpr const char* kFileFormat = "00.05";
    // Ours: the user's own OK or Program over a copy the load could not read.
    static constexpr const char* kStoreOverUnreadQuestion =
        "The stored configuration of %s could not be read. Store this panel over it?";
    // Ours: leaving the tab of such a panel.
    static constexpr const char* kNoEditCopyMessage =
        "The stored configuration of %s could not be read, so this panel is not kept when its tab is left. "
        "Use OK or Program to store it over the stored configuration.";
    // Ours, to the program log: a copy whose text gives the panel nothing.
    static constexpr const char* kNoDefinitionsLog =
        "%s: the stored configuration gives no panel definitions before its end; it was not read";

    // model: a model of the model table whose editor class is an MKP class of MkpClassRows.
    CMkpPanelEditor(std::string_view model, PanelEditorContext context);

    const MkpClassRow& GetClassRow() const { return *class_; }

    // The dispatcher over a panel file's text: 1 when the text gave the definitions (or held
    // no known section at all), 0 when a known section or the end marker came before the start
    // mark (nothing of the text is then applied).
    int ParseSections(std::string_view text);
    // Customer name empty, file format "00.05".
    void ResetFileFormat();
    // True while the panel shown did not come from the device's stored copy because that copy
    // could not be read (the last load failed), until the panel is stored under the device's
    // name.
    bool IsStoredCopyUnread() const { return storedCopyUnread_; }

    void WriteMkpFlashVersionSection(CPanelFileWriter& out, const std::string& deviceName);
    // The class's device-row readers (ReadMkpDeviceRows with the class's rules and the side's
    // catalogue of the controller model).
    int ReadSourceRows(CPanelFileReader& in, std::vector<std::string>& names) const;
    int ReadOutputRows(CPanelFileReader& in, std::vector<std::string>& names) const;

    // The tab is left: the edit copy, unless the panel's stored copy could not be read (then
    // the user is told and nothing is stored).
    void StoreEditCopy() override;
    // The base's OK and Program, under the loaded device's name; over a copy that could not be
    // read only once the user agrees (No: 0 from OK, the tab stays; nothing programmed).
    int OnOK(int argument = 0) override;
    void OnProgram() override;

protected:
    // The point is on the standard strip's default-destination box (false without a strip).
    bool InStripDestinationBox(QPoint point) const;

    // --- what each MKP family implements ---

    // The family's default panel: its keys added to the reset key list and its own state set
    // back for a load (the file format is reset already).
    virtual void InitDefaultButtons() = 0;
    // What the family's sections fill, set back before a text is read.
    virtual void ResetBeforeRead() {}
    // The family's own sections (beyond flash version, logical to physical and the class's
    // misc section) and their readers; each reader starts after its header and stops at the
    // next "[".
    virtual bool IsMkpSection(std::string_view header) const = 0;
    virtual void ReadMkpSection(std::string_view header, CPanelFileReader& in) = 0;
    // What the family completes after a reading (grids from row lists...).
    virtual void CompleteRead() {}
    // A section the family reads wherever it stands, also before the start mark (the template
    // panels' template assignment): true when the header was its and has been read.
    virtual bool ReadFreeStandingSection(std::string_view header, CPanelFileReader& in) { return false; }
    // What the family does once a stored copy (or edit copy) has been read into the panel: not
    // after a copy that could not be read or gave nothing, and not after ParseSections alone.
    virtual void AfterRead() {}

    // Repaints an area of the view; nothing without a view window.
    void RepaintArea(const QRect& area) const;
    // Today, by the context's clock.
    std::tm LocalTime() const;

    void AddDefaultButtons() final;
    bool IsKnownSection(std::string_view header) const final;
    void ReadKnownSection(std::string_view header, CPanelFileReader& in) final;
    bool ParseStoredText(std::string_view text) final;

private:
    // True when the panel may be stored under the device's name: its copy was read, or the
    // user agrees to store over the copy that was not.
    bool ConfirmStoreOverUnreadCopy();

    const MkpClassRow* class_;
    bool storedCopyUnread_ = false;
};
