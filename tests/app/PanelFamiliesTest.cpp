// The program's panel families against the model table: which class edits a model has one
// answer, the model table's editor class, and it is the class the program builds.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "app/PanelFamilies.h"
#include "model/ModelNames.h"
#include "panels/framework/RlpEditor.h"

namespace velk::test {
namespace {

// The class name of an object's dynamic type, as the source spells it.
std::string ClassName(const CRlpEditor& editor)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(editor).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name != nullptr ? name : typeid(editor).name();
    std::free(name);
    return text;
}

TEST(PanelFamilies, EveryPanelModelIsMadeAsTheClassTheModelTableNames)
{
    std::map<CModelNames::EditorKind, PanelFamily> families;
    for (const PanelFamily& family : PanelFamilies())
        EXPECT_TRUE(families.emplace(family.kind, family).second) << "two families of one editor kind";
    for (const CModelNames::Row& row : CModelNames::Rows()) {
        if (!CModelNames::IsPanelModel(row.model))
            continue;
        SCOPED_TRACE(std::string(row.model));
        const auto family = families.find(row.editor);
        ASSERT_NE(family, families.end()) << "no family edits the model";
        const std::unique_ptr<CRlpEditor> editor = family->second.make(row, PanelEditorContext{});
        ASSERT_NE(editor, nullptr) << "its family's table has no row of the model";
        EXPECT_EQ(ClassName(*editor), row.editorClass);
        EXPECT_EQ(editor->GetModel(), row.model);
    }
}

}  // namespace
}  // namespace velk::test
