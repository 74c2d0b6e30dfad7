#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFamily.h"
#include "panels/mkp_common/MkpStoreFixture.h"
#include "support/LocalTime.h"

namespace velk::test {

// One MKP family's editors on the MKP test configuration (MkpStoreFixture): each made as the
// class the family's editor column (Classes) names for its model, as the program makes it.
template <class PanelEditor, const PanelClassTable& (*Classes)()>
class MkpFamilyFixture : public MkpStoreFixture {
protected:
    std::unique_ptr<PanelEditor> Editor(const std::string& model, std::tm today = LocalTime(2024, 3, 5, 10, 0, 0))
    {
        return EditorAs<PanelEditor>(Classes().Find(model)->make(model, Context(today)));
    }

    // An editor opened on a listed device of the model (listed now when it is not yet), its
    // stored copy read and its controller loaded.
    std::unique_ptr<PanelEditor> Open(const std::string& name, const std::string& model)
    {
        if (!Listed(name))
            AddPanel(name, model);
        auto editor = Editor(model);
        EXPECT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        return editor;
    }

    static DeviceDrag Drag(DeviceDrag::Kind kind, std::vector<std::string> names) { return {kind, std::move(names)}; }

    // A key as "group function upper lower".
    static std::string Key(const PanelEditor& editor, int key)
    {
        const CButtonList& keys = editor.GetButtons();
        return std::to_string(keys.GetFunctionGroup(key)) + " " + std::to_string(keys.GetFunctionNumber(key)) + " " +
               std::to_string(keys.GetUpperDevice(key)) + " " + std::to_string(keys.GetLowerDevice(key));
    }
};

}  // namespace velk::test
