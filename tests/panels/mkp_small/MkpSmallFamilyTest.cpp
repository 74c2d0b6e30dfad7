// The family as the program registers it: its table against the model table, the working
// view's editors, the send runs' refresh and what the models without a face do today.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "controller/QX7Refresher.h"
#include "panels/TestEditorHost.h"
#include "panels/framework/StandardButtons.h"
#include "panels/framework/PanelRefresher.h"
#include "panels/mkp_small/Mkp1Editor.h"
#include "panels/mkp_small/Mkp2Editor.h"
#include "panels/mkp_small/MkpMXEditor.h"
#include "panels/mkp_small/MkpSXEditor.h"
#include "panels/mkp_small/MkpSmallClasses.h"
#include "panels/mkp_small/MkpSmallFixture.h"
#include "transfer/RefreshTable.h"

namespace velk::test {
namespace {

class MkpSmallFamilyTest : public MkpSmallFixture {
protected:
    int Register()
    {
        CPanelFamilyRegistrar registrar(Context(), store, refreshes,
                                        [this](const std::string& editorClass, std::unique_ptr<CHostedEditor>) {
                                            hosted.push_back(editorClass);
                                        });
        return registrar.RegisterPanelFamily(MkpSmallFamily());
    }

    CRefreshTable refreshes;
    std::vector<std::string> hosted;
};

TEST_F(MkpSmallFamilyTest, TheTableNamesTheModelsOfTheKind)
{
    std::vector<std::string_view> family = mkpsmall::Table().Models();
    EXPECT_EQ(family, CModelNames::ModelsOfKind(CModelNames::EditorKind::MkpSmall));
    struct Case {
        const char* model;
        int typeCode;
        const char* editorClass;
        int entries;
        bool face;
    };
    for (const Case& c : {Case{"MKP-XY", 15, "CMkpXYEditor", 63, true}, Case{"MKP-2", 37, "CMkp2Editor", 42, true},
                          Case{"MKP-MX", 43, "CMkpMXEditor", 38, true}, Case{"MKP-SX", 44, "CMkpSXEditor", 38, true},
                          Case{"MKP-1", 45, "CMkp1Editor", 40, true}}) {
        SCOPED_TRACE(c.model);
        const CModelNames::Row& row = *CModelNames::Find(c.model);
        EXPECT_EQ(row.typeCode, c.typeCode);
        EXPECT_EQ(row.editorClass, c.editorClass);
        EXPECT_EQ(row.stripMask, 0xFEF);
        EXPECT_TRUE(row.panelFile.HasExcludeLists());
        EXPECT_EQ(row.panelFile.cancelFace, CModelNames::PanelFile::CancelFace::None);
        EXPECT_EQ(mkpsmall::KeyCount(mkpsmall::Row(c.model)), c.entries);
        auto editor = Editor(c.model);
        EXPECT_EQ(editor->GetTypeCode(), c.typeCode);
        EXPECT_EQ(editor->HasFace(), c.face);
    }
    CMkpXYEditor named(Context());
    EXPECT_EQ(named.GetModel(), "MKP-XY");
    EXPECT_EQ(CMkpMXEditor(Context()).GetModel(), "MKP-MX");
    EXPECT_EQ(CMkpSXEditor(Context()).GetModel(), "MKP-SX");
    EXPECT_EQ(CMkp1Editor(Context()).GetModel(), "MKP-1");
    EXPECT_EQ(CMkp2Editor(Context()).GetModel(), "MKP-2");
}

// One call registers every model of the kind: the working view's object of each class, the
// deletion replay and the send runs' refresh.
TEST_F(MkpSmallFamilyTest, RegisteredForEveryModel)
{
    ASSERT_EQ(Register(), 5);
    EXPECT_EQ(hosted, (std::vector<std::string>{"CMkpXYEditor", "CMkp2Editor", "CMkpMXEditor", "CMkpSXEditor",
                                                "CMkp1Editor"}));
    for (std::string_view model : mkpsmall::Table().Models())
        EXPECT_TRUE(refreshes.Find(std::string(model))) << model;
}

// A send run renders each panel from its stored copy through a fresh editor that reads the
// run's controller model; a panel whose copy cannot be loaded is not stored over.
TEST_F(MkpSmallFamilyTest, SendRunRefreshesFromTheStoredCopy)
{
    auto editor = NewPanel("PANEL A");
    FillMkpXY(*editor);
    ASSERT_EQ(editor->StoreToDataStore("PANEL A"), 1);
    const std::string stored = Read("PANEL A");
    ASSERT_EQ(store.WriteDeviceData("PANEL A", stored + "\r\n\r\n"), 1);
    ASSERT_EQ(Register(), 5);

    CRunControllerModel run(EditorContext{&store, {}});
    ASSERT_EQ(run.Model.LoadFromDataStore(CRlpEditor::kLoadStored, kController), 1);
    const auto entry = refreshes.Find("MKP-XY");
    ASSERT_TRUE(entry);
    CDeviceRefresher::Call call;
    call.model = "MKP-XY";
    call.deviceName = "PANEL A";
    call.loadMode = entry->row->refreshLoadMode;
    call.sendRun = true;
    call.runController = &run;
    const std::optional<std::string> sent = entry->refresher->Refresh(call);
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, stored);
    EXPECT_EQ(Read("PANEL A"), stored);

    call.deviceName = "GONE";
    Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(entry->refresher->Refresh(call));
    EXPECT_FALSE(Listed("GONE"));
}

// The catalogue is loaded with every load; only the editor the working view holds announces
// it, for a load of its tab.
TEST_F(MkpSmallFamilyTest, TheFunctionCatalogueIsLoadedAndAnnouncedPerLoad)
{
    NewPanel("PANEL A");
    std::vector<const CFunctionFileMgr*> announced;
    PanelEditorContext context = Context();
    context.rebuildFunctionTree = [&](CFunctionFileMgr* catalogue) { announced.push_back(catalogue); };
    CMkpXYEditor held(context);
    CMkpXYEditor temporary(context);
    TestEditorHost view;
    view.held.push_back(&held);
    held.SetParentView(&view);
    temporary.SetParentView(&view);
    ASSERT_EQ(temporary.LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
    ASSERT_EQ(held.LoadDevice("PANEL A", CRlpEditor::kLoadForSend), 1);
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(temporary.GetFunctionCatalogue().FunctionList.GetLabel(0, 17), "SOURCE") << "loaded all the same";
    ASSERT_EQ(held.LoadDevice("PANEL A", CRlpEditor::kLoadEditCopy), 1);
    ASSERT_EQ(held.LoadDevice("PANEL A", CRlpEditor::kLoadStored), 1);
    EXPECT_EQ(announced, (std::vector<const CFunctionFileMgr*>{&held.GetFunctionCatalogue(), &held.GetFunctionCatalogue()}));
}

}  // namespace
}  // namespace velk::test
