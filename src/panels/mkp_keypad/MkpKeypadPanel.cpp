/*
 * Provides what the keypad panels' editor, reader and writer share: the choice of a side, the
 * catalogue look-up tables, the default keys, the unit texts and the sides' starting state.
 * Look-up tables are built on first request and kept per side, so callers hold references into
 * them only until they are rebuilt or forgotten. Default keys come wholly from the model's row,
 * and the sides' state is reset before a reading and then queried for where the page list begins.
 */
#include "panels/mkp_keypad/MkpKeypadPanel.h"

#include <cctype>
#include <charconv>
#include <iterator>

#include "controller/ControllerCatalogue.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelColours.h"
#include "panels/framework/PanelKeys.h"

// Any kind but kSourceKey lands on side 1, a source pair key's group included, so callers pass
// only the two single kinds.
int MkpKeypadFileData::SideOf(int kind)
{
    return kind == kSourceKey ? 0 : 1;
}

const CMkpKeypadCatalogue& CMkpKeypadIndexes::Get(const CControllerCatalogue& controller, int kind)
{
    const CSrcDestDeviceList& catalogue = kind == kSourceKey ? controller.Sources : controller.Destinations;
    // A reference to the side's slot, so that the assignment below replaces the kept table; a
    // reference returned earlier for that side then dangles.
    std::unique_ptr<CMkpKeypadCatalogue>& table = tables_[MkpKeypadFileData::SideOf(kind)];
    // Made again when the names are read through another controller model (a run's model, or
    // the editor's own taking over).
    if (!table || !table->Indexes(catalogue))
        table = std::make_unique<CMkpKeypadCatalogue>(catalogue);
    return *table;
}

void CMkpKeypadIndexes::Forget()
{
    for (std::unique_ptr<CMkpKeypadCatalogue>& table : tables_)
        table.reset();
}

namespace {

constexpr ColorValue kFunctionKeyFill = 0xC8C8FF;
using panelcolour::kGrey;
using panelcolour::kWhite;
using panelcolour::kBlack;

}  // namespace

namespace mkpkeypad {

// Indexes run head keys, unit keys, last key, and must be added in that order to agree with the
// model's FirstUnitKey() and LastKey(). For MKPMMA that is 0 to 9, 10 to 25 and 26, while the key
// numbers differ: units 7 to 22, last key 6.
void AddDefaultKeys(const MkpKeypadModel& model, CButtonList& keys)
{
    // Keys keep their place on the face until the next paint lays them out again.
    auto add = [&keys](int index, const char* upper, const char* lower, ColorValue fill, ColorValue text) {
        const CButtonDef* slot = keys.GetButton(index);
        return keys.AddButton(slot ? slot->GetRect() : ButtonRect{}, upper, lower, fill, fill, text);
    };
    // Display windows pass number -1 here, which makes the writer skip them in the key-function
    // rows.
    auto assign = [&keys](int key, int number, int function, int group) {
        keys.SetButtonNumber(key, number);
        keys.SetFunctionNumber(key, function);
        keys.SetFunctionGroup(key, group);
        keys.SetUpperDevice(key, -1);
        keys.SetLowerDevice(key, -1);
        keys.SetOrdinal(key, -1);
    };
    const int headKeys = static_cast<int>(model.headKeys.size());
    for (int index = 0; index < headKeys; ++index) {
        const MkpKeypadKey& head = model.headKeys[index];
        const bool display = head.IsDisplay();
        const char* label = index == 0 ? "" : " ";
        const int key = add(index, label, label, display ? kGrey : kFunctionKeyFill, display ? kWhite : kBlack);
        assign(key, head.number, head.function, head.group);
    }
    for (int unit = 0; unit < model.unitKeys; ++unit) {
        const int key = add(headKeys + unit, "", " ", kGrey, kWhite);
        assign(key, model.firstUnitNumber + unit, unit, kUnitKey);
        keys.SetLabel(key, 3, "");
    }
    const int last = add(model.LastKey(), "", " ", kFunctionKeyFill, kBlack);
    assign(last, model.lastKeyNumber, 0, mkpkeypad::kSalvoKey);
    keys.SetLabel(last, 3, "");
}

std::string UnitText(int function)
{
    // Indexed by function number, so 10 gives "0A" but 16 gives "16", not hexadecimal "10".
    static constexpr const char* kTexts[] = {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09",
                                             "0A", "0B", "0C", "0D", "0E", "0F", "16", "17", "18", "19"};
    return function >= 0 && function < static_cast<int>(std::size(kTexts)) ? kTexts[function] : std::string();
}

int UnitNumber(std::string_view text)
{
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    // from_chars takes no "0x" prefix: it would stop at the x and read 0.
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X'))
        first += 2;
    int value = -1;
    // Empty, non-hexadecimal and overflowing texts fail here, and a minus sign is caught by the
    // range test; characters after the digits are ignored.
    if (std::from_chars(first, last, value, 16).ec != std::errc() || value < 0)
        return -1;
    // The units above 0F are written as their decimal numbers.
    return value >= 0x16 && value <= 0x19 ? value - 0x16 + 16 : value;
}

void ResetSides(std::array<MkpKeypadSide, 2>& sides)
{
    for (MkpKeypadSide& side : sides) {
        side.names.clear();
        side.namedDevices.clear();
        side.unknownNames.clear();
    }
    // The unequal values both make GridStart give 0.
    sides[0].gridStart = 0;
    sides[1].gridStart = -1;
}

// Source rows are stored counted from 1, so the highest named row is already the next index from
// 0; destinations count from 0 and need one more. Five key rows are stored as 5 and 4, and both
// give 5.
int GridStart(const std::array<MkpKeypadSide, 2>& sides, int kind)
{
    return kind == kSourceKey ? sides[0].gridStart : sides[1].gridStart + 1;
}

}  // namespace mkpkeypad
