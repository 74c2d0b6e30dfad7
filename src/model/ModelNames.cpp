#include "model/ModelNames.h"

namespace {

using F = CModelNames::Family;
using E = CModelNames::EditorKind;
using P = CModelNames::PanelFile;

// The panel-file columns of the model groups that share them.
constexpr uint32_t kRlpSmallSections = P::kMisc | P::kSourceExclude | P::kDestExclude | P::kSourceStatus;
constexpr uint32_t kKeypadSections = P::kMisc | P::kSourceStatus | P::kDestStatus;
//                              sections                                  named  tight  mode2  replay fail  pane
constexpr P kRlp32File =       {P::kBaseSourceSections,                   false, true,  false, false, 0,    false};
constexpr P kRlp2File =        {kRlpSmallSections & ~P::kDestExclude,     false, true,  true,  true,  0,    true};
constexpr P kRlp64File =       {0,                                        true,  false, false, false, 1,    false};
constexpr P kRlpSmallFile =    {kRlpSmallSections,                        false, false, true,  true,  0,    true};
constexpr P kRlpDirectFile =   {kRlpSmallSections | P::kDirectDestination, false, false, true,  true,  0,    true};
constexpr P kMkpSmallFile =    {kRlpSmallSections | P::kDestStatus,       false, false, true,  false, 1,    true};
constexpr P kMkp32File =       {P::kMisc | P::kTemplate,                  true,  false, true,  false, 1,    true};
constexpr P kMkp48File =       {P::kMisc | P::kTemplate | P::kSourceStatus, true, false, true,  false, 1,    true};
constexpr P kMkp64File =       {P::kTemplate,                             false, false, true,  false, 1,    true};
constexpr P kMkpLevelKeyFile = {0,                                        false, false, true,  false, 1,    true};
constexpr P kMkpKeypadFile =   {kKeypadSections,                          true,  false, true,  false, 1,    true};
constexpr P kMkpDisplayFile =  {kKeypadSections,                          false, false, true,  false, 1,    true};
constexpr P kVdpFile =         {P::kPasswordAndKeypad,                    true,  false, true,  true,  0,    true};

constexpr CModelNames::Row kModels[] = {
    {"RLP-32", 1, "rlp32", F::Rlp, E::Rlp, 0xF8F, kRlp32File},
    {"RLP-2", 2, "rlp2", F::Rlp, E::Rlp, 0xDAF, kRlp2File},
    {"RLP-64/8", 3, "rlp64", F::Rlp, E::Rlp, 0xD8F, kRlp64File},
    {"RLP-XY/16", 4, "rlpxy", F::Rlp, E::Rlp, 0xFAF, kRlpSmallFile},
    {"RLP-SX/16", 5, "rlpsx", F::Rlp, E::Rlp, 0xFAF, kRlpDirectFile},
    {"RLP-MX/16", 6, "rlpmx", F::Rlp, E::Rlp, 0xFAF, kRlpDirectFile},
    {"RLP-SD16", 16, "rlpsd16", F::Rlp, E::Rlp, 0xFAF, kRlpSmallFile},
    {"MKP-64", 11, "mkp64", F::Mkp, E::MkpTemplate, 0xF9F, kMkp64File},
    {"MKP-128", 14, "mkp128", F::Mkp, E::MkpTemplate, 0xF9F, kMkp64File},
    {"MKP-192", 49, "mkp192", F::Mkp, E::MkpTemplate, 0xF9F, kMkp64File},
    {"MKP-XY", 15, "mkpxy", F::Mkp, E::MkpSmall, 0xFEF, kMkpSmallFile},
    {"MKP-72", 29, "mkp72", F::Mkp, E::MkpLevelKey, 0xF8F, kMkpLevelKeyFile},
    {"MKP-72-2", 50, "mkp72_2", F::Mkp, E::MkpLevelKey, 0xF8F, kMkpLevelKeyFile},
    {"MKP-36", 30, "mkp36", F::Mkp, E::MkpLevelKey, 0xF8F, kMkpLevelKeyFile},
    {"MKP-36-2", 51, "mkp36_2", F::Mkp, E::MkpLevelKey, 0xF8F, kMkpLevelKeyFile},
    {"MKP-2", 37, "mkp2", F::Mkp, E::MkpSmall, 0xFEF, kMkpSmallFile},
    {"MKPUMD", 38, "mkpumd", F::Mkp, E::MkpDisplay, 0xDEF, kMkpDisplayFile},
    {"MKP-48", 39, "mkp48", F::Mkp, E::MkpTemplate, 0xFBF, kMkp48File},
    {"MKPMMA", 41, "mkpmma", F::Mkp, E::MkpKeypad, 0xDEF, kMkpKeypadFile},
    {"MKPMMB", 42, "mkpmmb", F::Mkp, E::MkpKeypad, 0xDEF, kMkpKeypadFile},
    {"MKP-MX", 43, "mkpmx", F::Mkp, E::MkpSmall, 0xFEF, kMkpSmallFile},
    {"MKP-SX", 44, "mkpsx", F::Mkp, E::MkpSmall, 0xFEF, kMkpSmallFile},
    {"MKP-1", 45, "mkp1", F::Mkp, E::MkpSmall, 0xFEF, kMkpSmallFile},
    {"MKPDTA", 46, "mkpdta", F::Mkp, E::MkpKeypad, 0xDEF, kMkpKeypadFile},
    {"MKPDTB", 47, "mkpdtb", F::Mkp, E::MkpKeypad, 0xDEF, kMkpKeypadFile},
    {"MKP-32", 48, "mkp32", F::Mkp, E::MkpTemplate, 0xD9F, kMkp32File},
    {"VDP-16160", 19, "vdp16160", F::Vdp, E::Vdp, 0xDAF, kVdpFile},
    {"VDP-1605", 20, "vdp1605", F::Vdp, E::Vdp, 0xDAF, kVdpFile},
    {"VDP-30", 21, "vdp30", F::Vdp, E::Vdp, 0xDAF, kVdpFile},
    {"VDP-1602", 22, "vdp1602", F::Vdp, E::Vdp, 0xDAF, kVdpFile},
    {"VDP-1610", 31, "vdp1610", F::Vdp, E::Vdp, 0xDAF, kVdpFile},
    {"VDP-1600", 32, "vdp1600", F::Vdp, E::Vdp, 0xDAF, kVdpFile},
    {"VDPD", 33, "vdpd", F::Vdp, E::Vdp, 0xDAF, kVdpFile},
    {"JD-4", 34, "vdp4", F::Vdp, E::Vdp, 0xDAF, kVdpFile},
    {"VDP-1910", 35, "vdp1910", F::Vdp, E::Vdp, 0xDAF, kVdpFile},
    {"VDP-40", 36, "vdp40", F::Vdp, E::Vdp, 0xDAF, kVdpFile},
    {"VDP-260", 40, "vdp260", F::Vdp, E::Vdp, 0xDAF, kVdpFile},
    {"QX7-REV-02", 13, "qx7", F::Controller, E::Controller, 0, {}},
    {"QX7-WBP3", 13, "qx7", F::Controller, E::Controller, 0, {}},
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
