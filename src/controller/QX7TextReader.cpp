/*
 * Fills a controller model from its configuration text, section by section. Read resets the model,
 * builds the lookups for the two group tables and passes control to the function listed for each
 * known header; that function pulls rows from the shared scanner until its section ends. Some
 * sections lean on what earlier ones left in the model: catalogue rows look up their groups, name
 * extensions need the catalogue's slots, and the status of sources takes its level mask from the
 * levels. Tables whose rows carry a key or a preferred place use small lookups local to their
 * section to settle repeats.
 */
#include "controller/QX7TextReader.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "controller/QX7Editor.h"
#include "model/ConfNameFormatter.h"
#include "model/ConfParse.h"
#include "platform/Format.h"
#include "platform/ProgramLog.h"

using namespace conftext;

namespace {

// A catalogue field is held in 99 characters, a name-extension index in 119.
constexpr size_t kCatalogueFieldChars = 99;
constexpr size_t kExtensionIndexChars = 119;

// The cut is made on the cell as it stands in the text, before its quotes come off, so an opening
// quote uses up one of the 99 characters. Cutting from position 0 is valid for an empty cell too.
std::string_view CatalogueField(const ConfigTextScanner& scanner, size_t index)
{
    return scanner.Field(index).substr(0, kCatalogueFieldChars);
}

// Pads but does not cut: "CAM" with width 8 gains five blanks, while a ten-character name stays
// ten long. The repeated-name check in ReadPhysTable compares these padded forms, so short names
// that differ in trailing blanks alone count as the same name.
std::string PaddedName(std::string_view field, size_t width)
{
    std::string name = StripQuotes(field);
    if (name.size() < width)
        name.resize(width, ' ');
    return name;
}

// The log names the indexes of left-out tie lines up to about this many characters.
constexpr size_t kDroppedTieLinesNamed = 60;

// The row of the tie-line table for a tie line read with that index: row index-1, the editor's
// place for it, unless that row is taken or lies beyond the table's limit (an index is only
// a number in a text, and the table must not grow with it); otherwise a new row at the end
// while the table is below its limit; -1 when there is no room.
int TieLineRow(int index, int size, const std::vector<bool>& taken)
{
    // The larger of the two, so that a table already longer than the maximum can still have all
    // its rows used as homes.
    const int limit = std::max(size, CTieLineDef::kMaxTieLines);
    if (index > 0 && index <= limit) {
        const int home = index - 1;
        // The size test has to come first: taken has one entry per existing row, and a home beyond
        // the end has none to look at. For such a home the caller grows the table.
        if (home >= size || !taken[static_cast<size_t>(home)])
            return home;
    }
    // Reached for an index of 0 or less, one above the limit, or one whose home is taken. With 10
    // rows and a higher maximum, a second tie line of index 5 gets row 10; a later tie line of
    // index 11 then finds its home, row 10, taken and goes to row 11 if there is still room.
    return size < CTieLineDef::kMaxTieLines ? size : -1;
}

// Rows keyed by a number in a table that a section builds afresh: the first row of each key.
template <class Row>
void SetKeyed(std::vector<Row>& table, std::unordered_map<int, size_t>& positions, int key, Row&& row)
{
    // emplace leaves an existing entry alone, so a repeated key yields the position of its first
    // row. The later row then replaces the contents there: keys 4, 7, 4 give two rows, with the
    // third row's data standing first.
    const auto [found, added] = positions.emplace(key, table.size());
    if (added)
        table.push_back(std::move(row));
    else
        table[found->second] = std::move(row);
}

}  // namespace

void CQX7TextReader::Read(std::string_view text, const std::string& deviceName)
{
    // Has to come before the lookups are built, since they are built from the groups the model
    // holds after the reset. From then on the lookups are passed along with each change to the
    // groups, which keeps the two in step.
    model_.ResetToDefaults();
    for (size_t table = 0; table < groupIndexes_.size(); ++table)
        groupIndexes_[table].Build(model_.groups_[table]);
    const std::string owner = "Controller configuration" + (deviceName.empty() ? "" : " of " + deviceName);
    scanner_ = ConfigTextScanner(text.substr(0, CConfParse::EndOfInput(text, owner)));
    using Reader = void (*)(CQX7TextReader&);
    // Built once, at the first call, and shared by later ones. The lambdas capture nothing, so
    // they convert to plain function pointers, and being written inside a member function they may
    // call the private section readers.
    static const std::unordered_map<std::string_view, Reader> kReaders = {
        {"[MX_ROUTER]", [](CQX7TextReader& r) { r.ReadMxRouterSection(); }},
        {"[PL_PARAMS]", [](CQX7TextReader& r) { r.ReadPartylineSection(); }},
        {"[ROUTER_TABLE]", [](CQX7TextReader& r) { r.ReadRouterTable(); }},
        {"[LEVEL_TABLE]", [](CQX7TextReader& r) { r.ReadLevelTable(); }},
        {"[PHYS_SRC_TABLE]", [](CQX7TextReader& r) { r.ReadPhysSrcTable(); }},
        {"[PHYS_DST_TABLE]", [](CQX7TextReader& r) { r.ReadPhysDstTable(); }},
        {"[GROUP_NAMES_TABLE]", [](CQX7TextReader& r) { r.ReadGroupNamesTable(); }},
        {"[GROUP_NAMES4_TABLE]", [](CQX7TextReader& r) { r.ReadGroupNames4Table(); }},
        {"[SRC_NAME_EXTENSION]", [](CQX7TextReader& r) { r.ReadSrcNameExtension(); }},
        {"[DST_NAME_EXTENSION]", [](CQX7TextReader& r) { r.ReadDstNameExtension(); }},
        {"[PHYS_DST_ATTR_TABLE]", [](CQX7TextReader& r) { r.ReadDestAttrTable(); }},
        {"[SALVO_BUFFERS]", [](CQX7TextReader& r) { r.ReadSalvoSection(); }},
        {"[SERIAL_PORTS]", [](CQX7TextReader& r) { r.ReadSerialPortsSection(); }},
        {"[TIE_PARAMS]", [](CQX7TextReader& r) { r.ReadTieParams(); }},
        {"[TIE_TABLE]", [](CQX7TextReader& r) { r.ReadTieTable(); }},
        {"[TIE_POOL_TABLE]", [](CQX7TextReader& r) { r.ReadTiePoolTable(); }},
        {"[DST_TIE_POOL_TABLE]", [](CQX7TextReader& r) { r.ReadDestTiePoolTable(); }},
        {"[SRC_CUSTOM_STATUS]", [](CQX7TextReader& r) { r.ReadCustomStatus(true); }},
        {"[DST_CUSTOM_STATUS]", [](CQX7TextReader& r) { r.ReadCustomStatus(false); }},
    };
    std::string header;
    while (scanner_.NextSection(header) && header != "[QX7_END]") {
        // A header that is not listed has no reader, so its section leaves the model as it was. A
        // new section needs an entry in the table above as well as a reader.
        const auto reader = kReaders.find(header);
        if (reader != kReaders.end())
            reader->second(*this);
    }
}

void CQX7TextReader::ReadMxRouterSection()
{
    while (scanner_.NextRow()) {
        if (scanner_.FieldCount() < 2)
            continue;
        // There is no stop after the first usable row, so with several the last one wins.
        // ReadPartylineSection does the opposite.
        model_.maxInputs_ = DecimalOr(scanner_.Field(0), 0);
        model_.maxOutputs_ = DecimalOr(scanner_.Field(1), 0);
        model_.maxLevels_ = DecimalOr(scanner_.Field(2), 0);
        model_.discInput_ = DecimalOr(scanner_.Field(3), 0);
        model_.mmDiscOutput_ = DecimalOr(scanner_.Field(4), 0);
    }
}

void CQX7TextReader::ReadPartylineSection()
{
    bool taken = false;
    while (scanner_.NextRow()) {
        // The first row with two fields counts; the loop still runs through the remaining rows but
        // ignores them.
        if (taken || scanner_.FieldCount() < 2)
            continue;
        model_.partylineOutputs_ = DecimalOr(scanner_.Field(0), 0);
        model_.partylinePanels_ = DecimalOr(scanner_.Field(1), 0);
        taken = true;
    }
}

void CQX7TextReader::ReadRouterTable()
{
    model_.ClearRouters();
    model_.legacyDiscInputFlag_ = 0;
    while (scanner_.NextRow()) {
        // Seven fields are required. The disconnect input is the eighth, so a row without it is
        // still accepted.
        if (scanner_.FieldCount() < 7)
            continue;
        RouterConfigData router;
        router.routerIndex = DecimalOr(scanner_.Field(0), -1);
        router.name = StripQuotesAndTrailing(scanner_.Field(1));
        router.signalType = CQX7Editor::SignalTypeFromCode(std::string(TrimBoth(scanner_.Field(2))));
        const std::string model(TrimBoth(scanner_.Field(3)));
        // The two codes are spelled out as full model names; other text is kept as it is, trimmed
        // of blanks.
        router.model = model == "QRA1" ? "Quorra 1" : model == "QRA2" ? "Quorra 2" : model;
        router.routerLevel = DecimalOr(scanner_.Field(4), -1);
        router.simulate = TrimBoth(scanner_.Field(5)) == "ON" ? 1 : 0;
        router.refresh = TrimBoth(scanner_.Field(6)) == "ON" ? 1 : 0;
        router.discInput = DecimalOr(scanner_.Field(7), -1);
        router.mmDiscOutput = -1;
        // One router with a disconnect input of its own is enough to set the flag for the whole
        // table; 0 counts as an input, -1 as none.
        if (router.discInput >= 0)
            model_.legacyDiscInputFlag_ = 1;
        model_.AddRouter(router);
    }
}

void CQX7TextReader::ReadLevelTable()
{
    model_.ClearLevels();
    while (scanner_.NextRow()) {
        if (scanner_.FieldCount() < 2)
            continue;
        LevelConfigData level;
        // Current rows carry the disconnect input third; older rows start with the level type.
        const bool current = ParseDecimal(scanner_.Field(2), level.discInput);
        // Tells the two column sets apart by whether the third field is a number. A current row
        // has the level type in field 3 and needs at least 6 fields; an older one has it in field
        // 2 and needs 5. The columns after it are counted from here, so both forms share the code
        // below.
        const size_t type = current ? 3 : 2;
        if (scanner_.FieldCount() < type + 3)
            continue;
        if (!current)
            level.discInput = -1;
        level.levelNumber = DecimalOr(scanner_.Field(0), -1);
        level.name = StripQuotesAndTrailing(scanner_.Field(1));
        level.levelType = CQX7Editor::LevelTypeFromCode(std::string(TrimBoth(scanner_.Field(type))));
        level.signalType = DecimalOr(scanner_.Field(type + 1), -1);
        // A router index of -1 and one that is not a number both leave the level's initial value
        // in place. Otherwise the field is kept as text, not as the parsed number.
        if (DecimalOr(scanner_.Field(type + 2), -1) != -1)
            level.routerIndex = scanner_.Field(type + 2);
        level.followLevels = scanner_.RestAfter(type + 2);
        model_.AddLevel(level);
    }
}

void CQX7TextReader::ReadGroupTable(int table)
{
    while (scanner_.NextRow()) {
        if (scanner_.FieldCount() < 3)
            continue;
        GroupName group;
        group.index = DecimalOr(scanner_.Field(0), -1);
        group.name = WithoutControls(scanner_.Field(1));  // the setter takes off quotes and blanks
        group.extensionSize = DecimalOr(scanner_.Field(2), -1);
        // The lookup goes along so that it learns of the group at once; catalogue rows read later
        // find groups through it rather than through the table.
        model_.SetGroup(table, group, &groupIndexes_[static_cast<size_t>(table)]);
    }
}

// An id of -1 means the row named no group known to the table: a group is then set under the base
// of the device's padded name, which GetNameBase cuts down in place. With a known id the unpadded
// name goes along with it. The result is what the device stores as its group.
int CQX7TextReader::SettleGroup(int table, int groupId, const std::string& paddedName, const std::string& name)
{
    CGroupTableIndex& lookup = groupIndexes_[static_cast<size_t>(table)];
    if (groupId == -1) {
        GroupName group;
        group.name = paddedName;
        CConfNameFormatter::GetNameBase(group.name);
        return model_.SetGroup(table, group, &lookup);
    }
    return model_.FindOrCreateGroup(table, name, groupId, &lookup);
}

void CQX7TextReader::ReadPhysTable(bool sources)
{
    CSrcDestDeviceList& catalogue = sources ? model_.Sources : model_.Destinations;
    catalogue.RemoveAll();
    // The catalogue is built here in order, so its checks run on sets rather than scans.
    std::unordered_set<std::string> names;
    // Holds the indexes of devices that were kept. A row refused for its name does not enter its
    // index, so a later row may still use that index.
    std::unordered_set<int> indexes;
    int nextSlot = 0;
    // Sources: index, names, group ids, alarm; destinations have a sync column before the ids.
    const size_t firstId = sources ? 3 : 4;
    // Room for every row at once: the slots then grow without moving the devices read.
    catalogue.ReserveRoom(static_cast<int>(scanner_.LinesLeftInSection()));
    while (scanner_.NextRow()) {
        if (scanner_.FieldCount() < 4)
            continue;
        CSrcDestDeviceDef device;
        if (!ParseDecimal(CatalogueField(scanner_, 0), device.deviceIndex))
            continue;
        const std::string name8 = StripQuotes(CatalogueField(scanner_, 1));
        device.name8 = PaddedName(CatalogueField(scanner_, 1), 8);
        device.name4 = PaddedName(CatalogueField(scanner_, 2), 4);
        // The first device with an index keeps it. This test comes before the groups are settled,
        // so a repeated row adds no group.
        if (indexes.contains(device.deviceIndex)) {
            velk::WriteProgramLog(velk::Format("Controller configuration: %s \"%s\" repeats device index %d and was left out.",
                                               sources ? "source" : "destination", name8.c_str(), device.deviceIndex));
            continue;
        }
        int group8 = -1;
        int group4 = -1;
        size_t firstLevel = firstId + 1;  // older rows: the alarm column where the ids would be
        // A number here marks a row with group ids. For a source these are fields 3 and 4, the
        // alarm is field 5 and the levels start at 6; an older source row has the alarm in field 3
        // and levels from 4. Destinations are one further along throughout because of the sync
        // column.
        if (ParseDecimal(CatalogueField(scanner_, firstId), group8)) {
            // An id counts only if its group table holds it by now. An unknown one becomes -1, and
            // SettleGroup then goes by the device's name, so a device does not point at a missing
            // group.
            if (!ParseDecimal(CatalogueField(scanner_, firstId + 1), group4) ||
                !model_.FindGroup(1, group4, &groupIndexes_[1]))
                group4 = -1;
            if (!model_.FindGroup(0, group8, &groupIndexes_[0]))
                group8 = -1;
            firstLevel = firstId + 3;
        }
        device.group = SettleGroup(0, group8, device.name8, name8);
        device.group4 = SettleGroup(1, group4, device.name4, StripQuotes(CatalogueField(scanner_, 2)));
        device.ClearLevels();
        // Cells beyond the sixteenth are ignored, and levels the row has no cell for stay as
        // ClearLevels left them.
        for (size_t field = firstLevel, level = 0; field < scanner_.FieldCount() && level < 16; ++field, ++level) {
            const std::string_view cell = CatalogueField(scanner_, field);
            int number = -1;
            // The tie-line words are recognised for sources alone; in a destination row they are
            // no number and get no special value.
            if (!ParseDecimal(cell, number) && sources) {
                const std::string_view word = TrimLeading(cell);
                if (word == "TL" || word == "TIE")
                    number = CQX7Editor::kTieLineCell;
            }
            device.levels[level] = number;
        }
        device.levelCount = 16;
        device.inUse = 1;
        // A repeated 8-character name is refused, as the catalogue refuses it (a device
        // without an index is no device to the look-ups by name).
        if (names.contains(device.name8))
            continue;
        // Devices with index -1 do not reserve their name for later rows, yet are themselves
        // refused when the name is already taken.
        if (device.deviceIndex != -1)
            names.insert(device.name8);
        indexes.insert(device.deviceIndex);
        // The slot number advances for kept devices alone, so refused rows leave no gaps and slots
        // follow the order of the text.
        catalogue.ReserveSlots(nextSlot + 1);
        catalogue.SetDeviceAt(nextSlot++, device);
    }
}

void CQX7TextReader::ReadNameExtension(bool sources)
{
    CSrcDestDeviceList& catalogue = sources ? model_.Sources : model_.Destinations;
    // Maps device index to slot once, so that rows need no scan of the catalogue. It reflects the
    // catalogue as it is now: an extension row whose device has not been read yet finds nothing
    // and is dropped.
    std::unordered_map<int, int> slotOfIndex;
    for (int slot = 0; slot < catalogue.GetSize(); ++slot) {
        if (const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot))
            slotOfIndex.emplace(device->deviceIndex, slot);
    }
    while (scanner_.NextRow()) {
        int index = 0;
        if (scanner_.FieldCount() < 3 || !ParseDecimal(scanner_.Field(0).substr(0, kExtensionIndexChars), index))
            continue;
        const auto found = slotOfIndex.find(index);
        if (found == slotOfIndex.end())
            continue;
        // The device is changed in place, in its slot; its index and padded names are not touched,
        // so the map stays valid.
        CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(found->second);
        device->alias = StripQuotes(scanner_.Field(1));
        device->description = StripQuotes(scanner_.Field(2));
    }
}

void CQX7TextReader::ReadDestRows(bool attributes)
{
    std::vector<DestTiePool>& table = attributes ? model_.destAttributes_ : model_.destTiePools_;
    table.clear();
    std::unordered_map<int, size_t> positions;
    while (scanner_.NextRow()) {
        if (scanner_.FieldCount() < 2)
            continue;
        DestTiePool row;
        row.destIndex = DecimalOr(scanner_.Field(0), -1);
        // Field 1 goes to values[0], field 2 to values[1] and so on: a row "5,1,2" gives
        // destination 5 the values 1 and 2. Fields beyond the array are ignored, and values
        // without a field keep their initial state.
        for (size_t field = 1; field < scanner_.FieldCount() && field <= row.values.size(); ++field)
            row.values[field - 1] = DecimalOr(scanner_.Field(field), -1);
        // The key is copied from the row before the row is moved: std::move here is just a cast,
        // and the contents leave when SetKeyed stores them. Taking the row by value there would
        // lose that guarantee.
        SetKeyed(table, positions, row.destIndex, std::move(row));
    }
}

void CQX7TextReader::ReadDestAttrTable()
{
    ReadDestRows(true);
}

void CQX7TextReader::ReadDestTiePoolTable()
{
    ReadDestRows(false);
}

void CQX7TextReader::ReadSalvoSection()
{
    model_.Salvos.ClearAll();
    int lastBuffer = 0;
    int nextTake = 0;
    while (scanner_.NextRow()) {
        if (scanner_.FieldCount() < 2)
            continue;
        const int buffer = DecimalOr(scanner_.Field(0), 0);
        // Rows out of range are skipped before the take counter is looked at, so one between two
        // rows of the same buffer does not restart its numbering. A buffer field that is not a
        // number counts as buffer 0.
        if (buffer < 0 || buffer >= CSalvoBuffer::kBuffers)
            continue;
        // A buffer's rows follow each other; another buffer number starts at take 0 again.
        if (buffer != lastBuffer) {
            lastBuffer = buffer;
            nextTake = 0;
        }
        SalvoTake take;
        take.Type = scanner_.Field(1);
        take.Source = DecimalOr(scanner_.Field(2), 0);
        take.Destination = DecimalOr(scanner_.Field(3), 0);
        take.Levels = HexOr(scanner_.Field(4), 0);
        model_.Salvos.SetTake(buffer, nextTake, take);  // refused beyond the 128th take
        ++nextTake;
    }
}

void CQX7TextReader::ReadSerialPortsSection()
{
    // Ports the section does not mention keep these defaults. A port that has a row gets all its
    // settings from that row, missing numbers included: 8 data bits and 1 stop bit.
    model_.SerialPorts.SetDefaults();
    while (scanner_.NextRow()) {
        if (scanner_.FieldCount() < 2)
            continue;
        // A port field that is not a number is taken as port 1, while a number without a port
        // yields null and the row is skipped.
        SerialPort* port = model_.SerialPorts.GetPort(DecimalOr(scanner_.Field(0), 1));
        if (!port)
            continue;
        port->protocol = TrimLeading(scanner_.Field(1));
        port->baudRate = TrimLeading(scanner_.Field(2));
        port->dataBits = DecimalOr(scanner_.Field(3), 8);
        port->parity = TrimLeading(scanner_.Field(4));
        port->stopBits = DecimalOr(scanner_.Field(5), 1);
    }
}

void CQX7TextReader::ReadTieParams()
{
    while (scanner_.NextRow()) {
        if (scanner_.FieldCount() < 2)
            continue;
        model_.maxTieLines_ = DecimalOr(scanner_.Field(0), 0);
        model_.maxSearch_ = DecimalOr(scanner_.Field(1), 1);
    }
}

void CQX7TextReader::ReadTiePoolTable()
{
    model_.TiePools.ResetAll();
    int row = 0;
    while (scanner_.NextRow()) {
        // The row test guards the dereference below. Pools are placed by their order in the text,
        // not by index, and row moves on for accepted rows alone, so short rows leave no gap.
        if (scanner_.FieldCount() < 2 || row >= CTieLinePoolDef::kRows)
            continue;
        poolentry& pool = *model_.TiePools.GetPool(row++);
        pool.index = DecimalOr(scanner_.Field(0), 1);
        pool.name = Unquote(scanner_.Field(1));
        pool.capacity = DecimalOr(scanner_.Field(2), 1);
        pool.alarmThreshold = DecimalOr(scanner_.Field(3), 1);
        pool.toSrcLevels = HexOr(scanner_.Field(4), 0);
        pool.fromDstLevels = HexOr(scanner_.Field(5), 0);
        pool.alarmPercent = DecimalOr(scanner_.Field(6), -1);
    }
}

void CQX7TextReader::ReadTieTable()
{
    CTieLineDef& ties = model_.TieLines;
    ties.ResetAll();
    // One flag per row of the table, kept at the table's size whenever that grows; TieLineRow
    // relies on the two matching.
    std::vector<bool> taken(static_cast<size_t>(ties.GetSize()));
    int unnamed = 0;
    int droppedCount = 0;
    int namedCount = 0;
    std::string dropped;  // the first indexes left out, for the log
    while (scanner_.NextRow()) {
        if (scanner_.FieldCount() < 2)
            continue;
        tieline tie;
        CTieLineDef::ResetRow(tie);
        tie.index = DecimalOr(scanner_.Field(0), 1);
        tie.pool = DecimalOr(scanner_.Field(1), 1);
        size_t firstValue = 2;
        int firstSource = 0;
        if (scanner_.FieldCount() > 2) {
            // A number in the third field means it is already the first source, so the pairs start
            // there and a name is made up. The made-up names count the unnamed rows, not the
            // tie-line indexes: the first is "TIE 1" whatever its index.
            if (ParseDecimal(scanner_.Field(2), firstSource)) {
                tie.name = velk::Format("TIE %d", ++unnamed);  // an older row without a name
            } else {
                tie.name = Unquote(scanner_.Field(2));
                firstValue = 3;
            }
        }
        int pairs = 0;
        for (size_t field = firstValue; field < scanner_.FieldCount() && pairs < tieline::kPositions; field += 2) {
            tie.sources[pairs] = DecimalOr(scanner_.Field(field), -1);
            // An odd number of values leaves the last source without a destination, stored as -1.
            // Values 3, 4, 5 give the pairs 3/4 and 5/-1, and a level count of 2.
            tie.destinations[pairs] = field + 1 < scanner_.FieldCount() ? DecimalOr(scanner_.Field(field + 1), -1) : -1;
            ++pairs;
        }
        if (scanner_.FieldCount() > 2)
            tie.levelCount = pairs;
        else
            tie.levelCount = 0;
        const int row = TieLineRow(tie.index, ties.GetSize(), taken);
        if (row < 0) {
            // The length is tested before adding, so the list may run slightly past the limit but
            // no index is cut in half. namedCount falling behind droppedCount is what puts the
            // dots at the end of the log line.
            if (dropped.size() < kDroppedTieLinesNamed) {
                dropped += velk::Format(dropped.empty() ? "%d" : ", %d", tie.index);
                ++namedCount;
            }
            ++droppedCount;
            continue;
        }
        if (row >= ties.GetSize()) {
            const int oldSize = ties.GetSize();
            ties.SetSize(row + 1);
            taken.resize(static_cast<size_t>(row + 1));
            // Growing to a far home leaves rows between that no tie line has filled. With 10 rows,
            // index 15 goes to row 14: rows 10 to 13 are reset here and stay free for the tie
            // lines whose homes they are.
            for (int blank = oldSize; blank < row; ++blank)
                CTieLineDef::ResetRow(*ties.GetRow(blank));
        }
        *ties.GetRow(row) = tie;
        taken[static_cast<size_t>(row)] = true;
    }
    if (droppedCount > 0) {
        velk::WriteProgramLog(velk::Format("Controller configuration: %d tie line(s) found no room in the tie-line table "
                                           "of %d rows and were left out (indexes %s%s).",
                                           droppedCount, CTieLineDef::kMaxTieLines, dropped.c_str(),
                                           namedCount < droppedCount ? ", ..." : ""));
    }
}

void CQX7TextReader::ReadCustomStatus(bool sources)
{
    const int table = sources ? CQX7Editor::kSourceTable : CQX7Editor::kDestTable;
    model_.ResetCustomStatus(table);
    model_.ClearCustomStatus(table);
    std::vector<CustomStatus>& rows = model_.CustomStatusTable(table);
    // Rows are large: room for one a device of the catalogue (read before, as the writer orders it).
    rows.reserve(static_cast<size_t>((sources ? model_.Sources : model_.Destinations).GetSize()));
    // Destinations use the first level alone. For sources, bit n-1 stands for level n, so levels 1
    // and 3 give mask 5. The levels come from the model as filled so far, so the level table has
    // to be read before this section for its levels to count.
    int mask = 1;
    if (sources) {
        mask = 0;
        for (const LevelConfigData& level : model_.levels_) {
            if (level.levelNumber >= 1 && level.levelNumber <= kControllerLevels)
                mask |= 1 << (level.levelNumber - 1);
        }
    }
    std::unordered_map<int, size_t> positions;
    while (scanner_.NextRow()) {
        if (scanner_.FieldCount() < 2)
            continue;
        CustomStatus row;
        row.rowIndex = DecimalOr(scanner_.Field(0), 0);
        row.deviceIndex = DecimalOr(scanner_.Field(1), 0);
        row.levelMask = mask;
        int pairs = 0;
        for (size_t field = 2; field < scanner_.FieldCount() && pairs < kControllerLevels; field += 2, ++pairs) {
            row.names8[pairs] = StripQuotesAndTrailing(scanner_.Field(field));
            row.names4[pairs] = StripQuotesAndTrailing(scanner_.Field(field + 1));
        }
        // The positions filled, and the one after them, carry the level's flag.
        for (int k = 0; pairs > 0 && k <= pairs && k < kControllerLevels; ++k)
            row.levelFlags[k] = (mask >> k & 1) ? 1 : -1;
        // Rows are keyed by row index, not device index, so one device may have several rows,
        // while a repeated row index replaces the earlier row.
        if (row.rowIndex >= 0)
            SetKeyed(rows, positions, row.rowIndex, std::move(row));
    }
}
