/*
 * Passes the calls of the imports and exports on to a private editor and copies its rows into the
 * controller model's own structures, so callers need none of the editor's types. The lookups
 * return 1 with the caller's structure filled, or 0 with it untouched. The factory at the end
 * makes these models.
 */
#include "app/io/QX7ControllerModel.h"

#include "app/io/ListTokens.h"
#include "controller/QX7TextWriter.h"

namespace velk {

int QX7ControllerModel::GetLevelAt(int position, Level& level) const
{
    LevelConfigData row;
    if (!editor_.GetLevelAt(position, row))
        return 0;
    level = {row.levelNumber, row.name, row.discInput};
    return 1;
}

std::string QX7ControllerModel::LevelRowText(int position) const
{
    LevelConfigData row;
    if (!editor_.GetLevelAt(position, row))
        return {};
    // The router column holds the router's number as text; -1 when it is not a number.
    int router = -1;
    // The result can be ignored, because a failed read sets router to -1 itself.
    ReadLeadingInteger(row.routerIndex, router);
    return CQX7TextWriter::LevelRow(row.levelNumber, row.name, CQX7Editor::LevelTypeToCode(row.levelType),
                                    row.signalType, router, row.followLevels, row.discInput);
}

std::vector<ControllerModel::Group> QX7ControllerModel::GetGroups(int table) const
{
    std::vector<Group> groups;
    for (const GroupName& group : editor_.GetGroups(table))
        groups.push_back({group.index, group.name, group.extensionSize});
    return groups;
}

int QX7ControllerModel::GetGroupByName(const std::string& name, Group& group, int table) const
{
    GroupName found;
    if (!editor_.GetGroupByName(name, found, table))
        return 0;
    group = {found.index, found.name, found.extensionSize};
    return 1;
}

std::vector<ControllerModel::CustomStatus> QX7ControllerModel::GetCustomStatus(int table) const
{
    // Table 0 means the sources; every other value takes the destinations.
    const std::vector<::CustomStatus>& rows = table == 0 ? editor_.SrcCustomStatus : editor_.DstCustomStatus;
    std::vector<CustomStatus> entries;
    for (const ::CustomStatus& row : rows) {
        CustomStatus entry;
        entry.rowIndex = row.rowIndex;
        entry.deviceIndex = row.deviceIndex;
        entry.names8 = row.names8;
        entry.names4 = row.names4;
        entry.levelFlags = row.levelFlags;
        entries.push_back(entry);
    }
    return entries;
}

ControllerModelFactory MakeQX7ModelFactory(CTsxDataStore& store, std::function<void()> requestExport)
{
    // The store is captured by reference and handed on as a pointer, so it must outlive the
    // factory and the models made by it. Every call makes a new model with an editor of its own.
    return [&store, requestExport] {
        return std::make_unique<QX7ControllerModel>(EditorContext{&store, requestExport});
    };
}

}  // namespace velk
