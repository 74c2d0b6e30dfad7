/*
 * Reads a stored panel file as a loop over its section headers, and prepares the values its
 * flash-version section is written with. A reading runs reset, section loop and completion in that
 * order, with the family's hooks supplying what differs between panels. Both directions share the
 * file header kept by the base: reading first resets its customer name and format, and writing
 * updates its node id before copying it.
 */
#include "panels/mkp_common/MkpPanelEditor.h"

#include <chrono>
#include <cstdio>

#include "controller/HostedEditor.h"
#include "model/ConfParse.h"
#include "model/DeviceDiscovery.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelSections.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_common/MkpDeviceRows.h"
#include "platform/Format.h"
#include "platform/ProgramLog.h"
#include "platform/Prompt.h"
#include "store/TsxDataStore.h"

namespace {

// "%d" reads a number from the text and it is not 0.
bool ReadsAsNonZero(const std::string& text)
{
    int value = 0;
    return std::sscanf(text.c_str(), "%d", &value) == 1 && value != 0;
}

}  // namespace

CMkpPanelEditor::CMkpPanelEditor(std::string_view model, PanelEditorContext context)
    : CRlpEditor(model, std::move(context))
{
    // Not virtual, so it can be called here, where a call to a family's hook would not yet reach
    // the derived class.
    ResetFileFormat();
}

void CMkpPanelEditor::ResetFileFormat()
{
    GetHeader().customerName.clear();
    GetHeader().fileFormat = kFileFormat;
}

// --- loading -------------------------------------------------------------------------------

void CMkpPanelEditor::AddDefaultButtons()
{
    ResetFileFormat();
    InitDefaultButtons();
}

// The base has made sure the text is a panel file: its definitions come after the start mark.
bool CMkpPanelEditor::ParseStoredText(std::string_view text)
{
    ParseSections(text);
    AfterRead();
    return true;
}

int CMkpPanelEditor::ParseSections(std::string_view text)
{
    ResetBeforeRead();
    ResetFileFormat();
    // The text ends at a byte 0xFF; one that more bytes follow is logged.
    const size_t end = CConfParse::EndOfInput(text, "Panel configuration of " + GetDeviceName());
    CPanelFileReader in(text.substr(0, end));
    int result = 1;
    bool started = false;
    std::string header;
    while (in.ReadSection(header) == 1) {
        // Asked before the start mark is checked, so a section the family reads anywhere does not
        // end the reading when it comes early.
        if (ReadFreeStandingSection(header, in))
            continue;
        if (header == panelfile::kConfigStart) {
            started = true;
            continue;
        }
        if (header == panelfile::kEndConfig) {
            if (!started)
                result = 0;
            break;
        }
        // Unknown headers are dropped before the test of started, so one ahead of the start mark
        // does not make the result 0.
        if (!IsKnownSection(header))
            continue;
        if (!started) {
            result = 0;
            break;
        }
        ReadKnownSection(header, in);
    }
    // Runs after every way out of the loop, also the two that give 0, so a family's completion
    // must cope with no section having been read.
    CompleteRead();
    return result;
}

bool CMkpPanelEditor::IsKnownSection(std::string_view header) const
{
    return IsMkpCommonSection(header, FileRules()) || IsMkpSection(header);
}

void CMkpPanelEditor::ReadKnownSection(std::string_view header, CPanelFileReader& in)
{
    // With readsMisc false the misc header is not a common one and goes to the family's reader;
    // the last branch is therefore reached only for a misc section the rules give to the common
    // reader.
    if (!IsMkpCommonSection(header, FileRules()))
        ReadMkpSection(header, in);
    else if (header == panelfile::kFlashVersion)
        ReadFlashVersionSection(in);
    else if (header == panelfile::kLogicalToPhysical)
        ReadLogicalToPhysicalSection(in);
    else
        ReadMiscSection(in);
}

int CMkpPanelEditor::ReadSourceRows(CPanelFileReader& in, std::vector<std::string>& names) const
{
    return ReadMkpDeviceRows(in, FileRules().sourceRowRules, GetController().Sources, names);
}

int CMkpPanelEditor::ReadOutputRows(CPanelFileReader& in, std::vector<std::string>& names) const
{
    return ReadMkpDeviceRows(in, FileRules().outputRowRules, GetController().Destinations, names);
}

// --- writing -------------------------------------------------------------------------------

panelfile::FlashVersionFields CMkpPanelEditor::MkpFlashFields(const std::string& deviceName)
{
    CTsxDataStore* store = GetDataStore();
    panelfile::FlashVersionFields& header = GetHeader();
    header.nodeId = velk::Format("%d", store ? store->GetDeviceNodeId(deviceName) : 0);
    // Copied once the listed node id is in, so fields keeps that id unless the network gives a
    // number other than 0. With 12 listed and 7 found, both become "007"; with 0 found, the header
    // holds "000" and fields stays "12".
    panelfile::FlashVersionFields fields = header;
    const std::string listedModel = store ? store->GetDeviceModel(deviceName) : std::string();
    CDeviceRecord onNetwork;
    if (store && velk::FindDeviceOfModel(deviceName, listedModel, store->GetDeviceType(deviceName), onNetwork)) {
        header.nodeId = velk::Format("%03d", onNetwork.nodeId);
        // Node number 0 is no node number: the listed byte stays.
        if (ReadsAsNonZero(header.nodeId))
            fields.nodeId = header.nodeId;
    }
    fields.systemName = deviceName;
    // A device without a listed model takes the editor's own model as its suffix.
    if (GetPanelFile().namedFlash)
        fields.systemName += "." + (listedModel.empty() ? GetModel() : listedModel);
    fields.fileDate = panelfile::FormatFileDate(LocalTime());
    return fields;
}

// --- helpers -------------------------------------------------------------------------------

std::tm CMkpPanelEditor::LocalTime() const
{
    if (GetPanelContext().localTime)
        return GetPanelContext().localTime();
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // Fills the caller's own tm, where plain localtime would use a buffer shared by the whole
    // process.
    localtime_r(&now, &local);
    return local;
}

bool CMkpPanelEditor::InStripDestinationBox(QPoint point) const
{
    const CStandardButtons* strip = GetStrip();
    return strip != nullptr && strip->HitDestinationBox(point) == 1;
}
