#include "model/ModelNames.h"

namespace {

using F = CModelNames::Family;
using E = CModelNames::EditorKind;
using P = CModelNames::Picture;

constexpr P kUnknown = CModelNames::kUnknownPanelPicture;
constexpr P kUnknownSmall = CModelNames::kUnknownPanelSmallPicture;

constexpr CModelNames::Row kModels[] = {
    {"RLP-32", 1, "rlp32", F::Rlp, E::Rlp, {262, 75, 48}, {393, 53, 34}},
    {"RLP-2", 2, "rlp2", F::Rlp, E::Rlp, {267, 75, 48}, {392, 53, 34}},
    {"RLP-64/8", 3, "rlp64", F::Rlp, E::Rlp, {266, 75, 48}, {394, 53, 34}},
    {"RLP-XY/16", 4, "rlpxy", F::Rlp, E::Rlp, {263, 75, 48}, {398, 53, 34}},
    {"RLP-SX/16", 5, "rlpsx", F::Rlp, E::Rlp, {268, 75, 48}, {396, 53, 34}},
    {"RLP-MX/16", 6, "rlpmx", F::Rlp, E::Rlp, {297, 75, 48}, {395, 53, 34}},
    {"RLP-SD16", 16, "rlpsd16", F::Rlp, E::Rlp, {324, 75, 48}, {397, 53, 34}},
    {"MKP-64", 11, "mkp64", F::Mkp, E::MkpTemplate, {305, 75, 48}, {378, 53, 34}},
    {"MKP-128", 14, "mkp128", F::Mkp, E::MkpTemplate, {320, 75, 48}, {405, 53, 34}},
    {"MKP-192", 49, "mkp192", F::Mkp, E::MkpTemplate, {520, 75, 58}, {521, 53, 40}},
    {"MKP-XY", 15, "mkpxy", F::Mkp, E::MkpSmall, {323, 79, 48}, {377, 57, 34}},
    {"MKP-72", 29, "mkp72", F::Mkp, E::MkpLevelKey, {342, 79, 48}, {404, 56, 34}},
    {"MKP-72-2", 50, "mkp72_2", F::Mkp, E::MkpLevelKey, {522, 79, 48}, {523, 56, 34}},
    {"MKP-36", 30, "mkp36", F::Mkp, E::MkpLevelKey, {346, 79, 48}, {401, 56, 34}},
    {"MKP-36-2", 51, "mkp36_2", F::Mkp, E::MkpLevelKey, {524, 79, 48}, {525, 56, 34}},
    {"MKP-2", 37, "mkp2", F::Mkp, E::MkpSmall, {365, 79, 48}, {399, 56, 35}},
    {"MKPUMD", 38, "mkpumd", F::Mkp, E::MkpDisplay, {367, 75, 48}, {379, 53, 34}},
    {"MKP-48", 39, "mkp48", F::Mkp, E::MkpTemplate, {374, 75, 48}, {402, 53, 34}},
    {"MKPMMA", 41, "mkpmma", F::Mkp, E::MkpKeypad, {427, 79, 48}, {428, 54, 34}},
    {"MKPMMB", 42, "mkpmmb", F::Mkp, E::MkpKeypad, {426, 79, 48}, {429, 54, 34}},
    {"MKP-MX", 43, "mkpmx", F::Mkp, E::MkpSmall, {487, 79, 48}, {488, 53, 34}},
    {"MKP-SX", 44, "mkpsx", F::Mkp, E::MkpSmall, {489, 75, 48}, {490, 53, 34}},
    {"MKP-1", 45, "mkp1", F::Mkp, E::MkpSmall, {491, 79, 48}, {492, 56, 34}},
    {"MKPDTA", 46, "mkpdta", F::Mkp, E::MkpKeypad, {497, 79, 48}, {496, 54, 34}},
    {"MKPDTB", 47, "mkpdtb", F::Mkp, E::MkpKeypad, {500, 79, 48}, {499, 54, 34}},
    {"MKP-32", 48, "mkp32", F::Mkp, E::MkpTemplate, {269, 75, 48}, {400, 53, 34}},
    {"VDP-16160", 19, "vdp16160", F::Vdp, E::Vdp, {336, 75, 48}, {390, 54, 34}},
    {"VDP-1605", 20, "vdp1605", F::Vdp, E::Vdp, {348, 75, 48}, {387, 53, 34}},
    {"VDP-30", 21, "vdp30", F::Vdp, E::Vdp, {349, 75, 48}, {383, 53, 34}},
    {"VDP-1602", 22, "vdp1602", F::Vdp, E::Vdp, {347, 75, 48}, {386, 53, 34}},
    {"VDP-1610", 31, "vdp1610", F::Vdp, E::Vdp, {354, 75, 48}, {388, 54, 34}},
    {"VDP-1600", 32, "vdp1600", F::Vdp, E::Vdp, {355, 75, 48}, {385, 54, 34}},
    {"VDPD", 33, "vdpd", F::Vdp, E::Vdp, {360, 75, 48}, {391, 53, 34}},
    {"JD-4", 34, "vdp4", F::Vdp, E::Vdp, {357, 75, 48}, {382, 53, 34}},
    {"VDP-1910", 35, "vdp1910", F::Vdp, E::Vdp, {359, 75, 48}, {389, 53, 34}},
    {"VDP-40", 36, "vdp40", F::Vdp, E::Vdp, {358, 75, 48}, {384, 53, 34}},
    {"VDP-260", 40, "vdp260", F::Vdp, E::Vdp, {415, 75, 48}, {416, 53, 34}},
    // A controller listed as a panel shows as the unknown panel.
    {"QX7-REV-02", 13, "qx7", F::Controller, E::Controller, kUnknown, kUnknownSmall},
    {"QX7-WBP3", 13, "qx7", F::Controller, E::Controller, kUnknown, kUnknownSmall},
};

constexpr size_t kEditCopyStemChars = 15;

}  // namespace

std::span<const CModelNames::Row> CModelNames::Rows()
{
    return kModels;
}

const CModelNames::Row* CModelNames::Find(std::string_view model)
{
    for (const Row& row : kModels) {
        if (row.model == model)
            return &row;
    }
    return nullptr;
}

std::string CModelNames::GetTypeName(std::string_view model)
{
    const Row* row = Find(model);
    return row ? std::string(row->typeName) : std::string();
}

int CModelNames::GetTypeCode(std::string_view model)
{
    const Row* row = Find(model);
    return row ? row->typeCode : 0;
}

bool CModelNames::IsPanelModel(std::string_view model)
{
    const Row* row = Find(model);
    return row && row->family != Family::Controller;
}

CModelNames::Picture CModelNames::GetPanelPicture(std::string_view model, bool smallIcons)
{
    const Row* row = Find(model);
    if (!row)
        return smallIcons ? kUnknownSmall : kUnknown;
    return smallIcons ? row->smallPicture : row->picture;
}

std::string CModelNames::MakeEditCopyName(std::string_view name)
{
    std::string copyName(name.substr(0, kEditCopyStemChars));
    copyName.resize(kEditCopyStemChars, '_');
    return copyName + '$';
}

bool CModelNames::IsEditCopyName(std::string_view name)
{
    return !name.empty() && name.back() == '$';
}
