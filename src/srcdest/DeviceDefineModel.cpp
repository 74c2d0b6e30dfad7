/*
 * Works out what the device definition dialog shows and turns its fields into a DeviceDefinition
 * that the caller holds. Init fills the fields for a new device, one row or several rows; the
 * typing methods then keep group and extension within the name's width and refresh the maximum
 * value. CollectDefinition checks the fields, finds or adds the groups, composes the names and has
 * CollectLevels turn the level rows into one code per level slot. StepTo collects, writes the
 * result to the current row and only then loads another. CDeviceLevelRows supplies those level
 * rows and translates between list cells, option texts and numbers.
 */
#include "srcdest/DeviceDefineModel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "controller/ConfigTextScanner.h"
#include "controller/IndexedRows.h"
#include "controller/QX7Editor.h"
#include "model/ConfNameFormatter.h"
#include "platform/Format.h"
#include "platform/NameBytes.h"
#include "platform/Prompt.h"
#include "srcdest/DeviceListModel.h"
#include "srcdest/FieldTrim.h"
#include "srcdest/SrcDestEditor.h"

namespace {

constexpr const char* kDisconnect = "Disconnect";
constexpr const char* kTieline = "Tieline";
// The number is appended directly, as in "Salvo # 5". OptionCode looks for the '#' and compares
// the words before it, so a change to either salvo caption has to be made there too.
constexpr const char* kSalvo = "Salvo # ";
constexpr const char* kSalvoSave = "Salvo Save # ";
// CollectLevels compares with the same word written out, so the two must stay equal.
constexpr const char* kRemove = "Remove";

// The position is the attribute's number, 0 for "Normal" to 9 for "Mute"; AttributeName and
// AttributeNumber both count on this order.
const std::array<const char*, 10> kAudioAttributes = {"Normal",       "Swap",        "Mix",       "Mono Left",  "Mono Right",
                                                      "Invert Left", "Invert Right", "Mute Left", "Mute Right", "Mute"};
// Numbered 0 to 7 in this order; offered Std first.
const std::array<const char*, 8> kDataAttributes = {"Tributary NonStd", "Controller NonStd", "Auto Dest NonStd",
                                                    "Auto Src NonStd",  "Tributary Std",     "Controller Std",
                                                    "Auto Dest Std",    "Auto Src Std"};
const std::array<const char*, 4> kVideoAttributes = {"Rate 143", "Rate 177", "Rate 270", "Rate 360"};
// Video numbers start here, so "Rate 270", third in its table, has the number 12.
constexpr int kFirstVideoAttribute = 10;

bool IsAudio(const std::string& type)
{
    return type == "Analog Audio Left" || type == "Analog Audio Right" || type == "AES Audio";
}

bool IsData(const std::string& type) { return type == "Data (Auto-disconnect)" || type == "Data (Manual-disconnect)"; }

using fieldtrim::TrimLeft;
using fieldtrim::TrimRight;

std::string Upper(std::string text)
{
    // toupper is undefined for negative values other than EOF, and a plain char may be negative
    // from 0x80 up, hence the unsigned cast.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// "%d" reading: leading blanks, an optional sign, at least one digit.
bool ReadsAsNumber(const std::string& text)
{
    const std::string trimmed = TrimLeft(text);
    size_t at = !trimmed.empty() && (trimmed[0] == '-' || trimmed[0] == '+') ? 1 : 0;
    // Only the first character after the sign is tested: "12AB" reads as a number, a lone "-" or
    // an empty text does not.
    return at < trimmed.size() && std::isdigit(static_cast<unsigned char>(trimmed[at]));
}

// The last count characters, or the whole text when it is shorter. A negative count is taken as
// zero and gives an empty string.
std::string Last(const std::string& text, int count)
{
    const size_t n = static_cast<size_t>(std::max(0, count));
    return text.size() <= n ? text : text.substr(text.size() - n);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// the level list

CDeviceLevelRows::CDeviceLevelRows(const CSrcDestEditor& editor, bool source, bool severalRows)
    : editor_(editor), model_(const_cast<CSrcDestEditor&>(editor).Model()), source_(source), several_(severalRows)
{
}

// Level numbers 1 to 16 become slots 0 to 15, the positions in the definition's arrays. A name the
// model does not know, or a number outside that range, gives -1.
int CDeviceLevelRows::SlotOfLevel(const std::string& name) const
{
    LevelConfigData level;
    for (int i = 0; model_.GetLevelAt(i, level); ++i)
        if (level.name == name && level.levelNumber >= 1 && level.levelNumber <= 16)
            return level.levelNumber - 1;
    return -1;
}

void CDeviceLevelRows::Build()
{
    rows_.clear();
    const CDeviceListModel& list = editor_.List();
    for (int column = CDeviceListModel::kFirstLevelColumn; column < list.ColumnCount(); ++column) {
        const std::string title = TrimLeft(list.ColumnTitle(column));
        if (title.empty())
            continue;
        LevelRow row;
        row.level = title;
        const int slot = SlotOfLevel(title);
        // A level the model does not know takes its position among the rows as its slot. That may
        // pass 15, so users of the slot check its range before they index or shift with it.
        row.slot = slot >= 0 ? slot : static_cast<int>(rows_.size());
        rows_.push_back(row);
    }
}

void CDeviceLevelRows::FillFromRow(int listRow, bool increments)
{
    const CDeviceListModel& list = editor_.List();
    if (listRow < 0 || listRow >= list.RowCount())
        return;
    std::array<std::string, 16> pools;
    // "$" stands for no pool here; the loop below skips it, and a single blank as well, when it
    // takes over the names.
    pools.fill("$");
    DestTiePool attributes;
    if (!source_) {
        const std::string name8 = list.Cell(listRow, CDeviceListModel::kName8Column);
        // A destination the model already holds gives its stored pools and attributes. Any other
        // is looked up by name in the editor, and without an entry there the attributes keep their
        // initial values.
        const int stored = model_.Destinations.GetIndexByName(name8);
        if (stored >= 0) {
            model_.GetDestPoolNames(stored, pools);
            model_.GetDestAttributes(stored, attributes);
        } else {
            editor_.GetDestTiePoolNames(name8, pools, 16);
            desttiepool pending;
            if (editor_.GetNamedAttributes(name8, pending))
                attributes.values = pending.values;
        }
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        LevelRow& row = rows_[i];
        // Row i reads the column kFirstLevelColumn + i; beyond the list's last column the cell
        // counts as empty.
        const int column = CDeviceListModel::kFirstLevelColumn + static_cast<int>(i);
        const std::string cell = column < list.ColumnCount() ? TrimLeft(list.Cell(listRow, column)) : std::string();
        row.number.clear();
        row.option.clear();
        row.attribute.clear();
        const bool number = ReadsAsNumber(cell);
        // With increments, a numeric or empty cell starts at "1", so a cell of "37" shows 1.
        // Without them the cell's own text is kept. A source cell such as "DISC" is no number and
        // becomes an option instead.
        if (number || (increments && cell.empty()))
            row.number = increments ? "1" : cell;
        else if (source_)
            row.option = OptionOfCell(cell);
        // Pools and attributes belong to destinations, and a slot outside 0 to 15 has no entry in
        // either array.
        if (source_ || row.slot < 0 || row.slot >= 16)
            continue;
        // An empty cell of the replication list takes the pool by the row's position.
        const size_t slot = increments && cell.empty() ? i : static_cast<size_t>(row.slot);
        if (slot < pools.size() && pools[slot] != "$" && pools[slot] != " ")
            row.option = pools[slot];
        // The number alone does not name an attribute; the row's signal type decides which table
        // it is read from. An empty cell of the replication list keeps a blank attribute.
        if (!increments || !cell.empty())
            row.attribute = AttributeName(attributes.values[static_cast<size_t>(row.slot)], SignalType(static_cast<int>(i)));
    }
}

// Finds the level type by the row's level name. A row out of range or an unknown level gives an
// empty type, for which AttributeName and AttributeChoices return nothing.
std::string CDeviceLevelRows::SignalType(int row) const
{
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return {};
    LevelConfigData level;
    for (int i = 0; model_.GetLevelAt(i, level); ++i)
        if (level.name == rows_[static_cast<size_t>(row)].level)
            return level.levelType;
    return {};
}

std::vector<std::string> CDeviceLevelRows::ComboList(int row, int column) const
{
    // The blank entry comes first and lets the user clear a cell; for the number column it is the
    // only choice besides "Remove".
    std::vector<std::string> list{""};
    if (several_)
        list.push_back(kRemove);
    if (column == 1 || row < 0 || row >= static_cast<int>(rows_.size()))
        return list;
    // A source is offered 259 entries here, the blank, two words and twice 128 salvos, and one
    // more when several rows are edited.
    if (column == 2 && source_) {
        list.push_back(kDisconnect);
        list.push_back(kTieline);
        for (int n = 1; n <= 128; ++n)
            list.push_back(kSalvo + std::to_string(n));
        for (int n = 1; n <= 128; ++n)
            list.push_back(kSalvoSave + std::to_string(n));
        return list;
    }
    if (column == 2) {
        const int slot = rows_[static_cast<size_t>(row)].slot;
        for (int i = 0; i < CTieLinePoolDef::kRows; ++i) {
            const poolentry* pool = model_.TiePools.GetPool(i);
            // fromDstLevels is a bit mask by slot: a value of 9 has bits 0 and 3 set, so that pool
            // is offered on slots 0 and 3 only. Negative masks are passed over.
            if (!pool || pool->name.empty() || slot < 0 || slot >= 16 || pool->fromDstLevels < 0 ||
                !(pool->fromDstLevels & (1 << slot)))
                continue;
            // Pools that share a name appear once, since a row stores the name and not the pool's
            // index.
            if (std::find(list.begin(), list.end(), pool->name) == list.end())
                list.push_back(pool->name);
        }
        return list;
    }
    if (column == 3 && !source_)
        for (const std::string& name : AttributeChoices(SignalType(row)))
            list.push_back(name);
    return list;
}

// Called after a cell has taken its new text; previous is the text it held before, needed to find
// the other rows that show the old pool.
void CDeviceLevelRows::CellChanged(int row, int column, const std::string& previous)
{
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    LevelRow& changed = rows_[static_cast<size_t>(row)];
    if (several_ && column == 2 && ReadsAsNumber(changed.option))
        changed.option.clear();
    // On a source level the number and the option exclude each other: whichever was filled last
    // empties the other. CollectLevels looks at the option only when the number is blank.
    if (source_) {
        if (column == 1 && !changed.number.empty())
            changed.option.clear();
        if (column == 2 && !changed.option.empty())
            changed.number.clear();
        return;
    }
    if (column != 2)
        return;
    // A destination takes a pool on every level the pool leaves through.
    if (!previous.empty())
        for (LevelRow& other : rows_)
            if (other.option == previous)
                other.option.clear();
    // The old pool has been cleared from the rows by now, so a new pool that covers fewer levels
    // leaves no old name behind. A blank or unknown name has the id -1 and ends the change here.
    const int id = PoolId(changed.option);
    const poolentry* pool = id >= 0 ? model_.TiePools.FindPool(id) : nullptr;
    if (!pool || pool->fromDstLevels < 0)
        return;
    const std::string name = changed.option;
    for (LevelRow& other : rows_)
        if (other.slot >= 0 && other.slot < 16 && (pool->fromDstLevels & (1 << other.slot)))
            other.option = name;
}

// Gives the code a source level stores for an option text: "Remove" is -3, and -1 stands for a
// blank, an unknown word or a salvo number outside 1 to 128.
int CDeviceLevelRows::OptionCode(const std::string& text)
{
    if (text == kDisconnect)
        return CDeviceListModel::kDisconnect;
    if (text == kTieline)
        return CDeviceListModel::kTieLine;
    if (text == kRemove)
        return -3;
    const size_t hash = text.rfind('#');
    if (hash == std::string::npos)
        return -1;
    // For "Salvo Save # 7" the kind is "Salvo Save" once the blank before the '#' is trimmed, and
    // n is 7. The code is then kFirstSalvoSave + 6, because save number 1 sits on kFirstSalvoSave
    // itself.
    const std::string kind = TrimRight(text.substr(0, hash));
    const int n = std::atoi(text.c_str() + hash + 1);
    if (n < 1 || n > 128)
        return -1;
    if (kind == "Salvo")
        return CDeviceListModel::kDisconnect + n;
    if (kind == "Salvo Save")
        return CDeviceListModel::kFirstSalvoSave - 1 + n;
    return -1;
}

std::string CDeviceLevelRows::OptionOfCell(const std::string& cell)
{
    if (cell == "DISC")
        return kDisconnect;
    if (cell == "TIE")
        return kTieline;
    // "SALVOSV" has to be looked for before "SALVO", which it contains: "SALVOSV12" would
    // otherwise become "Salvo # SV12" and not "Salvo Save # 12".
    size_t at = cell.find("SALVOSV");
    if (at != std::string::npos)
        return kSalvoSave + cell.substr(at + 7);
    at = cell.find("SALVO");
    if (at != std::string::npos)
        return kSalvo + cell.substr(at + 5);
    return {};
}

// The same number means different things by signal type: 4 is "Mono Right" for audio and
// "Tributary Std" for data. A number outside the type's table gives an empty name.
std::string CDeviceLevelRows::AttributeName(int number, const std::string& signalType)
{
    if (IsAudio(signalType) && number >= 0 && number < static_cast<int>(kAudioAttributes.size()))
        return kAudioAttributes[static_cast<size_t>(number)];
    if (IsData(signalType) && number >= 0 && number < static_cast<int>(kDataAttributes.size()))
        return kDataAttributes[static_cast<size_t>(number)];
    const int video = number - kFirstVideoAttribute;
    if (signalType == "Digital Video" && video >= 0 && video < static_cast<int>(kVideoAttributes.size()))
        return kVideoAttributes[static_cast<size_t>(video)];
    return {};
}

// Needs no signal type because no name stands in two of the tables; adding a name that another
// table already has would break that. A blank or unknown name gives -1.
int CDeviceLevelRows::AttributeNumber(const std::string& name)
{
    for (size_t i = 0; i < kAudioAttributes.size(); ++i)
        if (name == kAudioAttributes[i])
            return static_cast<int>(i);
    for (size_t i = 0; i < kDataAttributes.size(); ++i)
        if (name == kDataAttributes[i])
            return static_cast<int>(i);
    for (size_t i = 0; i < kVideoAttributes.size(); ++i)
        if (name == kVideoAttributes[i])
            return kFirstVideoAttribute + static_cast<int>(i);
    return -1;
}

std::vector<std::string> CDeviceLevelRows::AttributeChoices(const std::string& signalType)
{
    if (IsAudio(signalType))
        return {kAudioAttributes.begin(), kAudioAttributes.end()};
    if (signalType == "Digital Video")
        return {kVideoAttributes.begin(), kVideoAttributes.end()};
    // The offer puts numbers 4 to 7 before 0 to 3. AttributeNumber goes by the table and not by
    // this order, so the stored numbers are unaffected.
    if (IsData(signalType))
        return {kDataAttributes[4], kDataAttributes[5], kDataAttributes[6], kDataAttributes[7],
                kDataAttributes[0], kDataAttributes[1], kDataAttributes[2], kDataAttributes[3]};
    return {};
}

// Trailing blanks are ignored on both sides of the comparison. The result is the pool's own index,
// not its position in the table, and -1 for a blank or unknown name.
int CDeviceLevelRows::PoolId(const std::string& name) const
{
    const std::string wanted = TrimRight(name);
    if (wanted.empty())
        return -1;
    for (int i = 0; i < CTieLinePoolDef::kRows; ++i) {
        const poolentry* pool = model_.TiePools.GetPool(i);
        if (pool && !pool->name.empty() && TrimRight(pool->name) == wanted)
            return pool->index;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// the definition dialog

CSrcDstDeviceDefineModel::CSrcDstDeviceDefineModel(CSrcDestEditor& editor, DeviceDefinition& definition)
    : editor_(editor),
      model_(editor.Model()),
      list_(editor.List()),
      definition_(definition),
      mode_(definition.name8 == "Various" && definition.name4 == "----" ? kSeveralRows
            : definition.row == -1                                     ? kNewDevice
                                                                       : kOneRow),
      source_(definition.label4 == kSourceLabel4),
      levels_(editor, source_, mode_ == kSeveralRows)
{
}

void CSrcDstDeviceDefineModel::Init()
{
    sides_ = {};
    if (mode_ == kNewDevice) {
        // Only offered: the new row counts the index it is given (this one or a typed one), and
        // a cancelled dialog takes none.
        const int free = list_.LowestFreeIndex();
        // With no free index left the field starts out empty.
        index = free >= 0 ? velk::Format("%d", free) : std::string();
        alias.clear();
        description.clear();
        FillChoices(0);
        FillChoices(1);
        stepButtons = false;
    } else {
        FillChoices(1);
        for (Side& side : sides_) {
            side.extSizeEnabled = false;
        }
        sides_[0].extensionEditable = false;
        if (mode_ == kSeveralRows) {
            index = definition_.indexText;
            indexEditable = false;
            sides_[0].group = "Various";
            sides_[1].group = "----";
            sides_[0].extension = sides_[1].extension = "----";
            alias = "Various";
            aliasEditable = false;
            description = "Various";
            sides_[1].groupEnabled = false;
            sides_[1].extensionEditable = false;
        } else {
            // For an existing row the 8-character group, its extension and the sizes are locked;
            // the 4-character name stays open to editing.
            sides_[0].groupEnabled = false;
            LoadRow(definition_.row);
            // The row's index cell may be blank; the record found by the definition's 8-character
            // name then supplies the number.
            if (index.empty())
                if (const devEntry* record = list_.RecordOfName(definition_.name8))
                    index = velk::Format("%d", record->deviceIndex);
            stepButtons = true;
        }
    }
    levels_.Build();
    // A new device and a set of several rows begin with blank levels, since neither has one row to
    // read them from.
    if (mode_ == kOneRow)
        levels_.FillFromRow(definition_.row, false);
    // The arrays start unset, so whatever the caller left in them is not taken for a choice made
    // in the dialog.
    definition_.levels = definition_.tiePools = definition_.attributes = DeviceDefinition::Unset();
}

// Rebuilds the sorted group names offered for one side. GroupIdFor calls it again after adding a
// group, so that the new name can be chosen at once.
void CSrcDstDeviceDefineModel::FillChoices(int side)
{
    std::vector<std::string>& choices = sides_[static_cast<size_t>(side)].choices;
    choices.clear();
    for (const GroupName& group : model_.GetGroups(Table(side)))
        if (!group.name.empty())
            choices.push_back(group.name);
    std::sort(choices.begin(), choices.end());
}

void CSrcDstDeviceDefineModel::ShowGroupOf(int side, int groupId, const std::string& name)
{
    GroupName group;
    if (!model_.GetGroupByIndex(groupId, group, Table(side)))
        return;
    Side& shown = sides_[static_cast<size_t>(side)];
    shown.group = group.name;
    // A group stored wider than its name leaves room for (an older program let the size
    // exceed it) shows only the extension that fits: OK with nothing changed gives the name back.
    const int room = std::max(0, Width(side) - static_cast<int>(group.name.size()));
    // For the name "CAMERA01" in group "CAMERA" with a stored size of 3, the inner call gives
    // "A01"; the room is 8 - 6 = 2, so the outer one leaves "01".
    shown.extension = Last(Last(name, group.extensionSize), room);
    shown.extSize = velk::Format("%d", group.extensionSize);
    RefreshMaximum(side);
}

void CSrcDstDeviceDefineModel::LoadRow(int row)
{
    if (row < 0 || row >= list_.RowCount())
        return;
    const std::string name8 = list_.Cell(row, CDeviceListModel::kName8Column);
    const std::string name4 = list_.Cell(row, CDeviceListModel::kName4Column);
    const std::string indexText = list_.Cell(row, CDeviceListModel::kIndexColumn);
    // Emptied before the lookup so that nothing of the row shown before remains when the new name
    // has no record.
    for (Side& side : sides_)
        side.group = side.extension = side.extSize = side.maximum = std::string();
    index.clear();
    const devEntry* record = list_.RecordOfName(name8);
    alias = record ? record->alias : std::string();
    description = record ? record->description : std::string();
    if (!record)
        return;
    ShowGroupOf(0, record->group8, name8);
    ShowGroupOf(1, record->group4, name4);
    index = indexText;
}

bool CSrcDstDeviceDefineModel::KnownGroup(int side, const std::string& name, int& size) const
{
    GroupName group;
    // The lookup's answer counts only if the stored name is exactly the one asked for, so a match
    // that differs in any character is treated as unknown. The size is left untouched in that
    // case.
    if (name.empty() || !model_.GetGroupByName(name, group, Table(side)) || group.name != name)
        return false;
    size = group.extensionSize;
    return true;
}

void CSrcDstDeviceDefineModel::GroupChosen(int side, const std::string& group)
{
    Side& shown = sides_[static_cast<size_t>(side)];
    int size = 0;
    shown.group = group;
    // The two methods call each other but cannot loop: GroupTyped comes back here only with an
    // upper-case name that KnownGroup has just accepted, and such a name passes this test.
    if (!KnownGroup(side, group, size))
        return GroupTyped(side, group);
    // A stored group brings its own extension size, which is locked. The extension is then run
    // through ExtensionTyped again, because the new group may leave it less room.
    shown.extSize = velk::Format("%d", size);
    shown.extSizeEnabled = false;
    ExtensionTyped(side, shown.extension);
}

void CSrcDstDeviceDefineModel::GroupTyped(int side, const std::string& text)
{
    int size = 0;
    const std::string upper = Upper(text);
    if (KnownGroup(side, upper, size))
        return GroupChosen(side, upper);
    Side& shown = sides_[static_cast<size_t>(side)];
    const int width = Width(side);
    // The extension already typed keeps its place and the group gets what is left: with "012" on
    // the 8-character side, at most 5 bytes of the group are taken.
    const int room = std::max(0, width - static_cast<int>(shown.extension.size()));
    // The name holds width bytes: a letter that would not fit whole is not taken.
    shown.group = velk::NameCut(upper, static_cast<size_t>(room));
    shown.extSizeEnabled = true;
    // The longer of the two parts counts, not their sum: "CAM" without an extension suggests 8 - 3
    // = 5, and "CAM" with "0123" suggests 8 - 4 = 4.
    const int rest = width - static_cast<int>(std::max(shown.group.size(), shown.extension.size()));
    shown.extSize = rest > 0 ? velk::Format("%d", rest) : "0";
    RefreshMaximum(side);
}

void CSrcDstDeviceDefineModel::ExtensionTyped(int side, const std::string& text)
{
    Side& shown = sides_[static_cast<size_t>(side)];
    const int room = std::max(0, Width(side) - static_cast<int>(shown.group.size()));
    // Extensions are hexadecimal digits; a pasted text keeps only those.
    std::string extension = Upper(text);
    // For the group "CAMERA", a pasted "1g2f" is first made "1G2F", then "12F" without the G, and
    // is cut to "12" for the two places left.
    std::erase_if(extension, [](char c) { return !std::isxdigit(static_cast<unsigned char>(c)); });
    if (static_cast<int>(extension.size()) > room)
        extension.resize(static_cast<size_t>(room));
    shown.extension = extension;
    int size = 0;
    // A stored group keeps the size it was defined with; for a new one the size follows the length
    // of the extension typed.
    if (!KnownGroup(side, shown.group, size))
        shown.extSize = velk::Format("%d", static_cast<int>(extension.size()));
    RefreshMaximum(side);
}

void CSrcDstDeviceDefineModel::ExtSizeStepped(int side, int size)
{
    Side& shown = sides_[static_cast<size_t>(side)];
    // Group and extension share the width, on the 4-character side as on the 8-character one.
    const int top = std::min(Width(side) - 1, Width(side) - static_cast<int>(shown.group.size()));
    // Beside "CAMERA" the size stops at 2, the places left in 8. With no group it stops at 7, one
    // below the width.
    shown.extSize = velk::Format("%d", std::clamp(size, 0, std::max(0, top)));
    RefreshMaximum(side);
}

void CSrcDstDeviceDefineModel::RefreshMaximum(int side)
{
    Side& shown = sides_[static_cast<size_t>(side)];
    // The -1 tells MaximumValue that no size is set, which differs from a size of zero. Whatever
    // changes the group, extension or size calls this method afterwards.
    const int size = shown.extSize.empty() ? -1 : std::atoi(shown.extSize.c_str());
    shown.maximum = MaximumValue(shown.group, size, shown.extension, Width(side));
}

bool CSrcDstDeviceDefineModel::IndexKey(char digit)
{
    return std::isdigit(static_cast<unsigned char>(digit)) && IndexTyped(index + digit);
}

// Shows a message and keeps the old index when the text has more than four characters or exceeds
// kMaxIndex. The length is tested first, so atoi does not get a number too long for an int. An
// empty text is accepted and leaves the device without an index.
bool CSrcDstDeviceDefineModel::IndexTyped(const std::string& typed)
{
    // Device indexes run 0 to 1999, what the index table holds.
    if (typed.size() > 4 || std::atoi(typed.c_str()) > kMaxIndex) {
        velk::ShowMessage(velk::Format("The device index cannot be greater than: %d or less than 0", kMaxIndex));
        return false;
    }
    index = typed;
    return true;
}

// Blanks go between the parts so that the extension ends at the name's last place: "CAM" and "01"
// at width 8 give "CAM   01". Parts that are too long together are joined uncut, so the caller has
// to keep them within the width.
std::string CSrcDstDeviceDefineModel::ComposeName(const std::string& group, const std::string& extension, int width)
{
    const int used = static_cast<int>(group.size() + extension.size());
    if (used < width)
        return group + std::string(static_cast<size_t>(width - used), ' ') + extension;
    return group + extension;
}

// Shows the highest name as nines behind the group: "CAM" with size 3 and extension "01" at width
// 8 gives "CAM  999". An extension longer than the size sets the number of nines, and with neither
// of them only the group and blanks remain.
std::string CSrcDstDeviceDefineModel::MaximumValue(const std::string& group, int size, const std::string& extension,
                                                   int width)
{
    int nines = size;
    if (!TrimLeft(extension).empty() || size == -1)
        nines = std::max(size, static_cast<int>(extension.size()));
    nines = std::max(0, nines);
    const int blanks = width - static_cast<int>(group.size()) - nines;
    return group + std::string(static_cast<size_t>(std::max(0, blanks)), ' ') + std::string(static_cast<size_t>(nines), '9');
}

bool CSrcDstDeviceDefineModel::NewGroupFits(int side, const std::string& text)
{
    int size = 0;
    // A stored group passes whatever its size, since nothing is added for it; the limit applies to
    // a group about to be created.
    if (KnownGroup(side, text, size))
        return true;
    // A group whose name and extension size exceed the width makes every later name of it too
    // long; the group-names dialog refuses it with the same words.
    const std::string& typed = sides_[static_cast<size_t>(side)].extSize;
    const int most = Width(side) - static_cast<int>(text.size());
    if (typed.empty() || std::atoi(typed.c_str()) <= most)
        return true;
    velk::ShowMessage(velk::Format("The extension size can not be more than %d", std::max(0, most)));
    return false;
}

// Gives the index of the group with exactly this name, adding it to the side's table when there is
// none. An empty size is stored as 0, and the choices are refilled only after a successful
// addition of a named group.
int CSrcDstDeviceDefineModel::GroupIdFor(int side, const std::string& text)
{
    GroupName group;
    if (model_.GetGroupByName(text, group, Table(side)) && group.name == text)
        return group.index;
    const std::string& size = sides_[static_cast<size_t>(side)].extSize;
    GroupName added;
    added.name = text;
    added.extensionSize = size.empty() ? 0 : std::atoi(size.c_str());
    const int index = side == 0 ? model_.SetGroupName(added) : model_.SetGroupName4(added);
    if (index != -1 && !text.empty())
        FillChoices(side);
    return index;
}

bool CSrcDstDeviceDefineModel::CollectDefinition()
{
    // The name rules: a byte 0xFF, which would end the controller text, becomes "y".
    for (std::string* typed : {&sides_[0].group, &sides_[1].group, &sides_[0].extension, &sides_[1].extension, &alias,
                               &description})
        CConfNameFormatter::ReplaceEndOfInputByte(*typed);
    const std::string indexText = TrimLeft(index);
    const std::string group8 = Upper(TrimRight(sides_[0].group));
    const std::string group4 = Upper(TrimRight(sides_[1].group));
    const std::string longName = TrimLeft(alias);
    const std::string text = TrimLeft(description);
    // Tested after trimming, so a group of blanks is refused like an empty one. The 4-character
    // group has no such test.
    if (group8.empty()) {
        velk::ShowMessage("8 characters Name can not be blank");
        return false;
    }
    // The controller text quotes these fields; a comma or a quote would cut the row.
    for (const std::string* field : {&group8, &group4, &longName, &text})
        if (!IsQuotableName(*field)) {
            velk::ShowMessage("Names and descriptions cannot hold a comma or a double quote");
            return false;
        }
    // Several rows get no group of their own: -1 is stored, and the placeholder names pass through
    // without an extension.
    if (mode_ == kSeveralRows) {
        definition_.group8 = definition_.group4 = -1;
    } else {
        // Both sides are checked before either group is added, because GroupIdFor writes to the
        // model: a refusal on the 4-character side must not leave a new 8-character group behind.
        if (!NewGroupFits(0, group8) || !NewGroupFits(1, group4))
            return false;
        definition_.group8 = GroupIdFor(0, group8);
        definition_.group4 = GroupIdFor(1, group4);
    }
    const std::string extension8 = Upper(TrimRight(sides_[0].extension));
    const std::string extension4 = Upper(TrimRight(sides_[1].extension));
    if (mode_ == kSeveralRows) {
        definition_.name8 = group8;
        definition_.name4 = group4;
    } else {
        // The padded form is compared, as the list holds it. The device's own row is left out; a
        // new device has row -1 and so is compared with the whole list.
        const std::string name8 = ComposeName(group8, extension8, 8);
        for (int row = 0; row < list_.RowCount(); ++row)
            if (row != definition_.row && Upper(list_.Cell(row, CDeviceListModel::kName8Column)) == name8) {
                velk::ShowMessage(velk::Format(
                    "The 8 character device name: %s is duplicated, Please select a different one", group8.c_str()));
                return false;
            }
        definition_.name8 = name8;
        definition_.name4 = ComposeName(group4, extension4, 4);
    }
    // Reached only when no check has refused, so a duplicate name leaves the texts and levels of
    // the definition as they were.
    definition_.indexText = indexText;
    definition_.alias = longName;
    definition_.description = text;
    CollectLevels();
    return true;
}

void CSrcDstDeviceDefineModel::CollectLevels()
{
    // Reset on each collection, because stepping uses the same definition for one device after
    // another and slots without a row must not keep the last device's values.
    definition_.levels = definition_.tiePools = definition_.attributes = DeviceDefinition::Unset();
    for (const LevelRow& row : levels_.Rows()) {
        // Looked up again instead of using row.slot, which may be a mere position for a level the
        // model does not know. Such a level is skipped here.
        const int slot = levels_.SlotOfLevel(row.level);
        if (slot < 0)
            continue;
        int value = -1;
        int pool = -1;
        int attribute = -1;
        if (!source_) {
            attribute = CDeviceLevelRows::AttributeNumber(row.attribute);
            pool = row.option == "Remove" ? -3 : levels_.PoolId(row.option);
        }
        // "Remove" is -3 for a source and -4 for a destination, whose pool has its own -3 above. A
        // number of "12" gives 12; a blank number gives the option's code for a source and -1 for
        // a destination.
        if (row.number == "Remove")
            value = source_ ? -3 : -4;
        else if (row.number.empty())
            value = source_ ? CDeviceLevelRows::OptionCode(row.option) : -1;
        else
            value = std::atoi(row.number.c_str());
        const size_t at = static_cast<size_t>(slot);
        definition_.levels[at] = value;
        definition_.tiePools[at] = pool;
        definition_.attributes[at] = attribute;
    }
}

// Writes the collected definition to the row it came from, so it must follow a successful
// CollectDefinition and precede any change of definition_.row. A source row is written through the
// list, a destination row through the editor.
void CSrcDstDeviceDefineModel::ApplyToRow()
{
    editor_.SetChanged(true, false, false);
    const int row = definition_.row;
    if (source_)
        list_.ApplyToRow(row, CSrcDestEditor::ValuesOf(definition_));
    else
        editor_.ApplyToDestinationRow(row, definition_, false);
    list_.SelectOnly(row);
}

bool CSrcDstDeviceDefineModel::StepTo(Step step)
{
    if (mode_ != kOneRow || list_.RowCount() == 0)
        return false;
    const int row = definition_.row;
    int target = row;
    switch (step) {
    case kFirst:
        target = 0;
        break;
    case kPrevious:
        target = row > 0 ? row - 1 : row;
        break;
    case kNext:
        target = row < list_.RowCount() - 1 ? row + 1 : row;
        break;
    case kLast:
        target = list_.RowCount() - 1;
        break;
    }
    // "Previous" on the first row and "Next" on the last do nothing.
    if (target == row && (step == kPrevious || step == kNext))
        return false;
    // "First" on the first row and "Last" on the last also get this far: they store the row and
    // load it again. If collecting is refused, the dialog stays on the current row with the texts
    // as typed.
    if (!CollectDefinition())
        return false;
    ApplyToRow();
    // Moved only now, since ApplyToRow has just used the old row number; setting it earlier would
    // write this device over the target.
    definition_.row = target;
    LoadRow(target);
    // Fresh rows are built before they are filled, so no option or number of the last device
    // remains. The dialog has to fill its level list again when this returns true.
    levels_.Build();
    levels_.FillFromRow(target, false);
    list_.SelectOnly(target);
    return true;
}
