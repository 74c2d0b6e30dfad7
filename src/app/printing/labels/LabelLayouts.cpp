/*
 * Turns the keys of a panel into lines of label text and lays them out twice: as the dialog's grid
 * with separator rows (BuildLabelGrid) and as the print table without them (BuildLabelTable). Both
 * find the model in one static list of layouts, expand its placement into rows of cells and ask
 * KeyLabelLines for each cell's text, so both start from the same texts. KeyLabelLines gathers up
 * to three parts by the layout's text rule, then splits or orders them into the layout's number of
 * lines. An unknown model gives an empty grid, or a table that is only cleared and reset.
 */
#include "app/printing/labels/LabelLayouts.h"

#include <algorithm>
#include <cstdlib>

#include "app/TextFields.h"
#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/FunctionList.h"
#include "platform/NameBytes.h"

namespace {

using R = LabelTextRule;

// Function groups the rules tell apart.
constexpr int kSourceKeyGroup = 1;
// RlpTexts also compares this value with a device kind, so both numberings have to agree on it.
constexpr int kDestinationKeyGroup = 2;
constexpr int kDeviceKey = 6;
constexpr int kDestinationPair = 13;
constexpr int kSourcePair = 17;

LabelLayoutRow Wrap(const char* model, int keys, int columns, int lines, int width, int height,
                    float printSize = 9, float dialogSize = 9)
{
    LabelLayoutRow row{model, keys, columns, lines, width, height};
    row.printPointSize = printSize;
    row.dialogPointSize = dialogSize;
    row.rules = lines == 2 ? LabelRules::KeyPairs : LabelRules::KeyRows;
    return row;
}

LabelLayoutRow Placed(const char* model, int keys, int columns, int width, int height, LabelTextRule texts,
                      const char* placement)
{
    LabelLayoutRow row{model, keys, columns, 3, width, height, texts, placement};
    return row;
}

std::vector<LabelLayoutRow> MakeRows()
{
    std::vector<LabelLayoutRow> rows;
    // The 64-, 128- and 192-key panels and the MKP-48: two lines a key, 8 keys a row.
    for (const auto& [model, keys] : {std::pair{"MKP-64", 64}, {"MKP-128", 128}, {"MKP-192", 192}})
        rows.push_back(Wrap(model, keys, 8, 2, 800, 360, 8, 8));
    rows.push_back(Wrap("MKP-48", 16, 8, 2, 800, 360, 8, 9));

    // Each key row adds up to the 16 columns: one unwritten cell, eight keys and seven blanks. The
    // last two rows hold template sources instead of keys.
    LabelLayoutRow mkp32{"MKP-32", 16, 16, 1, 775, 560, R::Mkp32,
                         ".,0-7,-,-,-,-,-,-,-;.,8-15,-,-,-,-,-,-,-;s0-s15;s16-s31"};
    mkp32.printPointSize = 8;
    mkp32.rules = LabelRules::Boxes;
    mkp32.landscape = true;
    rows.push_back(mkp32);

    // The level-key panels: rows of 11 keys (the "-2" panels' rows of 22 wrap after 11).
    for (const auto& [model, keys] :
         {std::pair{"MKP-72", 44}, {"MKP-72-2", 88}, {"MKP-36", 44}, {"MKP-36-2", 88}})
        rows.push_back(Wrap(model, keys, 11, 3, 910, 388));
    rows.push_back(Wrap("MKP-XY", 55, 11, 3, 910, 388));

    for (const char* model : {"MKP-SX", "MKP-MX"}) {
        LabelLayoutRow row = Placed(model, 38, 9, 910, 388, R::KeyFunction, "0-6,-,-;7-13,-,-;23-29,-,-;31-37,-,-;14-22;30");
        row.onlyInUse = true;
        rows.push_back(row);
    }
    for (const auto& [model, offAbove] : {std::pair{"MKPMMA", 26}, {"MKPMMB", 31}}) {
        // Key 2 fills the last four cells of the first row, so a key number does not name one cell
        // here. For this rule offAt, offAbove and fixedOrder are read as positions: position 3 is
        // key 6. With offAbove 26 an "Off" at positions 27 to 29 prints blank; with 31 none of the
        // 30 positions is above the limit.
        LabelLayoutRow row = Placed(model, 30, 10, 910, 388, R::KeypadMM, "0,8,3,6,9,7,2,2,2,2;10-19;20-29");
        row.fixedOrder = "0,3,6-9";
        row.offAt = 2;
        row.offAbove = offAbove;
        rows.push_back(row);
    }
    LabelLayoutRow dta = Placed("MKPDTA", 26, 8, 910, 388, R::KeypadDT, "0,3,4,5,6,23,24,25;7-14;15-22");
    LabelLayoutRow dtb = Placed("MKPDTB", 32, 10, 910, 388, R::KeypadDT, "0,3,4,5,6,27,28,29,30,31;7-16;17-26");
    // Here the "Off" limits are compared with key numbers, not positions: on the MKPDTB they blank
    // an "Off" on keys 27 to 31.
    for (LabelLayoutRow* row : {&dta, &dtb}) {
        row->offAt = 2;
        row->offAbove = 26;
        rows.push_back(*row);
    }

    LabelLayoutRow mkp1 = Placed("MKP-1", 44, 11, 910, 388, R::KeyFunction, "-,-,0-8;-,-,20-28;9-19;29-39");
    // A caption replaces all the text of its key, so key 0 reads "Destinat." whatever function it
    // has.
    mkp1.captions = "0=Destinat.;20=Source";
    rows.push_back(mkp1);
    LabelLayoutRow mkp2 = Placed("MKP-2", 44, 11, 910, 388, R::KeyFunction, "-,-,0-8;20-30;9-19;31-41");
    mkp2.captions = "0=Source";
    rows.push_back(mkp2);

    for (const char* model : {"RLP-SX/16", "RLP-MX/16"}) {
        LabelLayoutRow row = Placed(model, 38, 9, 1000, 450, R::RlpMX, "0-6,-,-;7-13,-,-;14-20,-,-;21-27,-,-;28,30-37;29");
        row.fixedOrder = "1-5,8-12,15-19,22-26";
        row.onlyInUse = true;
        rows.push_back(row);
    }
    for (const auto& [model, texts] : {std::pair{"RLP-32", R::Rlp32}, {"RLP-64/8", R::Rlp64}}) {
        // Key 18 is wide and takes two columns, which brings the second row to 8 + 2 = 10 like the
        // others.
        LabelLayoutRow row = Placed(model, 39, 10, 1000, 450, texts, "0-9;10-17,18w;19-28;29-38");
        row.onlyInUse = true;
        row.destinationKey = texts == R::Rlp64 ? 21 : -1;
        row.title = texts == R::Rlp64 ? "RLP-64" : "";
        rows.push_back(row);
    }
    LabelLayoutRow xy = Placed("RLP-XY/16", 70, 8, 1000, 450, R::RlpXY,
                               "-,0-4,6,7;16-21,23,24;34-39,41,42;52-57,59,60;9-15,.;26-33;44-51;62-69");
    xy.fixedOrder = "10-14,27-31,45-49,64-67";
    xy.checkedDestinationKeys = "16-19";
    xy.checkedSourceKeys = "34-37,52-55";
    xy.onlyInUse = true;
    xy.darkSeparatorAfter = 15;
    rows.push_back(xy);
    LabelLayoutRow rlp2 = Placed("RLP-2", 38, 10, 1000, 450, R::Rlp2, "-,0-8;18-27;9-17,.;28-37");
    rlp2.fixedOrder = "7-16,26-35";
    rlp2.destinationKey = 1;
    rlp2.onlyInUse = true;
    rlp2.darkSeparatorAfter = 17;
    rows.push_back(rlp2);
    return rows;
}

using velk::Trimmed;

// "a-b" or "a" as a range; the second number may carry the template sources' "s" ("0-s15").
std::pair<int, int> Range(std::string_view token)
{
    const std::string text(token);
    // The search starts at index 1, so a leading minus belongs to the first number. In "0-s15" the
    // 's' after the dash is skipped and the result is {0, 15}. atoi stops at the first character
    // that is no digit, so "18w" gives {18, 18}.
    const size_t dash = text.find('-', 1);
    const int first = std::atoi(text.c_str());
    const int last = dash == std::string::npos ? first : std::atoi(text.c_str() + dash + 1 + (text[dash + 1] == 's'));
    return {first, last};
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The limit includes text.size(), so an empty text gives one empty part, and "1," gives "1"
    // and an empty part. The parts are views into the text, which has to outlive them.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool InList(const char* list, int value)
{
    // Without this test an empty list would split into one empty token, which Range reads as 0 to
    // 0, and the list would seem to hold key 0.
    if (!list || !*list)
        return false;
    for (std::string_view token : Split(list, ',')) {
        const auto [first, last] = Range(token);
        if (value >= first && value <= last)
            return true;
    }
    return false;
}

std::string CaptionOf(const LabelLayoutRow& row, int key)
{
    if (!*row.captions)
        return {};
    for (std::string_view entry : Split(row.captions, ';')) {
        const size_t equals = entry.find('=');
        if (equals != std::string_view::npos && std::atoi(std::string(entry.substr(0, equals)).c_str()) == key)
            return std::string(entry.substr(equals + 1));
    }
    return {};
}

// The parts of one key's text before they have an order. ThreeLines settles which line each takes;
// t also becomes the text of the grid's separator row.
struct Texts {
    std::string u, l, t;
};

// The name of a device of a catalogue, empty for none.
std::string Name8(const CSrcDestDeviceList* list, int device)
{
    return list && device >= 0 ? list->GetName8(device) : std::string();
}

bool Holds(const CSrcDestDeviceList* list, const std::string& name)
{
    return list && !name.empty() && list->GetIndexByName(name) >= 0;
}

std::string CatalogueLabel(const CLabelPanel& panel, int function, int group)
{
    return panel.functions ? panel.functions->GetLabel(function, group) : std::string();
}

// A catalogue label in two: at its bar, else its text and its trailing digits.
void SplitFunctionLabel(const std::string& label, std::string& first, std::string& second)
{
    first = label;
    second.clear();
    if (label.find('|') != std::string::npos) {
        CConfNameFormatter::SplitAtBar(first, second);
        return;
    }
    // The helpers change their argument in place, so each part starts as a copy of the whole
    // label.
    CConfNameFormatter::GetDecimalNameBase(first);
    second = label;
    CConfNameFormatter::GetDecimalSuffix(second);
}

// The rule by function group that every MKP model shares.
Texts KeyFunctionTexts(const LabelLayoutRow& row, const CLabelPanel& panel, int key, int position)
{
    const CButtonList& keys = *panel.buttons;
    const int group = keys.GetFunctionGroup(key);
    Texts texts;
    switch (group) {
    case kSourceKeyGroup: texts.u = Name8(panel.sources, keys.GetUpperDevice(key)); break;
    case kDestinationKeyGroup: texts.u = Name8(panel.destinations, keys.GetUpperDevice(key)); break;
    case kDeviceKey:
        texts.u = keys.GetUpperLabel(key);
        texts.l = keys.GetLowerLabel(key);
        texts.t = CatalogueLabel(panel, keys.GetFunctionNumber(key), kDeviceKey);
        break;
    case kDestinationPair:
        texts.u = Name8(panel.destinations, keys.GetUpperDevice(key));
        texts.l = Name8(panel.destinations, keys.GetLowerDevice(key));
        break;
    case kSourcePair:
        texts.u = Name8(panel.sources, keys.GetUpperDevice(key));
        texts.l = Name8(panel.sources, keys.GetLowerDevice(key));
        break;
    default: {
        std::string label = CatalogueLabel(panel, keys.GetFunctionNumber(key), group);
        // The keypads' "Off" keys print blank where the keypad has no such key.
        const int at = row.texts == R::KeypadMM ? position : key;
        if (label == "Off" && (at == row.offAt || at > row.offAbove))
            label = "  ";
        SplitFunctionLabel(label, texts.u, texts.l);
        // The keypad positions with fixed order print a function one line down.
        if (row.texts == R::KeypadMM && InList(row.fixedOrder, position)) {
            // ThreeLines prints these positions as u, l, t without reordering, so clearing u
            // leaves the first line empty: "A|B" gives an empty line, "A" and "B". l has to be
            // copied to t before u overwrites it.
            if (label.find('|') != std::string::npos) {
                texts.t = texts.l;
                texts.l = texts.u;
            } else {
                texts.l = texts.u;
            }
            texts.u.clear();
        }
        break;
    }
    }
    return texts;
}

Texts RlpTexts(const LabelLayoutRow& row, const CLabelPanel& panel, int key)
{
    const CButtonList& keys = *panel.buttons;
    Texts labels{keys.GetLabel(key, 1), keys.GetLabel(key, 2), keys.GetLabel(key, 3)};
    // A key with button number -1 keeps the labels of the key list. The destination keys of Rlp2
    // and Rlp64 are tested before this, and RlpMX uses the labels for each key.
    const bool numbered = keys.GetButtonNumber(key) != -1;
    const std::string name = keys.GetDeviceName(key, 1);
    Texts texts;
    switch (row.texts) {
    case R::RlpMX: return labels;
    case R::Rlp2:
        if (key == row.destinationKey) {
            texts.u = labels.u;
            const std::string upper = keys.GetDeviceName(key, 1);
            const std::string lower = keys.GetDeviceName(key, 2);
            // When both devices are in the catalogue, u is empty and l and t hold the two names.
            // Outside the device and pair groups ThreeLines orders them l, u, t, so the names
            // stand on the outer lines with an empty one between.
            if (Holds(panel.destinations, upper)) {
                texts.l = upper;
                texts.u.clear();
            } else {
                texts.l = " ";
            }
            texts.t = Holds(panel.destinations, lower) ? lower : " ";
            return texts;
        }
        if (numbered) {
            texts.u = Holds(panel.sources, name) ? name : " ";
            return texts;
        }
        return labels;
    case R::RlpXY:
        if (!numbered)
            return labels;
        // The checked keys fall back to their own label when the catalogue lacks the device name;
        // the other numbered keys show the name as the key list has it, without a lookup.
        if (keys.GetDeviceKind(key) == kDestinationKeyGroup && InList(row.checkedDestinationKeys, key)) {
            const bool held = Holds(panel.destinations, name);
            texts.u = held ? name : labels.u;
            texts.l = held ? "" : " ";
        } else if (InList(row.checkedSourceKeys, key)) {
            texts.u = Holds(panel.sources, name) ? name : labels.u;
            texts.l = " ";
        } else {
            texts.u = name;
        }
        return texts;
    case R::Rlp32:
        if (!numbered)
            return {labels.u, labels.l, {}};
        if (Holds(panel.sources, name)) {
            // u stays empty, so the first line is free: a name that splits takes the second and
            // third lines, an unsplit one the third alone.
            texts.l = name;
            texts.t = SplitLabelText(texts.l);
        }
        return texts;
    case R::Rlp64:
        if (key == row.destinationKey) {
            texts.l = "dest";
            if (numbered) {
                texts.u = Name8(panel.destinations, keys.GetUpperDevice(key));
                texts.l = Name8(panel.destinations, keys.GetLowerDevice(key));
            }
            return texts;
        }
        if (!numbered)
            return {labels.u, labels.l, {}};
        texts.u = Name8(panel.sources, keys.GetUpperDevice(key));
        // With two or more assignments the lower source is left out; l is then empty and
        // ThreeLines puts the upper name on the first line.
        if (panel.assignmentCount < 2) {
            texts.l = Name8(panel.sources, keys.GetLowerDevice(key));
            if (texts.l.empty())
                texts.l = " ";
        }
        return texts;
    default: return texts;
    }
}

std::vector<std::string> ThreeLines(const LabelLayoutRow& row, const CLabelPanel& panel, int key, int position,
                                    const Texts& texts)
{
    const std::string& u = texts.u;
    const std::string& l = texts.l;
    const std::string& t = texts.t;
    switch (row.texts) {
    case R::Rlp32:
    case R::Rlp64:
        // A lone text goes on the middle line, except under Rlp64, where only the text equal to
        // the layout's title does and the others go on the first line.
        if (l.empty())
            return row.texts == R::Rlp64 && u != row.title ? std::vector<std::string>{u, "", ""}
                                                          : std::vector<std::string>{"", u, ""};
        return t.empty() ? std::vector<std::string>{u, "", l} : std::vector<std::string>{u, l, t};
    case R::KeypadMM:
        if (InList(row.fixedOrder, position))
            return {u, l, t};
        break;
    case R::RlpMX:
    case R::Rlp2:
    case R::RlpXY:
        // These keys keep l above u even when t is empty. With u "A", l "B" and no t they print
        // "B", "A" and an empty line, where the general order below would give "A", an empty line
        // and "B".
        if (InList(row.fixedOrder, key))
            return {l, u, t};
        break;
    default: break;
    }
    // A device key prints its catalogue label, held in t, between its two legends. A pair has no
    // t, so its two device names stand on the outer lines.
    const int group = panel.buttons->GetFunctionGroup(key);
    if (group == kDeviceKey || group == kDestinationPair || group == kSourcePair)
        return {u, t, l};
    if (l.empty())
        return {"", u, ""};
    if (t.empty())
        return {u, "", l};
    return {l, u, t};
}

// What the second column of a key that takes two (the panel's title key) shows on its middle
// line: the key's legend.
std::string WideText(const CLabelPanel& panel, const LabelPlacedCell& cell)
{
    return panel.buttons ? Trimmed(panel.buttons->GetUpperLabel(cell.index)) : std::string();
}

}  // namespace

const std::vector<LabelLayoutRow>& LabelLayoutRows()
{
    // Built once on first use and constant afterwards, so the pointers that FindLabelLayout gives
    // into it stay valid while the program runs.
    static const std::vector<LabelLayoutRow> rows = MakeRows();
    return rows;
}

const LabelLayoutRow* FindLabelLayout(std::string_view model)
{
    for (const LabelLayoutRow& row : LabelLayoutRows())
        if (model == row.model)
            return &row;
    return nullptr;
}

// Cuts the name down to its first line and returns the second. A blank decides first: "CAM 1 A"
// gives "CAM" and "1 A". Without one, a name of up to five bytes stays whole, and a longer one
// gives its first five and last three: "CAMERA12" becomes "CAMER" and "A12". The tail has to be
// taken before the name is cut.
std::string SplitLabelText(std::string& name)
{
    std::string second;
    const size_t blank = name.find(' ');
    if (blank != std::string::npos) {
        second = name.substr(blank + 1);
        name.resize(blank);
    } else if (name.size() > 5) {
        // Neither line begins or ends inside a letter.
        second = name.substr(velk::LetterBoundary(name, name.size() - 3));
        name = velk::NameCut(name, 5);
    }
    CConfNameFormatter::Trim(name, 2);
    CConfNameFormatter::Trim(second, 2);
    return second;
}

std::vector<std::vector<LabelPlacedCell>> LabelPlacement(const LabelLayoutRow& row)
{
    std::vector<std::vector<LabelPlacedCell>> keyRows;
    // Counts key cells alone, in reading order through all rows; blanks, unwritten cells and
    // sources do not advance it. The KeypadMM rule depends on this count.
    int position = 0;
    if (!*row.placement) {
        for (int key = 0; key < row.keys; ++key) {
            if (key % row.columns == 0)
                keyRows.emplace_back();
            keyRows.back().push_back({LabelPlacedCell::Key, key, false, position++});
        }
        return keyRows;
    }
    for (std::string_view text : Split(row.placement, ';')) {
        std::vector<LabelPlacedCell>& cells = keyRows.emplace_back();
        // A token must not be empty, since its first character is read below. A trailing 'w' makes
        // each key of the token wide, and such a key needs a free column to its right.
        for (std::string_view token : Split(text, ',')) {
            if (token == "-") {
                cells.push_back({LabelPlacedCell::Blank});
            } else if (token == ".") {
                cells.push_back({LabelPlacedCell::Unwritten});
            } else if (token.front() == 's') {
                const auto [first, last] = Range(token.substr(1));
                for (int source = first; source <= last; ++source)
                    cells.push_back({LabelPlacedCell::Source, source});
            } else {
                const auto [first, last] = Range(token);
                for (int key = first; key <= last; ++key)
                    cells.push_back({LabelPlacedCell::Key, key, token.back() == 'w', position++});
            }
        }
    }
    return keyRows;
}

LabelLines KeyLabelLines(const LabelLayoutRow& row, const CLabelPanel& panel, const LabelPlacedCell& cell)
{
    LabelLines result;
    // Sized before anything can return, because the callers index row.lines entries without a
    // check; a cell with nothing to show gives empty lines.
    result.lines.assign(static_cast<size_t>(row.lines), std::string());
    if (cell.kind == LabelPlacedCell::Source) {
        // The index counts the panel's template sources; a place beyond the end of that list stays
        // empty.
        const size_t j = static_cast<size_t>(cell.index);
        if (panel.sources && j < panel.templateSources.size()) {
            const int device = panel.sources->LookupIndexByName(panel.templateSources[j]);
            result.lines[0] = Trimmed(device >= 0 ? panel.sources->GetDeviceName(device, 1) : std::string());
        }
        return result;
    }
    if (cell.kind != LabelPlacedCell::Key || !panel.buttons)
        return result;
    const int key = cell.index;
    if (row.onlyInUse && !panel.buttons->IsButtonInUse(key))
        return result;
    const CButtonList& keys = *panel.buttons;
    const int group = keys.GetFunctionGroup(key);

    if (row.texts == R::Mkp32) {
        if (group == kSourceKeyGroup && panel.sources)
            result.lines[0] = Trimmed(panel.sources->GetDeviceName(keys.GetUpperDevice(key), 1));
        else if (group == kDestinationKeyGroup && panel.destinations)
            result.lines[0] = Trimmed(panel.destinations->GetDeviceName(keys.GetUpperDevice(key), 1));
        return result;
    }

    Texts texts;
    switch (row.texts) {
    case R::KeyFunction:
    case R::KeypadMM:
    case R::KeypadDT: texts = KeyFunctionTexts(row, panel, key, cell.position); break;
    default: texts = RlpTexts(row, panel, key); break;
    }
    if (const std::string caption = CaptionOf(row, key); !caption.empty())
        texts = {caption, {}, {}};
    texts = {Trimmed(texts.u), Trimmed(texts.l), Trimmed(texts.t)};
    // Only the grid shows this, in the row under the key; BuildLabelTable ignores it.
    result.separator = texts.t;
    // With two lines, a key for a single device spreads its one name over both. Other groups keep
    // u and l as they are, and their t is seen only in the separator.
    if (row.lines == 2) {
        if (group == kSourceKeyGroup || group == kDestinationKeyGroup)
            texts.l = SplitLabelText(texts.u);
        result.lines = {texts.u, texts.l};
        return result;
    }
    result.lines = ThreeLines(row, panel, key, cell.position, texts);
    return result;
}

ButtonLabelRecord DefaultLabelStyle(const std::string& face, float pointSize)
{
    ButtonLabelRecord style;
    style.FaceName = face;
    style.PointSize = pointSize;
    style.Bold = 1;
    return style;
}

CLabelGrid BuildLabelGrid(const CLabelPanel& panel, const std::string& face)
{
    CLabelGrid grid;
    const LabelLayoutRow* row = FindLabelLayout(panel.model);
    if (!row)
        return grid;
    const auto keyRows = LabelPlacement(*row);
    const int keyRowCount = static_cast<int>(keyRows.size());
    grid.columns = row->columns;
    // Each key row has its lines and a separator, except the last, which has none. Four key rows
    // of three lines give 4 * 4 - 1 = 15 rows, with separators at rows 3, 7 and 11.
    grid.rows = keyRowCount * (row->lines + 1) - 1;
    grid.separators = keyRowCount - 1;
    grid.columnWidth = row->columnWidth;
    grid.rowHeights.assign(static_cast<size_t>(grid.rows), row->rowHeight);
    for (int k = 1; k < keyRowCount; ++k)
        grid.rowHeights[static_cast<size_t>(k * (row->lines + 1) - 1)] = CLabelGrid::kSeparatorHeight;
    const ButtonLabelRecord style = DefaultLabelStyle(face, row->dialogPointSize);
    grid.cells.assign(static_cast<size_t>(grid.rows * grid.columns), style);
    grid.written.assign(grid.cells.size(), 0);

    // Marks a cell as written even when its text is empty, which tells it from a cell that was
    // left out. Cells beyond the grid's last row or column are dropped.
    auto write = [&](int r, int c, const std::string& text) {
        if (r >= grid.rows || c >= grid.columns)
            return;
        grid.At(r, c).Text = text;
        grid.written[static_cast<size_t>(r * grid.columns + c)] = 1;
    };
    // The range test matters for the last key row, whose separator would be row 15 of a grid with
    // rows 0 to 14; the caller writes it without a special case.
    auto writeSeparator = [&](int r, int c, const std::string& text) {
        if (r >= grid.rows || c >= grid.columns)
            return;
        ButtonLabelRecord& cell = grid.At(r, c);
        cell.Text = text;
        cell.BackgroundColour = CLabelGrid::kSeparatorColour;
        grid.written[static_cast<size_t>(r * grid.columns + c)] = 1;
    };
    for (int k = 0; k < keyRowCount; ++k) {
        const int top = k * (row->lines + 1);
        int column = 0;
        for (const LabelPlacedCell& cell : keyRows[static_cast<size_t>(k)]) {
            // A blank cell passes this test and is written with empty lines; an unwritten one only
            // moves the column on and keeps the default style.
            if (cell.kind != LabelPlacedCell::Unwritten) {
                const LabelLines lines = KeyLabelLines(*row, panel, cell);
                for (int line = 0; line < row->lines; ++line)
                    write(top + line, column, lines.lines[static_cast<size_t>(line)]);
                writeSeparator(top + row->lines, column, lines.separator);
                if (cell.wide) {
                    for (int line = 0; line < row->lines; ++line)
                        write(top + line, column + 1, line == row->lines / 2 ? WideText(panel, cell) : "");
                    writeSeparator(top + row->lines, column + 1, "");
                    ++column;
                }
                // An unwritten cell follows this key, so nothing else would colour the separator
                // there. This carries the separator one column further, to the eighth on the
                // RLP-XY/16.
                if (cell.kind == LabelPlacedCell::Key && cell.index == row->darkSeparatorAfter)
                    writeSeparator(top + row->lines, column + 1, "");
            }
            ++column;
        }
    }
    return grid;
}

void BuildLabelTable(const CLabelPanel& panel, CButtonLabelTable& table, const std::string& face)
{
    // A smaller panel after a larger one prints nothing of the larger one.
    table.ClearCells();
    table.ResetPrintSettings();
    const LabelLayoutRow* row = FindLabelLayout(panel.model);
    if (!row)
        return;
    const auto keyRows = LabelPlacement(*row);
    const int rows = static_cast<int>(keyRows.size()) * row->lines;
    for (size_t k = 0; k < keyRows.size(); ++k) {
        // The table has no separator rows, so its rows differ from the grid's: with three lines,
        // the second key row starts at row 3 here and at row 4 in the grid.
        const int top = static_cast<int>(k) * row->lines;
        int column = 0;
        for (const LabelPlacedCell& cell : keyRows[k]) {
            if (cell.kind != LabelPlacedCell::Unwritten) {
                const LabelLines lines = KeyLabelLines(*row, panel, cell);
                for (int line = 0; line < row->lines; ++line)
                    table.SetText(top + line, column, lines.lines[static_cast<size_t>(line)]);
                if (cell.wide) {
                    ++column;
                    for (int line = 0; line < row->lines; ++line)
                        table.SetText(top + line, column, line == row->lines / 2 ? WideText(panel, cell) : "");
                }
            }
            ++column;
        }
    }
    const ButtonLabelRecord style = DefaultLabelStyle(face, row->printPointSize);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < row->columns; ++c) {
            // Assigning the style replaces the whole record, so the text is moved out first and
            // put back after. Cells without a text get the style as well.
            if (ButtonLabelRecord* cell = table.Cell(r, c)) {
                std::string text = std::move(cell->Text);
                *cell = style;
                cell->Text = std::move(text);
            }
        }
    }
    table.PanelName = panel.deviceName;
    table.PanelModel = panel.model;
    // The counts are held to the table's size, so that they do not reach past its cells when a
    // layout is larger.
    table.LabelRows = std::min(rows, CButtonLabelTable::kRows);
    table.LabelColumns = std::min(row->columns, CButtonLabelTable::kColumns);
    table.LabelWidthBase = row->columnWidth;
    table.LabelHeightBase = row->rowHeight;
}
