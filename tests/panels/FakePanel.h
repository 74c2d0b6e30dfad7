#pragma once

#include <string>

#include "panels/framework/RlpEditor.h"

namespace velk::test {

// A panel family built only from the framework, as a real family would be: one
// implementation driven by a per-model row, and a thin named class per model. Its keys
// take sources; its file carries the common sections and the base button sections.
struct FakePanelModel {
    const char* model;  // a panel model of the model table
    int keyCount;
};

class CFakePanelFamily : public CRlpEditor {
public:
    CFakePanelFamily(const FakePanelModel& model, PanelEditorContext context);

    // What a drop of a source on a key does: 1, or 0 for a key or source that does not exist.
    int AssignSource(int key, const std::string& name);
    std::string GetKeySource(int key) const { return GetButtons().GetDeviceName(key, 1); }

    int cancelFaceCalls = 0;

protected:
    void AddDefaultButtons() override;
    void WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName) override;
    bool IsKnownSection(std::string_view header) const override;
    void ReadKnownSection(std::string_view header, CPanelFileReader& in) override;
    int ClearDeletedDevice(const edit_message& message) override;
    void OnCancelFace() override { ++cancelFaceCalls; }

private:
    void ReadPanelButtonRows(CPanelFileReader& in);

    const FakePanelModel& model_;
};

// The four-key model.
class CFakePanel4 : public CFakePanelFamily {
public:
    static const FakePanelModel kModel;
    explicit CFakePanel4(PanelEditorContext context) : CFakePanelFamily(kModel, std::move(context)) {}
};

// A 200-key model, for the benchmarks.
class CFakePanel200 : public CFakePanelFamily {
public:
    static const FakePanelModel kModel;
    explicit CFakePanel200(PanelEditorContext context) : CFakePanelFamily(kModel, std::move(context)) {}
};

}  // namespace velk::test
