/*
 * Resolves view names, model names and device type codes to the editor objects that serve them. A
 * lookup goes in two steps: a table turns the key into an editor name, then Find matches that name
 * against the registered editors. The view table is built once and shared, while the editors and
 * the binder belong to each registry. An unknown key ends as nullptr, so callers must check the
 * result.
 */
#include "app/views/EditorRegistry.h"

#include <algorithm>
#include <map>

#include "app/Navigation.h"

namespace {

constexpr int kSourceListCode = 7;
constexpr int kDestinationListCode = 8;

std::map<std::string, WorkingViewRow, std::less<>> MakeViewTable()
{
    // The working view's own rows go in before the model rows, and a model row is assigned whole,
    // so a model with one of those names would replace the row set here.
    std::map<std::string, WorkingViewRow, std::less<>> table;
    // The system diagram: left button down selects, right button down selects and then goes to
    // the diagram (its device popup).
    table[CNavigation::kMainView] = {.viewName = CNavigation::kMainView, .editor = std::string(kSystemDiagramEntry),
                         .mouse = CModelNames::kRButtonDown, .selectsDevices = true};
    table["viewprogdev"].viewName = "viewprogdev";
    table["viewprogdev"].showsProgramStatus = true;
    table["srcdesteditor"].viewName = "srcdesteditor";
    table["srcdesteditor"].editor = std::string(kSourceDestEditor);
    // Every model is a view name of its own: both controller models draw the controller page.
    for (const CModelNames::Row& row : CModelNames::Rows()) {
        const std::string name(row.model);
        table[name] = {.viewName = name, .editor = std::string(row.editorClass), .shownGrids = row.shownGrids,
                       .functionPane = row.functionPane, .mouse = row.mouse, .strip = row.strip,
                       .repaintsItself = row.repaintsItself, .takesTimerTicks = row.takesTimerTicks};
    }
    return table;
}

}  // namespace

const WorkingViewRow* FindWorkingViewRow(const std::string& viewName)
{
    // Built on the first call and never changed afterwards, so the returned row pointers stay
    // valid between calls.
    static const auto table = MakeViewTable();
    auto found = table.find(viewName);
    return found == table.end() ? nullptr : &found->second;
}

std::string EditorForTypeCode(int code)
{
    // These two codes are answered before the model table is asked, so a model row with code 7 or
    // 8 would not be reached here.
    if (code == kSourceListCode || code == kDestinationListCode)
        return std::string(kSourceDestEditor);
    const CModelNames::Row* row = CModelNames::FindByTypeCode(code);
    return row ? std::string(row->editorClass) : std::string();
}

CHostedEditor& CEditorRegistry::Register(std::string editorName, std::unique_ptr<CHostedEditor> editor)
{
    // Taken before the move below, which leaves the parameter null; the object itself stays where
    // it is. The editor must not be null.
    CHostedEditor& registered = *editor;
    auto found = std::find_if(editors_.begin(), editors_.end(), [&](const auto& entry) { return entry.first == editorName; });
    // Replacing keeps the entry's place in the order but destroys the old editor, so pointers
    // obtained for it earlier become invalid.
    if (found != editors_.end())
        found->second = std::move(editor);
    else
        editors_.emplace_back(editorName, std::move(editor));
    if (binder_)
        binder_(editorName, registered);
    return registered;
}

CHostedEditor* CEditorRegistry::Find(std::string_view editorName) const
{
    // Rows without an editor, such as "viewprogdev", arrive here with an empty name and reach
    // none.
    if (editorName.empty())
        return nullptr;
    for (const auto& [name, editor] : editors_)
        if (name == editorName)
            return editor.get();
    return nullptr;
}

CHostedEditor* CEditorRegistry::ForView(const std::string& viewName) const
{
    const WorkingViewRow* row = FindWorkingViewRow(viewName);
    return row ? Find(row->editor) : nullptr;
}

CHostedEditor* CEditorRegistry::ForModel(std::string_view model) const
{
    const CModelNames::Row* row = CModelNames::Find(model);
    return row ? Find(row->editorClass) : nullptr;
}

CHostedEditor* CEditorRegistry::ForCode(int code) const
{
    return Find(EditorForTypeCode(code));
}

void CEditorRegistry::ForEach(const Binder& visit) const
{
    // The visitor must not register a new editor: growing the vector would invalidate this loop.
    for (const auto& [name, editor] : editors_)
        visit(name, *editor);
}

void CEditorRegistry::SetBinder(Binder binder)
{
    binder_ = std::move(binder);
    // An empty binder is accepted and ends the binding of later editors.
    if (binder_)
        ForEach(binder_);
}

std::string CEditorRegistry::DeviceModel(const std::string& deviceName) const
{
    return modelSource_ ? modelSource_(deviceName) : std::string();
}
