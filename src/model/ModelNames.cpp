#include "model/ModelNames.h"

namespace {

using F = CModelNames::Family;
using E = CModelNames::EditorKind;
using P = CModelNames::Picture;

constexpr P kUnknown = CModelNames::kUnknownPanelPicture;
constexpr P kUnknownSmall = CModelNames::kUnknownPanelSmallPicture;

constexpr CModelNames::Row kModels[] = {
    {.model = "RLP-32", .typeCode = 1, .typeName = "rlp32", .family = F::Rlp, .editor = E::Rlp,
     .picture = {262, 75, 48}, .smallPicture = {393, 53, 34}},
    {.model = "RLP-2", .typeCode = 2, .typeName = "rlp2", .family = F::Rlp, .editor = E::Rlp,
     .picture = {267, 75, 48}, .smallPicture = {392, 53, 34}},
    {.model = "RLP-64/8", .typeCode = 3, .typeName = "rlp64", .family = F::Rlp, .editor = E::Rlp,
     .picture = {266, 75, 48}, .smallPicture = {394, 53, 34}},
    {.model = "RLP-XY/16", .typeCode = 4, .typeName = "rlpxy", .family = F::Rlp, .editor = E::Rlp,
     .picture = {263, 75, 48}, .smallPicture = {398, 53, 34}},
    {.model = "RLP-SX/16", .typeCode = 5, .typeName = "rlpsx", .family = F::Rlp, .editor = E::Rlp,
     .picture = {268, 75, 48}, .smallPicture = {396, 53, 34}},
    {.model = "RLP-MX/16", .typeCode = 6, .typeName = "rlpmx", .family = F::Rlp, .editor = E::Rlp,
     .picture = {297, 75, 48}, .smallPicture = {395, 53, 34}},
    {.model = "RLP-SD16", .typeCode = 16, .typeName = "rlpsd16", .family = F::Rlp, .editor = E::Rlp,
     .picture = {324, 75, 48}, .smallPicture = {397, 53, 34}},
    {.model = "MKP-64", .typeCode = 11, .typeName = "mkp64", .family = F::Mkp, .editor = E::MkpTemplate,
     .picture = {305, 75, 48}, .smallPicture = {378, 53, 34}},
    {.model = "MKP-128", .typeCode = 14, .typeName = "mkp128", .family = F::Mkp, .editor = E::MkpTemplate,
     .picture = {320, 75, 48}, .smallPicture = {405, 53, 34}},
    {.model = "MKP-192", .typeCode = 49, .typeName = "mkp192", .family = F::Mkp, .editor = E::MkpTemplate,
     .picture = {520, 75, 58}, .smallPicture = {521, 53, 40}},
    {.model = "MKP-XY", .typeCode = 15, .typeName = "mkpxy", .family = F::Mkp, .editor = E::MkpSmall,
     .picture = {323, 79, 48}, .smallPicture = {377, 57, 34}},
    {.model = "MKP-72", .typeCode = 29, .typeName = "mkp72", .family = F::Mkp, .editor = E::MkpLevelKey,
     .picture = {342, 79, 48}, .smallPicture = {404, 56, 34}},
    {.model = "MKP-72-2", .typeCode = 50, .typeName = "mkp72_2", .family = F::Mkp, .editor = E::MkpLevelKey,
     .picture = {522, 79, 48}, .smallPicture = {523, 56, 34}},
    {.model = "MKP-36", .typeCode = 30, .typeName = "mkp36", .family = F::Mkp, .editor = E::MkpLevelKey,
     .picture = {346, 79, 48}, .smallPicture = {401, 56, 34}},
    {.model = "MKP-36-2", .typeCode = 51, .typeName = "mkp36_2", .family = F::Mkp, .editor = E::MkpLevelKey,
     .picture = {524, 79, 48}, .smallPicture = {525, 56, 34}},
    {.model = "MKP-2", .typeCode = 37, .typeName = "mkp2", .family = F::Mkp, .editor = E::MkpSmall,
     .picture = {365, 79, 48}, .smallPicture = {399, 56, 35}},
    {.model = "MKPUMD", .typeCode = 38, .typeName = "mkpumd", .family = F::Mkp, .editor = E::MkpDisplay,
     .picture = {367, 75, 48}, .smallPicture = {379, 53, 34}},
    {.model = "MKP-48", .typeCode = 39, .typeName = "mkp48", .family = F::Mkp, .editor = E::MkpTemplate,
     .picture = {374, 75, 48}, .smallPicture = {402, 53, 34}},
    {.model = "MKPMMA", .typeCode = 41, .typeName = "mkpmma", .family = F::Mkp, .editor = E::MkpKeypad,
     .picture = {427, 79, 48}, .smallPicture = {428, 54, 34}},
    {.model = "MKPMMB", .typeCode = 42, .typeName = "mkpmmb", .family = F::Mkp, .editor = E::MkpKeypad,
     .picture = {426, 79, 48}, .smallPicture = {429, 54, 34}},
    {.model = "MKP-MX", .typeCode = 43, .typeName = "mkpmx", .family = F::Mkp, .editor = E::MkpSmall,
     .picture = {487, 79, 48}, .smallPicture = {488, 53, 34}},
    {.model = "MKP-SX", .typeCode = 44, .typeName = "mkpsx", .family = F::Mkp, .editor = E::MkpSmall,
     .picture = {489, 75, 48}, .smallPicture = {490, 53, 34}},
    {.model = "MKP-1", .typeCode = 45, .typeName = "mkp1", .family = F::Mkp, .editor = E::MkpSmall,
     .picture = {491, 79, 48}, .smallPicture = {492, 56, 34}},
    {.model = "MKPDTA", .typeCode = 46, .typeName = "mkpdta", .family = F::Mkp, .editor = E::MkpKeypad,
     .picture = {497, 79, 48}, .smallPicture = {496, 54, 34}},
    {.model = "MKPDTB", .typeCode = 47, .typeName = "mkpdtb", .family = F::Mkp, .editor = E::MkpKeypad,
     .picture = {500, 79, 48}, .smallPicture = {499, 54, 34}},
    {.model = "MKP-32", .typeCode = 48, .typeName = "mkp32", .family = F::Mkp, .editor = E::MkpTemplate,
     .picture = {269, 75, 48}, .smallPicture = {400, 53, 34}},
    {.model = "VDP-16160", .typeCode = 19, .typeName = "vdp16160", .family = F::Vdp, .editor = E::Vdp,
     .picture = {336, 75, 48}, .smallPicture = {390, 54, 34}},
    {.model = "VDP-1605", .typeCode = 20, .typeName = "vdp1605", .family = F::Vdp, .editor = E::Vdp,
     .picture = {348, 75, 48}, .smallPicture = {387, 53, 34}},
    {.model = "VDP-30", .typeCode = 21, .typeName = "vdp30", .family = F::Vdp, .editor = E::Vdp,
     .picture = {349, 75, 48}, .smallPicture = {383, 53, 34}},
    {.model = "VDP-1602", .typeCode = 22, .typeName = "vdp1602", .family = F::Vdp, .editor = E::Vdp,
     .picture = {347, 75, 48}, .smallPicture = {386, 53, 34}},
    {.model = "VDP-1610", .typeCode = 31, .typeName = "vdp1610", .family = F::Vdp, .editor = E::Vdp,
     .picture = {354, 75, 48}, .smallPicture = {388, 54, 34}},
    {.model = "VDP-1600", .typeCode = 32, .typeName = "vdp1600", .family = F::Vdp, .editor = E::Vdp,
     .picture = {355, 75, 48}, .smallPicture = {385, 54, 34}},
    {.model = "VDPD", .typeCode = 33, .typeName = "vdpd", .family = F::Vdp, .editor = E::Vdp,
     .picture = {360, 75, 48}, .smallPicture = {391, 53, 34}},
    {.model = "JD-4", .typeCode = 34, .typeName = "vdp4", .family = F::Vdp, .editor = E::Vdp,
     .picture = {357, 75, 48}, .smallPicture = {382, 53, 34}},
    {.model = "VDP-1910", .typeCode = 35, .typeName = "vdp1910", .family = F::Vdp, .editor = E::Vdp,
     .picture = {359, 75, 48}, .smallPicture = {389, 53, 34}},
    {.model = "VDP-40", .typeCode = 36, .typeName = "vdp40", .family = F::Vdp, .editor = E::Vdp,
     .picture = {358, 75, 48}, .smallPicture = {384, 53, 34}},
    {.model = "VDP-260", .typeCode = 40, .typeName = "vdp260", .family = F::Vdp, .editor = E::Vdp,
     .picture = {415, 75, 48}, .smallPicture = {416, 53, 34}},
    // A controller listed as a panel shows as the unknown panel.
    {.model = "QX7-REV-02", .typeCode = 13, .typeName = "qx7", .family = F::Controller, .editor = E::Controller,
     .picture = kUnknown, .smallPicture = kUnknownSmall},
    {.model = "QX7-WBP3", .typeCode = 13, .typeName = "qx7", .family = F::Controller, .editor = E::Controller,
     .picture = kUnknown, .smallPicture = kUnknownSmall},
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
