/*
 * Passes a panel's stored configuration through without interpreting its keys. Loading keeps the
 * text in kept_, from which WriteConfigFile writes it out again, while a send reads the store
 * afresh and does not use kept_. Before a send the copy is scanned for a template name together
 * with an inherited key, and such a copy is held back. The face is the standard strip with a note
 * below it.
 */
#include "panels/mkp_template/MkpKeptCopyEditor.h"

#include <cstdlib>

#include <QPainter>
#include <QWidget>

#include "controller/HostedEditor.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_template/MkpTemplateTable.h"
#include "platform/Format.h"
#include "platform/ProgramLog.h"
#include "store/TsxDataStore.h"

namespace {

constexpr std::string_view kButtonInheritSection = "[PANEL_BUTTON_INHERIT_LIST]";
constexpr int kProgramBackupEvent = 2;
// The note stands this far below the strip.
constexpr int kNoteBelowStrip = 20;

// A field as atoi reads it: 0 when it is no number.
long FieldNumber(const std::string& field)
{
    return std::strtol(field.c_str(), nullptr, 10);
}

}  // namespace

CMkpKeptCopyEditor::CMkpKeptCopyEditor(std::string_view model, PanelEditorContext context)
    : CRlpEditor(model, std::move(context))
{
}

std::string CMkpKeptCopyEditor::InheritingTemplate(std::string_view copy)
{
    // The whole copy is scanned before deciding, so the template section and the inherit list may
    // come in either order.
    CPanelFileReader in(copy);
    std::string templateName;
    bool inherits = false;
    std::string header;
    while (in.ReadSection(header) == 1) {
        if (header == panelfile::kTemplate) {
            panelfile::ReadTemplateSection(in, header, [](const std::string&) { return true; }, templateName);
        } else if (header == kButtonInheritSection) {
            std::string index;
            std::string flag;
            while (in.NextRow() == CPanelFileReader::Next::kRow) {
                // One row with a flag other than 0 is enough, and later rows with 0 do not undo
                // it. The index is read only to reach the flag.
                if (in.ReadField(index) == 1 && in.ReadField(flag) != 2)
                    inherits = inherits || FieldNumber(flag) != 0;
                // Drops the rest of the row, whether or not its fields could be read, so that the
                // next one starts on its own line.
                in.SkipLine();
            }
        }
    }
    // Inherit flags without a template name also give an empty string, so such a copy is still
    // sent.
    return inherits ? templateName : std::string();
}

std::optional<std::string> CMkpKeptCopyEditor::BuildConfigFile(const std::string& deviceName, CQX7Editor*)
{
    CTsxDataStore* store = GetDataStore();
    std::string copy;
    bool unreadable = false;
    // No store, no copy and an unreadable copy all give none, so the caller never gets partial
    // bytes.
    if (store == nullptr || store->ReadDeviceData(deviceName, copy, &unreadable) != 1 || unreadable)
        return std::nullopt;
    const std::string templateName = InheritingTemplate(copy);
    if (!templateName.empty()) {
        velk::WriteProgramLog(
            velk::Format(kInheritingNotSentLog, deviceName.c_str(), GetModel().c_str(), templateName.c_str()));
        return std::nullopt;
    }
    return copy;
}

int CMkpKeptCopyEditor::OnOK(int)
{
    OnCancel();
    return 1;
}

void CMkpKeptCopyEditor::OnProgram()
{
    // The backup is asked for before the device is programmed. Each callback may be unset, and is
    // then skipped.
    if (GetPanelContext().backupOnEvent)
        GetPanelContext().backupOnEvent(kProgramBackupEvent);
    if (GetPanelContext().programDevice)
        GetPanelContext().programDevice(GetDeviceName());
}

void CMkpKeptCopyEditor::WriteConfigFile(CPanelFileWriter& out, const std::string&)
{
    // The view points into kept_, which must not change during the loop. "A\r\nB\n" gives the
    // lines "A" and "B": the final line break adds no empty line, but an empty line between others
    // is kept.
    std::string_view rest = kept_;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out.Line(line);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
}

void CMkpKeptCopyEditor::DrawPanel(QPainter& dc, CEditorHost& view)
{
    const QWidget* window = view.HostWidget();
    // Without a host widget the painter's viewport gives the area to lay out.
    const QRect client = window ? window->rect() : dc.viewport();
    const QRect free = LayoutStandardButtons(client);
    const QRect note(client.x() + 10, free.y() + free.height() + kNoteBelowStrip, client.width() - 20,
                     dc.fontMetrics().height() * 2);
    dc.setPen(Qt::black);
    dc.drawText(note, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(velk::Format(kKeptText, StripDeviceType().c_str())));
}

std::string CMkpKeptCopyEditor::StripDeviceType() const
{
    // A model the table does not list is shown under its own name.
    const MkpTemplateModel* row = MkpTemplateTable().Find(GetModel());
    return row ? std::string(row->title) : GetModel();
}
