#include "panels/rlp_vdp/RlpFileReader.h"

#include <algorithm>

#include "controller/ControllerCatalogue.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileReader.h"

using namespace rlpkeys;

namespace {

// Fields of a row longer than this are damage; the row is passed over.
constexpr size_t kMaxRlpFieldChars = 256;
// A flash-version value is read whole, but no more of it is kept: the panels take 20
// characters, and a longer line is damage that must not grow the file written from it.
constexpr size_t kMaxFlashValueChars = 256;

// The section a header names, among the family's row sections; -1 for another header.
int RowSectionOf(std::string_view header)
{
    const std::pair<std::string_view, RlpSection> sections[] = {
        {panelfile::kSourceDefinitions, RlpSection::Source},
        {panelfile::kPrimaryOutput, RlpSection::PrimaryOutput},
        {panelfile::kPanelButtons, RlpSection::PanelButtons},
        {panelfile::kDirectDestination, RlpSection::DirectDestination},
        {panelfile::kKeypad, RlpSection::Keypad},
        {panelfile::kKeypadDestinations, RlpSection::KeypadDestinations},
    };
    for (const auto& [known, section] : sections)
        if (header == known)
            return SectionId(section);
    return -1;
}

// The header of a section of a section order.
std::string_view HeaderOf(int section)
{
    switch (section) {
    case SectionId(PanelSection::Misc): return panelfile::kMisc;
    case SectionId(PanelSection::LogicalToPhysical): return panelfile::kLogicalToPhysical;
    case SectionId(PanelSection::SourceExclude): return panelfile::kSourceExclude;
    case SectionId(PanelSection::OutputExclude): return panelfile::kOutputExclude;
    case SectionId(PanelSection::DirectDestination): return panelfile::kDirectDestination;
    case SectionId(PanelSection::ButtonSource): return panelfile::kSourceDefinitions;
    case SectionId(PanelSection::PrimaryOutput): return panelfile::kPrimaryOutput;
    case SectionId(PanelSection::PanelButtons): return panelfile::kPanelButtons;
    case SectionId(RlpSection::Source): return panelfile::kSourceDefinitions;
    case SectionId(RlpSection::PrimaryOutput): return panelfile::kPrimaryOutput;
    case SectionId(RlpSection::PanelButtons): return panelfile::kPanelButtons;
    case SectionId(RlpSection::DirectDestination): return panelfile::kDirectDestination;
    case SectionId(RlpSection::Keypad): return panelfile::kKeypad;
    case SectionId(RlpSection::KeypadDestinations): return panelfile::kKeypadDestinations;
    default: return {};
    }
}

bool InSectionOrder(const RlpModelRow& model, std::string_view header)
{
    return std::any_of(model.sections.begin(), model.sections.end(),
                       [header](int section) { return HeaderOf(section) == header; });
}

// The next row of a row section as its first three fields. A "#" line is passed over, the next
// header or the end of input ends the section (false); a row that ends before its third field,
// or whose fields are damage, is passed over; whatever follows the third field on its line
// (the fixed-assignment column) is passed over too.
bool ReadRowFields(CPanelFileReader& in, std::array<std::string, 3>& fields)
{
    for (;;) {
        if (in.NextRow() != CPanelFileReader::Next::kRow)
            return false;
        bool whole = true;
        for (std::string& field : fields) {
            const int read = in.ReadField(field);
            if (read == 2)
                return false;
            if (read == 3 || field.size() > kMaxRlpFieldChars) {
                whole = false;
                break;
            }
        }
        in.SkipLine();
        if (whole)
            return true;
    }
}

}  // namespace

// --- the names a reading noted ---------------------------------------------------------------

bool CRlpNamedInFile::Names(int side, std::string_view name) const
{
    const std::string& named = names_[static_cast<size_t>(SideOf(side))];
    return !name.empty() && named.find("\n" + std::string(name) + "\n") != std::string::npos;
}

void CRlpNamedInFile::Note(int side, std::string_view name)
{
    std::string& named = names_[static_cast<size_t>(side)];
    if (named.empty())
        named.push_back('\n');
    // Appended whole, then cut to its bound: a copy of a bounded size is made inline with a
    // slow string instruction, and this runs for every row of a file.
    named.append(name);
    if (name.size() > kMaxRlpFieldChars)
        named.resize(named.size() - (name.size() - kMaxRlpFieldChars));
    named.push_back('\n');
}

// --- the reader ------------------------------------------------------------------------------

CRlpFileReader::CRlpFileReader(const RlpModelRow& model, PanelData& panel, CButtonList& defaultDestination,
                               CRlpNamedInFile& named, RlpCatalogueViews* views)
    : data_(panel),
      defaultDestination_(defaultDestination),
      named_(named),
      panel_{model, panel.keys, defaultDestination, panel.controller, views}
{
}

bool CRlpFileReader::IsKnownSection(const RlpModelRow& model, std::string_view header)
{
    if (header == panelfile::kFlashVersion || header == panelfile::kSourceDefinitions ||
        header == panelfile::kPrimaryOutput)
        return true;
    const auto in = [header](const auto& headers) {
        return std::find(std::begin(headers), std::end(headers), header) != std::end(headers);
    };
    return in(panelfile::kPassedOverSections) || in(model.passedOver) || InSectionOrder(model, header);
}

void CRlpFileReader::Read(std::string_view text)
{
    panelfile::ReadPanelSections(
        text, [this](std::string_view header) { return IsKnownSection(panel_.model, header); },
        [this](std::string_view header, CPanelFileReader& in) { ReadSection(header, in); });
}

void CRlpFileReader::ReadSection(std::string_view header, CPanelFileReader& in)
{
    const RlpModelRow& model = panel_.model;
    const size_t afterHeader = in.Tell();
    // The headers of one reading come in order.
    if (in.Text().data() != named_.text_.data() || in.Text().size() != named_.text_.size() ||
        afterHeader <= named_.position_)
        named_.Clear();
    named_.text_ = in.Text();
    named_.position_ = afterHeader;
    const int rowSection = RowSectionOf(header);
    if (header == panelfile::kFlashVersion) {
        panelfile::FlashVersionFields& fields = data_.fields.header;
        panelfile::ReadFlashVersionSection(in, fields);
        for (std::string* value : {&fields.fileFormat, &fields.customerName, &fields.systemName, &fields.fileDate,
                                   &fields.fileRevision, &fields.nodeId})
            if (value->size() > kMaxFlashValueChars)
                value->resize(kMaxFlashValueChars);
    } else if (panelfile::ReadCommonSection(header, in, data_)) {
        // the misc, logical-to-physical and exclude sections
    } else if (rowSection != -1 && InSectionOrder(model, header)) {
        switch (static_cast<RlpSection>(rowSection)) {
        case RlpSection::Source: NoteDeviceRowNames(in, kSources); break;
        case RlpSection::PrimaryOutput: NoteDeviceRowNames(in, kDestinations); break;
        case RlpSection::PanelButtons: ReadButtonRows(in, kSources); break;
        case RlpSection::DirectDestination: ReadButtonRows(in, kDestinations); break;
        case RlpSection::Keypad: ReadKeypadRows(in, kSources); break;
        case RlpSection::KeypadDestinations: ReadKeypadRows(in, kDestinations); break;
        }
    }
    // Each header search starts right after the previous header, so a section reader that
    // stops early never hides the next one.
    if (model.searchFromHeader)
        in.Seek(afterHeader);
}

// The device rows are derived from the keys; only the names they carry are noted, each read
// in place in the text.
void CRlpFileReader::NoteDeviceRowNames(CPanelFileReader& in, int side)
{
    const std::string_view text = in.Text();
    while (in.NextRow() == CPanelFileReader::Next::kRow) {
        const size_t start = in.Tell();
        const int read = in.SkipLine();
        std::string_view name = text.substr(start, in.Tell() - start - (read == 1 ? 1 : 0));
        name = name.substr(0, name.find(','));
        name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
        name = name.substr(0, name.find_last_not_of(' ') + 1);
        if (!name.empty())
            named_.Note(side, name);
        if (read != 1)
            break;
    }
}

void CRlpFileReader::ReadButtonRows(CPanelFileReader& in, int side)
{
    const bool destinations = side == kDestinations;
    // Text comparison, as the format is written: "00.04" is older, "00.10" newer.
    const bool oldFormat = data_.fields.header.fileFormat < "00.05";
    const bool plainDefault = panel_.model.defaultDestination &&
                              panel_.model.defaultDestinationRule == RlpDefaultDestinationRule::Plain;
    std::array<std::string, 3> fields;
    const KeysByNumber keys = MapKeysByNumber();
    while (ReadRowFields(in, fields)) {
        if (const std::string name = TrimBlanks(fields[0]); !name.empty())
            named_.Note(side, name);
        if (destinations && plainDefault) {
            // The first whole row names the default destination, whatever its button number; a
            // name the catalogue lacks is kept until the face is drawn. The blank row names none.
            const CSrcDestDeviceDef* device = panel_.FindFileName(side, fields[0]);
            defaultDestination_.SetDeviceName(kDefaultDestinationKey, kUpperDevice,
                                              device ? device->name8 : TrimBlanks(fields[0]));
            defaultDestination_.SetDeviceKind(kDefaultDestinationKey, device ? kDestinations : -1);
            return;
        }
        int number = -1;
        if (!rlpfile::ReadDecimal(fields[2], number) || number < 0)
            return;  // the rest of the section is not read
        if (const CSrcDestDeviceDef* device = panel_.FindFileName(side, fields[0]))
            PlaceButtonRow(side, number, *device, keys);
        if (destinations && oldFormat && panel_.model.oldFormatHasOneDirectDestination)
            return;
    }
}

CRlpFileReader::KeysByNumber CRlpFileReader::MapKeysByNumber() const
{
    KeysByNumber keys;
    const CButtonList& list = panel_.keys;
    const int count = list.GetButtonCount();
    keys.upper.reserve(static_cast<size_t>(count));
    keys.lower.reserve(static_cast<size_t>(count));
    for (int key = 0; key < count; ++key) {
        keys.upper.emplace_back(list.GetButtonNumber(key), key);
        keys.lower.emplace_back(list.GetLowerButtonNumber(key), key);
    }
    const auto byNumber = [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; };
    std::stable_sort(keys.upper.begin(), keys.upper.end(), byNumber);
    std::stable_sort(keys.lower.begin(), keys.lower.end(), byNumber);
    return keys;
}

void CRlpFileReader::PlaceButtonRow(int side, int number, const CSrcDestDeviceDef& device, const KeysByNumber& keys)
{
    if (side == kDestinations && panel_.model.defaultDestination) {
        if (number == kDefaultDestinationButton)
            rlppanel::SetDefaultDestination(panel_, defaultDestination_, device.name8);
        return;
    }
    const auto first = [number](const std::vector<std::pair<int, int>>& keys) {
        const auto found = std::lower_bound(keys.begin(), keys.end(), number,
                                            [](const std::pair<int, int>& entry, int n) { return entry.first < n; });
        return found == keys.end() || found->first != number ? -1 : found->second;
    };
    int key = first(keys.upper);
    int position = key;
    if (!panel_.IsDirectKeyOfSide(key, side)) {
        key = first(keys.lower);
        position = key | kLowerHalf;
        if (!panel_.HasHalves(key) || !panel_.IsDirectKeyOfSide(key, side))
            return;
    }
    rlppanel::PlaceDevice(panel_, data_.keys, position, device, side);
}

void CRlpFileReader::ReadKeypadRows(CPanelFileReader& in, int side)
{
    // The catalogue's groups by name in one filling of blanks, as the rows' names are compared.
    const std::shared_ptr<const RlpCatalogueView> catalogue = panel_.ViewCatalogue(side);
    std::array<std::string, 3> fields;
    while (ReadRowFields(in, fields)) {
        const int key = panel_.KeyOfUnit(rlpfile::ReadKeypadUnit(fields[2], panel_.model.unitText));
        const std::string name = rlppanel::Aligned(fields[0], 8);
        if (key == -1 || TrimBlanks(name).empty())
            continue;
        if (const RlpCatalogueView::Group* group = catalogue->FindAligned(name))
            data_.keys.SetLabel(key, GroupLabel(side), group->name);
    }
}
