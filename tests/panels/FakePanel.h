#pragma once

#include <string>
#include <vector>

#include "panels/framework/PanelFamily.h"
#include "panels/framework/RlpEditor.h"

namespace velk::test {

// A panel family built only from the framework, as a real family would be: one
// implementation driven by a per-model row, and a thin named class per model. Its keys
// take sources; its file carries the common sections and the base button sections.
struct FakePanelModel {
    const char* model;  // a panel model of the model table
    int keyCount;
};

// The family's table: every model the model table gives the RLP editor kind.
const CPanelFamilyTable<FakePanelModel>& FakeFamilyTable();
// The family as the program registers families: editor kind and factory.
PanelFamily FakePanelFamily();
// The family's file: the sections in the order every one of its models writes them.
inline constexpr int kFakeSectionOrder[] = {
    SectionId(PanelSection::LogicalToPhysical), SectionId(PanelSection::ButtonSource),
    SectionId(PanelSection::PanelButtons),      SectionId(PanelSection::Misc),
    SectionId(PanelSection::SourceExclude),     SectionId(PanelSection::OutputExclude),
};

// The family's one editor.
class CFakePanelEditor : public CRlpEditor {
public:
    CFakePanelEditor(const FakePanelModel& model, PanelEditorContext context);

    // What a drop of a source on a key does: 1, or 0 for a key or source that does not exist.
    int AssignSource(int key, const std::string& name);
    std::string GetKeySource(int key) const { return GetButtons().GetDeviceName(key, 1); }

    int cancelFaceCalls = 0;
    int clearDefaultDestinationCalls = 0;
    // What the family was asked to assign from the panes: "kind name".
    std::vector<std::string> paneAssignments;

    void OnClearDefaultDestination() override { ++clearDefaultDestinationCalls; }
    // The values the family's part of the template view was given, in order.
    std::vector<int> templateViewValues;

protected:
    void AddDefaultButtons() override;
    void WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName) override;
    bool IsKnownSection(std::string_view header) const override;
    void ReadKnownSection(std::string_view header, CPanelFileReader& in) override;
    int ClearDeletedDevice(const edit_message& message) override;
    void OnCancelFace() override { ++cancelFaceCalls; }
    void ApplyTemplateViewFace(int value) override { templateViewValues.push_back(value); }
    void AssignFromPane(int kind, const std::string& deviceName) override
    {
        paneAssignments.push_back(std::to_string(kind) + " " + deviceName);
    }

private:
    void ReadPanelButtonRows(CPanelFileReader& in);

    const FakePanelModel& model_;
};

// The four-key model.
class CFakePanel4 : public CFakePanelEditor {
public:
    static const FakePanelModel kModel;
    explicit CFakePanel4(PanelEditorContext context) : CFakePanelEditor(kModel, std::move(context)) {}
};

// A 200-key model, for the benchmarks.
class CFakePanel200 : public CFakePanelEditor {
public:
    static const FakePanelModel kModel;
    explicit CFakePanel200(PanelEditorContext context) : CFakePanelEditor(kModel, std::move(context)) {}
};

}  // namespace velk::test
