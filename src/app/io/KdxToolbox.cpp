#include "app/io/KdxToolbox.h"

#include <algorithm>
#include <cctype>

#include "app/TextFields.h"
#include "app/io/ListTokens.h"
#include "model/ConfNameFormatter.h"
#include "model/ConfParse.h"
#include "model/SrcDestDeviceDef.h"
#include "platform/NameBytes.h"
#include "platform/TextFile.h"

using velk::ControllerModel;

namespace {

// Field results of the configuration reader.
constexpr int kFieldRead = 1;

using velk::Trimmed;

// 0 to 15 for "0" to "9" and "A" to "F"; 0 for anything else.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// A name without a number is left by its alignment as short as it was read; padded as the
// catalogue keeps a stored name, it finds the device the list already holds under it, so a list
// imported again adds nothing.
void PadAsStored(CSrcDestDeviceDef& definition)
{
    CConfNameFormatter::PadRight(definition.name8, 8);
    CConfNameFormatter::PadRight(definition.name4, 4);
}

// A group of that name in the table (found or created); its index.
int GroupFor(ControllerModel& model, const std::string& name, int table)
{
    ControllerModel::Group group;
    if (model.GetGroupByName(name, group, table))
        return group.index;
    group = {-1, name, -1};
    return table == 0 ? model.SetGroupName(group) : model.SetGroupName4(group);
}

}  // namespace

std::string CKdxToolbox::ReadToken(FILE* file)
{
    return velk::ReadListToken(file, true);
}

int CKdxToolbox::IsLabel(const std::string& token)
{
    const std::string text = Trimmed(token);
    return !text.empty() && text.back() == ':' ? 1 : 0;
}

std::string CKdxToolbox::LevelName4(const std::string& name8)
{
    std::string name4 = name8;
    CConfNameFormatter::AlignHexNumber(name4, 4);
    if (name4.size() <= 4)
        return name4;
    std::string base = name4;
    CConfNameFormatter::GetHexNameBase(base);
    std::string suffix = name4;
    CConfNameFormatter::GetHexSuffix(suffix);
    return velk::NameCut(base, 2) + suffix.substr(suffix.size() - std::min<size_t>(2, suffix.size()));
}

int CKdxToolbox::DecodeLevel(const std::string& field, int disc)
{
    const std::string text = Trimmed(field);
    if (text.empty() || text == "0ff")
        return -1;
    if (text == "00c")
        return disc;
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    const auto at = [&](size_t position) { return position < upper.size() ? upper[position] : '\0'; };
    const int d1 = std::isdigit(static_cast<unsigned char>(at(0))) ? (at(0) - '0') & 3 : 0;
    return 160 * d1 + 10 * HexValue(at(1)) + HexValue(at(2));
}

int CKdxToolbox::ImportLevelList(const std::filesystem::path& path, ControllerModel& model, int kind) const
{
    return ImportList(path, model, kind, &CKdxToolbox::ReadLevelRecords);
}

int CKdxToolbox::ImportCodedList(const std::filesystem::path& path, ControllerModel& model, int kind) const
{
    return ImportList(path, model, kind, &CKdxToolbox::ReadCodedRecords);
}

int CKdxToolbox::ImportList(const std::filesystem::path& path, ControllerModel& model, int kind,
                            RecordReader read) const
{
    // The readers end the file at a byte 0xFF; one that more bytes follow is logged.
    if (const std::optional<std::string> bytes = velk::ReadBinaryFile(path))
        CConfParse::EndOfInput(*bytes, "KDX import of " + path.string());
    FILE* file = velk::OpenTextFile(path, "r");
    if (!file)
        return 0;
    const int result = (this->*read)(file, model, kind);
    std::fclose(file);
    return result;
}

int CKdxToolbox::AddRecord(CSrcDestDeviceDef& definition, ControllerModel& model, int kind) const
{
    CSrcDestDeviceList& list = kind == kSources ? model.Sources() : model.Destinations();
    // A name the list holds is not added again, whether an index is free or not.
    if (list.GetIndexByName(definition.name8) != -1) {
        alreadyListed_.push_back(definition.name8);
        return -1;
    }
    definition.inUse = 1;
    definition.deviceIndex = model.GetFreeDeviceIndex(kind == kSources ? 1 : 2);
    // With every index taken the record has no place in the list.
    if (definition.deviceIndex < 0) {
        unplaced_.push_back(definition.name8);
        return -1;
    }
    return list.AddDevice(definition);
}

int CKdxToolbox::ReadLevelRecords(FILE* file, ControllerModel& model, int kind) const
{
    CConfParse parse;
    CSrcDestDeviceDef definition;
    for (;;) {
        const std::string first = ReadToken(file);
        if (first.empty())
            break;
        if (IsLabel(first))
            continue;
        const std::string second = ReadToken(file);
        // The input ended inside the record: there is no second name token to make a name of.
        if (second.empty())
            break;
        if (IsLabel(second))
            continue;
        if (first == "-1" || second == "LTOP") {
            parse.SkipLine(file);
            continue;
        }
        definition.name8 = first + " " + second;
        CConfNameFormatter::AlignHexNumber(definition.name8, 8);
        definition.name4 = LevelName4(definition.name8);
        PadAsStored(definition);

        definition.ClearLevels();
        for (int level = 0; level < CSrcDestDeviceDef::kLevels; ++level) {
            std::string field;
            if (parse.ReadField(file, field) != kFieldRead)
                break;
            int number;
            velk::ReadLeadingInteger(Trimmed(field), number);
            definition.levels[level] = number;
        }

        std::string base = definition.name8;
        CConfNameFormatter::GetNameBase(base);
        std::string base4 = definition.name4;
        CConfNameFormatter::GetNameBase(base4);
        // The groups are made only for a record that has a place in the list.
        if (model.GetFreeDeviceIndex(kind == kSources ? 1 : 2) >= 0) {
            definition.group = GroupFor(model, base, 0);
            definition.group4 = GroupFor(model, base4, 1);
        }
        AddRecord(definition, model, kind);
    }
    return 1;
}

int CKdxToolbox::LevelDiscInput(const ControllerModel& model, int position) const
{
    ControllerModel::Level level;
    if (model.GetLevelAt(position, level) && level.discInput != -1)
        return level.discInput;
    return model.GetDiscInput();
}

int CKdxToolbox::ReadCodedRecords(FILE* file, ControllerModel& model, int kind) const
{
    CConfParse parse;
    CSrcDestDeviceDef definition;
    for (;;) {
        const std::string token = ReadToken(file);
        if (token.empty())
            break;
        if (IsLabel(token))
            continue;
        definition.name4 = token;
        CConfNameFormatter::AlignNumber(definition.name4, 4);
        definition.name8 = token;
        CConfNameFormatter::AlignNumber(definition.name8, 8);
        PadAsStored(definition);

        // On to the first digit of the codes, but not past the line's end.
        for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
            if (std::isdigit(c) || c == '\n' || c == '\r' || c == 0xFF) {
                std::ungetc(c, file);
                break;
            }
        }
        definition.ClearLevels();
        for (int level = 0; level < CSrcDestDeviceDef::kLevels; ++level) {
            std::string field;
            if (parse.ReadField(file, field) != kFieldRead)
                break;
            definition.levels[level] = DecodeLevel(field, LevelDiscInput(model, level));
        }
        AddRecord(definition, model, kind);
    }
    return 1;
}
