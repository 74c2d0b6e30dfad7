#include "app/views/EditorRegistry.h"

#include <algorithm>

namespace {

using G = AuxGrid;

const std::vector<G> kBothExclude = {G::SourceExclude, G::DestinationExclude};

std::vector<EditorActivation> MakeActivationTable()
{
    return {
        {{"RLP-32"}, {}, false, {}},
        {{"RLP-2"}, {G::SourceExclude}, true, {}},
        {{"RLP-64/8"}, {}, false, {}},
        {{"MKP-64", "MKP-128", "MKP-192"}, {}, false, {}},
        {{"MKP-48"}, {G::Mkp48Sources}, false, {}},
        {{"MKP-32"}, {G::Mkp32Sources}, false, {}},
        {{"MKPUMD"}, {}, false, {}},
        {{"MKP-72", "MKP-72-2"}, {}, false, {}},
        {{"MKP-2"}, kBothExclude, true, {}},
        {{"MKP-1"}, kBothExclude, true, {}},
        {{"MKP-XY"}, kBothExclude, true, {}},
        {{"MKP-MX"}, kBothExclude, true, {}},
        {{"MKP-SX"}, kBothExclude, true, {}},
        {{"MKP-36", "MKP-36-2"}, {}, false, {}},
        {{"RLP-XY/16"}, kBothExclude, true, {}},
        {{"VDP-16160"}, {G::VdpSources, G::VdpDestinations, G::VdpSourceGroups, G::VdpDestGroups}, false, {}},
        {{"VDP-1605", "VDP-1602", "VDP-260", "VDP-1610", "VDP-1600", "VDPD", "JD-4", "VDP-1910", "VDP-40", "VDP-30"},
         {}, false, {}},
        {{"RLP-SD16"}, kBothExclude, true, {}},
        {{"RLP-SX/16"}, kBothExclude, true, {}},
        {{"RLP-MX/16"}, kBothExclude, true, {}},
        // Both controller models are shown by the one controller page.
        {{"QX7-REV-02", "QX7-WBP3"}, {}, false, "QX7-REV-02"},
        {{"MKPMMA", "MKPMMB", "MKPDTA", "MKPDTB"}, {G::KeypadSources, G::KeypadDestinations}, false, {}},
    };
}

}  // namespace

const std::vector<EditorActivation>& EditorActivationTable()
{
    static const std::vector<EditorActivation> table = MakeActivationTable();
    return table;
}

const EditorActivation* FindEditorActivation(const std::string& model)
{
    for (const auto& row : EditorActivationTable())
        if (std::find(row.Models.begin(), row.Models.end(), model) != row.Models.end())
            return &row;
    return nullptr;
}

void CEditorRegistry::Register(const std::string& model, EditorHooks hooks)
{
    editors_[model] = std::move(hooks);
}

const EditorHooks* CEditorRegistry::Find(const std::string& model) const
{
    auto found = editors_.find(model);
    return found == editors_.end() ? nullptr : &found->second;
}

void CEditorRegistry::RecreateGrid(AuxGrid grid) const
{
    if (gridFactory_)
        gridFactory_(grid);
}

std::string CEditorRegistry::DeviceModel(const std::string& deviceName) const
{
    return modelSource_ ? modelSource_(deviceName) : std::string();
}
