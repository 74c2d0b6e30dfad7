#include "model/ModelNames.h"

namespace {

using F = CModelNames::Family;
using E = CModelNames::EditorKind;

constexpr CModelNames::Row kModels[] = {
    {"RLP-32", 1, "rlp32", F::Rlp, E::Rlp, 0xF8F},
    {"RLP-2", 2, "rlp2", F::Rlp, E::Rlp, 0xDAF},
    {"RLP-64/8", 3, "rlp64", F::Rlp, E::Rlp, 0xD8F},
    {"RLP-XY/16", 4, "rlpxy", F::Rlp, E::Rlp, 0xFAF},
    {"RLP-SX/16", 5, "rlpsx", F::Rlp, E::Rlp, 0xFAF},
    {"RLP-MX/16", 6, "rlpmx", F::Rlp, E::Rlp, 0xFAF},
    {"RLP-SD16", 16, "rlpsd16", F::Rlp, E::Rlp, 0xFAF},
    {"MKP-64", 11, "mkp64", F::Mkp, E::MkpTemplate, 0xF9F},
    {"MKP-128", 14, "mkp128", F::Mkp, E::MkpTemplate, 0xF9F},
    {"MKP-192", 49, "mkp192", F::Mkp, E::MkpTemplate, 0xF9F},
    {"MKP-XY", 15, "mkpxy", F::Mkp, E::MkpSmall, 0xFEF},
    {"MKP-72", 29, "mkp72", F::Mkp, E::MkpLevelKey, 0xF8F},
    {"MKP-72-2", 50, "mkp72_2", F::Mkp, E::MkpLevelKey, 0xF8F},
    {"MKP-36", 30, "mkp36", F::Mkp, E::MkpLevelKey, 0xF8F},
    {"MKP-36-2", 51, "mkp36_2", F::Mkp, E::MkpLevelKey, 0xF8F},
    {"MKP-2", 37, "mkp2", F::Mkp, E::MkpSmall, 0xFEF},
    {"MKPUMD", 38, "mkpumd", F::Mkp, E::MkpDisplay, 0xDEF},
    {"MKP-48", 39, "mkp48", F::Mkp, E::MkpTemplate, 0xFBF},
    {"MKPMMA", 41, "mkpmma", F::Mkp, E::MkpKeypad, 0xDEF},
    {"MKPMMB", 42, "mkpmmb", F::Mkp, E::MkpKeypad, 0xDEF},
    {"MKP-MX", 43, "mkpmx", F::Mkp, E::MkpSmall, 0xFEF},
    {"MKP-SX", 44, "mkpsx", F::Mkp, E::MkpSmall, 0xFEF},
    {"MKP-1", 45, "mkp1", F::Mkp, E::MkpSmall, 0xFEF},
    {"MKPDTA", 46, "mkpdta", F::Mkp, E::MkpKeypad, 0xDEF},
    {"MKPDTB", 47, "mkpdtb", F::Mkp, E::MkpKeypad, 0xDEF},
    {"MKP-32", 48, "mkp32", F::Mkp, E::MkpTemplate, 0xD9F},
    {"VDP-16160", 19, "vdp16160", F::Vdp, E::Vdp, 0xDAF},
    {"VDP-1605", 20, "vdp1605", F::Vdp, E::Vdp, 0xDAF},
    {"VDP-30", 21, "vdp30", F::Vdp, E::Vdp, 0xDAF},
    {"VDP-1602", 22, "vdp1602", F::Vdp, E::Vdp, 0xDAF},
    {"VDP-1610", 31, "vdp1610", F::Vdp, E::Vdp, 0xDAF},
    {"VDP-1600", 32, "vdp1600", F::Vdp, E::Vdp, 0xDAF},
    {"VDPD", 33, "vdpd", F::Vdp, E::Vdp, 0xDAF},
    {"JD-4", 34, "vdp4", F::Vdp, E::Vdp, 0xDAF},
    {"VDP-1910", 35, "vdp1910", F::Vdp, E::Vdp, 0xDAF},
    {"VDP-40", 36, "vdp40", F::Vdp, E::Vdp, 0xDAF},
    {"VDP-260", 40, "vdp260", F::Vdp, E::Vdp, 0xDAF},
    {"QX7-REV-02", 13, "qx7", F::Controller, E::Controller, 0},
    {"QX7-WBP3", 13, "qx7", F::Controller, E::Controller, 0},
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

int CModelNames::GetStripMask(std::string_view model)
{
    const Row* row = Find(model);
    return row ? row->stripMask : 0;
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
