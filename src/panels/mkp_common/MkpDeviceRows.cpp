#include "panels/mkp_common/MkpDeviceRows.h"

#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelFileFormat.h"
#include "panels/framework/PanelFileReader.h"

namespace {

constexpr std::string_view kStatRow = "STAT";
constexpr const char* kEmptyName = "        ";

std::string_view WithoutTrailingBlanks(std::string_view text)
{
    const size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace

int ReadMkpDeviceRows(CPanelFileReader& in, const MkpDeviceRowRules& rules, const CSrcDestDeviceList& catalogue,
                      std::vector<std::string>& names)
{
    names.clear();
    int row = 1;
    std::string name8;
    std::string name4;
    for (;;) {
        const int c = in.Get();
        if (c == CPanelFileReader::kEnd)
            return 0;
        if (c == '\r' || c == '\n')
            continue;
        if (c == '#') {
            in.SkipLine();
            continue;
        }
        if (c == '[') {
            in.Unget();
            return 0;
        }
        in.Unget();
        const int first = in.ReadField(name8);
        if (first == 2)
            return 2;
        if (first == 3)
            continue;  // the line end is next
        const int second = in.ReadField(name4);
        if (second == 2)
            return 2;
        if (second == 3)
            continue;
        if (WithoutTrailingBlanks(name8) == kStatRow)
            return 0;
        if (rules.blanksUnknownNames && (name8 == panelfile::kNothing || catalogue.GetIndexByName(name8) == -1))
            name8 = kEmptyName;
        if (rules.rowLimit == 0 || row <= rules.rowLimit)
            names.push_back(name8);
        ++row;
        in.SkipLine();
    }
}
