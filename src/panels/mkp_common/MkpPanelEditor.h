#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include <QRect>

#include "panels/framework/PanelKeys.h"
#include "panels/framework/RlpEditor.h"
#include "panels/mkp_common/MkpFileRules.h"

// What every MKP panel editor shares, whatever its panel: how its panel file is read (the
// section dispatcher with the flash-version, logical-to-physical and misc readers, and the
// device-row readers by its family row's rules) and how its flash-version section is written.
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
// A load reads a copy only when it is a panel file of the model (the base's rule for every
// family, CRlpEditor::FindStoredCopyFault), so the dispatcher always meets the start mark
// before the definitions there.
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
    // The bit of the selected-key word that means the upper half of its key.
    static constexpr int kUpperHalf = kHalfBit;

    // model: a panel model of the model table.
    CMkpPanelEditor(std::string_view model, PanelEditorContext context);

    // How the panel's family reads its device rows and misc section: the file column of the
    // model's family row.
    virtual const MkpFileRules& FileRules() const = 0;

    // The dispatcher over a panel file's text: 1 when the text gave the definitions (or held
    // no known section at all), 0 when a known section or the end marker came before the start
    // mark (nothing of the text is then applied).
    int ParseSections(std::string_view text);
    // Customer name empty, file format "00.05".
    void ResetFileFormat();

    // The fields the flash-version section is written with (the node id kept in the header as
    // above), for a family writer that writes the whole file from plain data.
    panelfile::FlashVersionFields MkpFlashFields(const std::string& deviceName);
    // The device-row readers (ReadMkpDeviceRows with the family row's rules and the side's
    // catalogue of the controller model).
    int ReadSourceRows(CPanelFileReader& in, std::vector<std::string>& names) const;
    int ReadOutputRows(CPanelFileReader& in, std::vector<std::string>& names) const;

protected:
    // The point is on the standard strip's default-destination box (false without a strip).
    bool InStripDestinationBox(QPoint point) const;

    // --- what each MKP family implements ---

    // The family's default panel: its keys added to the reset key list and its own state set
    // back for a load (the file format is reset already).
    virtual void InitDefaultButtons() = 0;
    // What the family's sections fill, set back before a text is read.
    virtual void ResetBeforeRead() {}
    // The family's own sections (beyond flash version, logical to physical and the family row's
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

    // Asks the view to repaint an area; nothing without a view.
    void RepaintArea(const QRect& area) const { RepaintInView(area); }
    // Today, by the context's clock.
    std::tm LocalTime() const;

    void AddDefaultButtons() final;
    bool IsKnownSection(std::string_view header) const final;
    void ReadKnownSection(std::string_view header, CPanelFileReader& in) final;
    bool ParseStoredText(std::string_view text) final;
};
