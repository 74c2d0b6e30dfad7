// The template panels' file on plain data: the file's reader and writer with no editor, no store
// and no widget, against the golden files of both forms.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ModelNames.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelData.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/framework/PanelKeys.h"
#include "panels/mkp_common/MkpFileCatalogue.h"
#include "panels/mkp_template/MkpTemplateFileReader.h"
#include "panels/mkp_template/MkpTemplateFileWriter.h"
#include "panels/mkp_template/MkpTemplatePanel.h"

namespace velk::test {
namespace {

// A template panel as plain data, with a catalogue of its own as the store's reader leaves the
// tests' catalogue (names filled with blanks) and VTR 3's source custom status.
struct PlainTemplatePanel {
    explicit PlainTemplatePanel(const std::string& modelName)
        : model(*MkpTemplateTable().Find(modelName)), file(CModelNames::Find(modelName)->panelFile)
    {
        FillMkpFileCatalogue(controller, false);
        controller.SrcCustomStatus.push_back(LiveStatus());
        mkptemplate::AddDefaultEntries(model, keys);
        rows.Clear();
    }
    PanelData Panel() { return {file, keys, fields, levelMap, nullptr, nullptr, controller}; }
    MkpTemplateFileData Family(const PlainTemplatePanel* templatePanel)
    {
        return {model, defaultDestination, templatePanel ? &templatePanel->keys : nullptr,
                templatePanel ? &templatePanel->defaultDestination : nullptr, rows};
    }
    std::string Write(mkptemplate::Form form, const PlainTemplatePanel* templatePanel = nullptr)
    {
        const PanelData panel = Panel();
        MkpTemplateFileData family = Family(templatePanel);
        CPanelFileWriter out;
        CMkpTemplateFileWriter(panel, family).Write(out, fields.header, form);
        return out.Release();
    }
    void Read(const std::string& text, const std::string& listedTemplate,
              const PlainTemplatePanel* templatePanel = nullptr)
    {
        PanelData panel = Panel();
        MkpTemplateFileData family = Family(templatePanel);
        CMkpTemplateFileReader(panel, family)
            .Read(text, [&listedTemplate](const std::string& name) { return name == listedTemplate; });
    }

    const MkpTemplateModel& model;
    const CModelNames::PanelFile& file;
    CControllerCatalogue controller;
    CButtonList keys;
    PanelFields fields;
    panelfile::LevelMap levelMap{};
    CButtonDef defaultDestination = mkptemplate::NewDefaultDestination();
    mkptemplate::Rows rows;
};

// The file's reader and writer on plain panel data, without an editor or a store: every stored
// golden file read into a new panel of its model is written again byte for byte, and the filled
// panel with its template (the template panel of the editor tests, set by hand) gives the device
// form's golden bytes.
TEST(MkpTemplateFileData, GoldenFilesReadAndWrittenAgain)
{
    struct Case {
        const char* model;
        const char* stem;
        const char* templateName;
        // The template panel: a key's group, function and upper device, the source row's
        // device and the default destination.
        std::vector<std::array<int, 4>> templateKeys;
        int templateRow;
        int templateRowSource;
        int templateDefaultDestination;
    };
    const Case cases[] = {
        {"MKP-48", "mkp48", "PNL2", {{6, kSourceKey, 6, 3}, {7, kDestinationKey, 7, 5}}, 6, 3, 5},
        {"MKP-32", "mkp32", "T32", {{3, kDestinationKey, 3, 5}}, 3, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const std::string stem = std::string("mkp_template/") + c.stem;
        for (const char* form : {"_default.conf", "_filled.conf"}) {
            SCOPED_TRACE(form);
            const std::string golden = PanelGolden(stem + form);
            PlainTemplatePanel panel(c.model);
            panel.Read(golden, c.templateName);
            EXPECT_EQ(panel.Write(mkptemplate::Form::Stored), golden);
        }

        PlainTemplatePanel templatePanel(c.model);
        for (const auto& [key, group, function, device] : c.templateKeys) {
            templatePanel.keys.SetFunctionGroup(key, group);
            templatePanel.keys.SetFunctionNumber(key, function);
            templatePanel.keys.SetUpperDevice(key, device);
        }
        templatePanel.keys.SetAuxDevice(mkptemplate::kKeys - 1 + c.templateRow, c.templateRowSource);
        templatePanel.defaultDestination.SetUpperDevice(c.templateDefaultDestination);
        PlainTemplatePanel filled(c.model);
        const std::string stored = PanelGolden(stem + "_filled.conf");
        filled.Read(stored, c.templateName, &templatePanel);
        EXPECT_EQ(filled.fields.templateName, c.templateName);
        EXPECT_EQ(filled.Write(mkptemplate::Form::Device, &templatePanel), PanelGolden(stem + "_filled_device.conf"));
        EXPECT_EQ(filled.Write(mkptemplate::Form::Stored, &templatePanel), stored) << "the panel's own entries kept";

        PlainTemplatePanel unlisted(c.model);
        unlisted.Read(stored, "");
        EXPECT_EQ(unlisted.fields.templateName, "") << "a template no listed device has is not kept";
    }
}

}  // namespace
}  // namespace velk::test
