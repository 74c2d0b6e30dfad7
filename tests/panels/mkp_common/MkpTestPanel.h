#pragma once

#include <string>
#include <vector>

#include "panels/framework/PanelFamily.h"
#include "panels/mkp_common/MkpPanelEditor.h"

namespace velk::test {

// A panel of any MKP model built on the MKP core alone, so that the core's rules show without a
// family: its file is the title block, the flash-version and logical-to-physical sections, the
// device-row sections (read by the rules it is given, as a family row gives them) and the end
// marker. Every deletion it replays counts as a change, so a replay stores whenever the copy
// loaded.
class CMkpTestPanel : public CMkpPanelEditor {
public:
    CMkpTestPanel(std::string_view model, PanelEditorContext context, MkpFileRules rules = {})
        : CMkpPanelEditor(model, std::move(context)), rules_(rules)
    {
    }
    const MkpFileRules& FileRules() const override { return rules_; }

    std::vector<std::string> sourceRows;
    std::vector<std::string> outputRows;
    // Times the family was asked to reset before a reading and to complete after it.
    int resets = 0;
    int completions = 0;

protected:
    void InitDefaultButtons() override { GetButtons().AddButton({0, 0, 10, 10}, "", "", 0, 0, 0); }
    void ResetBeforeRead() override
    {
        ++resets;
        sourceRows.clear();
        outputRows.clear();
    }
    bool IsMkpSection(std::string_view header) const override
    {
        return header == panelfile::kSourceDefinitions || header == panelfile::kPrimaryOutput;
    }
    void ReadMkpSection(std::string_view header, CPanelFileReader& in) override
    {
        if (header == panelfile::kSourceDefinitions)
            ReadSourceRows(in, sourceRows);
        else
            ReadOutputRows(in, outputRows);
    }
    void CompleteRead() override { ++completions; }
    void WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName) override
    {
        panelfile::WritePanelFile(out, FileData(), MkpFlashFields(deviceName),
                                  [this](CPanelFileWriter& body) { WriteLogicalToPhysicalSection(body); });
    }
    int ClearDeletedDevice(const edit_message&) override { return 1; }

private:
    MkpFileRules rules_;
};

// The test panel as a family of an editor kind: every model of the kind, made by its row.
inline PanelFamily MkpTestFamily(CModelNames::EditorKind kind)
{
    return {kind, [](const CModelNames::Row& row, const PanelEditorContext& context) -> std::unique_ptr<CRlpEditor> {
                return std::make_unique<CMkpTestPanel>(row.model, context);
            }};
}

}  // namespace velk::test
