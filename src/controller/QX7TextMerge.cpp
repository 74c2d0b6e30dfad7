#include "controller/QX7TextMerge.h"

#include <algorithm>
#include <utility>

namespace {

struct TextSection {
    std::string_view header;
    std::string_view text;
};

// A section runs from its "[NAME]" line to the next one; the text before the first is one too.
std::vector<TextSection> SplitSections(std::string_view text)
{
    std::vector<TextSection> sections{{{}, {}}};
    size_t start = 0;
    for (size_t line = 0; line < text.size();) {
        const size_t end = std::min(text.find('\n', line), text.size());
        if (text[line] == '[') {
            sections.back().text = text.substr(start, line - start);
            std::string_view header = text.substr(line, end - line);
            if (!header.empty() && header.back() == '\r')
                header.remove_suffix(1);
            sections.push_back({header, {}});
            start = line;
        }
        line = end + 1;
    }
    sections.back().text = text.substr(start);
    return sections;
}

bool SameHeaders(const std::vector<TextSection>& a, const std::vector<TextSection>& b)
{
    return std::ranges::equal(a, b, [](const TextSection& x, const TextSection& y) { return x.header == y.header; });
}

std::string SectionTitle(std::string_view header)
{
    static constexpr std::pair<std::string_view, const char*> kTitles[] = {
        {"[MX_ROUTER]", "router limits"},
        {"[PL_PARAMS]", "partyline settings"},
        {"[ROUTER_TABLE]", "routers"},
        {"[LEVEL_TABLE]", "levels"},
        {"[GROUP_NAMES_TABLE]", "group names"},
        {"[GROUP_NAMES4_TABLE]", "4 char group names"},
        {"[PHYS_SRC_TABLE]", "sources"},
        {"[PHYS_DST_TABLE]", "destinations"},
        {"[SRC_NAME_EXTENSION]", "source name extensions"},
        {"[DST_NAME_EXTENSION]", "destination name extensions"},
        {"[PHYS_DST_ATTR_TABLE]", "destination attributes"},
        {"[SALVO_BUFFERS]", "salvos"},
        {"[SERIAL_PORTS]", "serial ports"},
        {"[TIE_PARAMS]", "tie-line settings"},
        {"[TIE_POOL_TABLE]", "tie-line pools"},
        {"[TIE_TABLE]", "tie lines"},
        {"[DST_TIE_POOL_TABLE]", "destination tie pools"},
        {"[SRC_CUSTOM_STATUS]", "source custom status"},
        {"[DST_CUSTOM_STATUS]", "destination custom status"},
    };
    for (const auto& [known, title] : kTitles)
        if (header == known)
            return title;
    return header.empty() ? std::string("the configuration") : std::string(header);
}

}  // namespace

CQX7TextMerge::CQX7TextMerge(std::string_view base, std::string_view mine, std::string_view theirs)
{
    const std::vector<TextSection> baseSections = SplitSections(base);
    const std::vector<TextSection> mineSections = SplitSections(mine);
    const std::vector<TextSection> theirSections = SplitSections(theirs);
    if (SameHeaders(baseSections, mineSections) && SameHeaders(baseSections, theirSections)) {
        for (size_t i = 0; i < baseSections.size(); ++i)
            sections_.push_back({std::string(baseSections[i].header), baseSections[i].text, mineSections[i].text,
                                 theirSections[i].text});
    } else {
        sections_.push_back({std::string(), base, mine, theirs});
    }
    for (const Section& section : sections_)
        if (section.mine != section.base && section.theirs != section.base && section.mine != section.theirs)
            conflicts_.push_back(SectionTitle(section.header));
}

std::string CQX7TextMerge::Merged(bool mineWins) const
{
    std::string text;
    for (const Section& section : sections_) {
        const bool mineChanged = section.mine != section.base;
        const bool theirsChanged = section.theirs != section.base;
        const bool takeMine = mineChanged && (!theirsChanged || mineWins);
        text += takeMine ? section.mine : section.theirs;
    }
    return text;
}
