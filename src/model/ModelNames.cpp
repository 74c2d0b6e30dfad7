#include "model/ModelNames.h"

#include <utility>

namespace {

constexpr std::pair<std::string_view, std::string_view> kTypeNames[] = {
    {"RLP-32", "rlp32"},       {"RLP-2", "rlp2"},         {"RLP-64/8", "rlp64"},   {"RLP-XY/16", "rlpxy"},
    {"RLP-SX/16", "rlpsx"},    {"RLP-MX/16", "rlpmx"},    {"RLP-SD16", "rlpsd16"}, {"MKP-64", "mkp64"},
    {"MKP-128", "mkp128"},     {"MKP-192", "mkp192"},     {"MKP-XY", "mkpxy"},     {"MKP-72", "mkp72"},
    {"MKP-72-2", "mkp72_2"},   {"MKP-36", "mkp36"},       {"MKP-36-2", "mkp36_2"}, {"MKP-2", "mkp2"},
    {"MKPUMD", "mkpumd"},      {"MKP-48", "mkp48"},       {"MKPMMA", "mkpmma"},    {"MKPMMB", "mkpmmb"},
    {"MKP-MX", "mkpmx"},       {"MKP-SX", "mkpsx"},       {"MKP-1", "mkp1"},       {"MKPDTA", "mkpdta"},
    {"MKPDTB", "mkpdtb"},      {"MKP-32", "mkp32"},       {"VDP-16160", "vdp16160"}, {"VDP-1605", "vdp1605"},
    {"VDP-30", "vdp30"},       {"VDP-1602", "vdp1602"},   {"VDP-1610", "vdp1610"}, {"VDP-1600", "vdp1600"},
    {"VDPD", "vdpd"},          {"JD-4", "vdp4"},          {"VDP-1910", "vdp1910"}, {"VDP-40", "vdp40"},
    {"VDP-260", "vdp260"},     {"QX7-REV-02", "qx7"},     {"QX7-WBP3", "qx7"},
};

constexpr size_t kEditCopyStemChars = 15;

}  // namespace

std::string CModelNames::GetTypeName(std::string_view model)
{
    for (const auto& [name, typeName] : kTypeNames) {
        if (name == model) {
            return std::string(typeName);
        }
    }
    return {};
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
