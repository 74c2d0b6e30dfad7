#include "controller/QX7TextMerge.h"

#include "controller/ConfigTextScanner.h"
#include "controller/DeviceColumns.h"
#include "platform/Format.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace {

using Row = CQX7TextMerge::Row;

struct TextSection {
    std::string header;               // "[NAME]"; empty for the text before the first section
    std::vector<std::string> lines;   // its data lines
};

// Empty lines and "#" lines (the banner after the text's leading control byte included) carry
// no data: the reader skips them, and the writer fills them in from the model.
bool IsDataLine(std::string_view line)
{
    if (!line.empty() && line.front() == '\x14')
        line.remove_prefix(1);
    const size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] != '#';
}

std::vector<TextSection> SplitSections(std::string_view text)
{
    std::vector<TextSection> sections{{}};
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && line.front() == '[')
            sections.push_back({std::string(line), {}});
        else if (IsDataLine(line))
            sections.back().lines.emplace_back(line);
        at = end + 1;
    }
    return sections;
}

bool SameHeaders(const std::vector<TextSection>& a, const std::vector<TextSection>& b)
{
    return std::ranges::equal(a, b, [](const TextSection& x, const TextSection& y) { return x.header == y.header; });
}

std::string Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\"");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\"");
    return std::string(text.substr(first, last - first + 1));
}

// The row's n-th comma-separated field (from 0), trimmed of blanks and quotes.
std::string Field(std::string_view line, size_t n)
{
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        start = line.find(',', start);
        if (start == std::string_view::npos)
            return {};
        ++start;
    }
    const size_t end = line.find(',', start);
    return Trimmed(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

// How a section's rows are keyed and named.
struct SectionKind {
    std::string_view header;
    const char* title;  // the section, or its row with "%s" for the key
    bool keyed;         // rows keyed by their first field; else the section is one row
    const char* plural = "";  // many of its rows
};

constexpr SectionKind kKinds[] = {
    {"[MX_ROUTER]", "router limits", false},
    {"[PL_PARAMS]", "partyline settings", false},
    {"[ROUTER_TABLE]", "router %s", true, "routers"},
    {"[LEVEL_TABLE]", "level %s", true, "levels"},
    {"[GROUP_NAMES_TABLE]", "group %s", true, "groups"},
    {"[GROUP_NAMES4_TABLE]", "4 char group %s", true, "4 char groups"},
    {"[PHYS_SRC_TABLE]", "source %s", true, "sources"},
    {"[PHYS_DST_TABLE]", "destination %s", true, "destinations"},
    {"[SRC_NAME_EXTENSION]", "alias and description of source %s", true, "aliases and descriptions of sources"},
    {"[DST_NAME_EXTENSION]", "alias and description of destination %s", true,
     "aliases and descriptions of destinations"},
    {"[PHYS_DST_ATTR_TABLE]", "attributes of destination %s", true, "attributes of destinations"},
    {"[SALVO_BUFFERS]", "salvo %s", true, "salvo takes"},
    {"[SERIAL_PORTS]", "serial port %s", true, "serial ports"},
    {"[TIE_PARAMS]", "tie-line settings", false},
    {"[TIE_POOL_TABLE]", "tie-line pool %s", true, "tie-line pools"},
    {"[TIE_TABLE]", "tie line %s", true, "tie lines"},
    {"[DST_TIE_POOL_TABLE]", "tie pools of destination %s", true, "tie pools of destinations"},
    {"[SRC_CUSTOM_STATUS]", "custom status of source %s", true, "custom status of sources"},
    {"[DST_CUSTOM_STATUS]", "custom status of destination %s", true, "custom status of destinations"},
};

const SectionKind* KindOf(std::string_view header)
{
    for (const SectionKind& kind : kKinds)
        if (kind.header == header)
            return &kind;
    return nullptr;
}

std::string TitleOf(const SectionKind* kind, const std::string& header, const std::string& key)
{
    if (!kind)
        return header.empty() ? std::string("the configuration") : header;
    std::string title = kind->title;
    if (const size_t at = title.find("%s"); at != std::string::npos)
        title.replace(at, 2, key);
    return title;
}

// A row's name: the catalogues add the device's name; a custom status row names its device.
std::string RowTitle(const SectionKind* kind, const std::string& header, const std::string& line)
{
    if (header == "[SRC_CUSTOM_STATUS]" || header == "[DST_CUSTOM_STATUS]")
        return TitleOf(kind, header, Field(line, 1));
    std::string title = TitleOf(kind, header, Field(line, 0));
    if (header == "[PHYS_SRC_TABLE]" || header == "[PHYS_DST_TABLE]")
        if (const std::string name = conftext::ShownName(Field(line, 1)); !name.empty())
            title += " (" + name + ")";
    return title;
}

// Takes by salvo number, in the order written.
std::map<std::string, int> TakeCounts(const std::vector<std::string>& lines)
{
    std::map<std::string, int> counts;
    for (const std::string& line : lines)
        ++counts[Field(line, 0)];
    return counts;
}

// The salvos whose number of takes is not the same in all three texts: each is one row.
std::set<std::string> ResizedSalvos(const std::vector<std::string>* texts[3])
{
    const std::map<std::string, int> counts[3] = {TakeCounts(*texts[0]), TakeCounts(*texts[1]), TakeCounts(*texts[2])};
    std::set<std::string> resized;
    for (const auto& side : counts)
        for (const auto& [salvo, count] : side)
            for (const auto& other : counts)
                if (const auto found = other.find(salvo); found == other.end() || found->second != count)
                    resized.insert(salvo);
    return resized;
}

std::vector<Row> KeyRows(const std::string& header, const std::vector<std::string>& lines,
                         const std::set<std::string>& resizedSalvos)
{
    const SectionKind* kind = KindOf(header);
    std::vector<Row> rows;
    if (!kind || !kind->keyed) {
        Row row{{}, TitleOf(kind, header, {}), {}};
        for (const std::string& line : lines)
            row.text += line + '\n';
        if (!lines.empty())
            rows.push_back(std::move(row));
        return rows;
    }
    const bool salvos = header == "[SALVO_BUFFERS]";
    std::map<std::string, int> seen;
    for (const std::string& line : lines) {
        const std::string first = Field(line, 0);
        const int occurrence = seen[first]++;
        if (salvos && resizedSalvos.count(first) != 0) {
            if (occurrence == 0)
                rows.push_back({first, TitleOf(kind, header, first), {}});
            std::ranges::find(rows, first, &Row::key)->text += line + '\n';
            continue;
        }
        // A key met again (rows the reader would also take twice) is a row of its own.
        std::string key = first;
        if (occurrence > 0 || salvos)
            key += "#" + std::to_string(occurrence);
        std::string title = RowTitle(kind, header, line);
        // Takes numbered as the Salvos dialog numbers them, from 0.
        if (salvos)
            title += " take " + std::to_string(occurrence);
        rows.push_back({std::move(key), std::move(title), line + '\n'});
    }
    return rows;
}

// The sections whose rows are keyed by a source's index (1) or a destination's (2); else 0:
// the catalogues' own, and the declared tables' that key their rows by a device column.
int DeviceKeyed(const std::string& header)
{
    if (header == "[PHYS_SRC_TABLE]" || header == "[SRC_NAME_EXTENSION]")
        return 1;
    if (header == "[PHYS_DST_TABLE]" || header == "[DST_NAME_EXTENSION]")
        return 2;
    for (const DeviceColumn& column : kDeviceColumns)
        if (column.keysSection && header == column.section)
            return column.catalogue + 1;
    return 0;
}

// Rows of before keyed where their device went: a row of a device that went matches no row.
void FollowDevices(const std::string& header, std::vector<Row>& rows, const DeviceIndexMap& moved)
{
    const int kind = DeviceKeyed(header);
    if (kind == 0)
        return;
    for (Row& row : rows) {
        const size_t end = row.key.find('#');
        int index = 0;
        const std::string number = row.key.substr(0, end);
        if (!conftext::ParseDecimal(number, index))
            continue;
        const int32_t to = kind == 1 ? moved.Source(index) : moved.Destination(index);
        row.key = (to == DeviceIndexMap::kGone ? "gone " + number : std::to_string(to))
                  + (end == std::string::npos ? std::string() : row.key.substr(end));
    }
}

// "deleted source 3 (CAM 2)", "added 12 sources": a few rows by name, more by their number.
std::string Phrase(const char* verb, const std::vector<std::string>& titles, const SectionKind* kind)
{
    if (titles.empty())
        return {};
    std::string phrase = std::string(verb) + " ";
    if (titles.size() > 3 && kind && kind->keyed)
        return phrase + std::to_string(titles.size()) + " " + kind->plural;
    return phrase + velk::ListInWords(titles);
}

constexpr std::string_view kPoolSection = "[TIE_POOL_TABLE]";
constexpr std::string_view kDestPoolSection = "[DST_TIE_POOL_TABLE]";

// The pools a destination's tie-pool row names: its fields after the first.
std::set<std::string> PoolsOfRow(std::string_view text)
{
    std::set<std::string> named;
    if (const size_t end = text.find('\n'); end != std::string_view::npos)
        text = text.substr(0, end);
    for (size_t comma = text.find(','); comma != std::string_view::npos;) {
        const size_t next = text.find(',', comma + 1);
        std::string pool = Trimmed(text.substr(comma + 1, next == std::string_view::npos ? next : next - comma - 1));
        if (!pool.empty())
            named.insert(std::move(pool));
        comma = next;
    }
    return named;
}

// The pools each destination's tie-pool row names, by the row's destination.
std::map<std::string, std::set<std::string>> PoolsByDestination(const std::vector<std::string>& lines)
{
    std::map<std::string, std::set<std::string>> pools;
    for (const std::string& line : lines)
        pools[Field(line, 0)].merge(PoolsOfRow(line));
    return pools;
}

// The pools the side's rows name where the base's row of the same destination does not.
std::set<std::string> PoolsNamedAnew(const std::vector<std::string>& base, const std::vector<std::string>& side)
{
    const std::map<std::string, std::set<std::string>> before = PoolsByDestination(base);
    std::set<std::string> anew;
    for (const auto& [destination, pools] : PoolsByDestination(side)) {
        const auto was = before.find(destination);
        for (const std::string& pool : pools)
            if (was == before.end() || !was->second.contains(pool))
                anew.insert(pool);
    }
    return anew;
}

}  // namespace

std::string CQX7TextMerge::DescribeChanges(std::string_view before, std::string_view after, const DeviceIndexMap& moved)
{
    const std::vector<TextSection> was = SplitSections(before);
    const std::vector<TextSection> now = SplitSections(after);
    if (!SameHeaders(was, now))
        return before == after ? std::string() : std::string("changed the configuration");
    std::vector<std::string> phrases;
    for (size_t i = 0; i < was.size(); ++i) {
        const std::string& header = was[i].header;
        const std::vector<std::string>* texts[3] = {&was[i].lines, &now[i].lines, &now[i].lines};
        const std::set<std::string> resized = header == "[SALVO_BUFFERS]" ? ResizedSalvos(texts) : std::set<std::string>();
        std::vector<Row> old = KeyRows(header, was[i].lines, resized);
        FollowDevices(header, old, moved);
        const std::vector<Row> current = KeyRows(header, now[i].lines, resized);
        // Each side's rows by key (the first of a key, as a walk in order would find it).
        std::map<std::string_view, const Row*> oldByKey, currentByKey;
        for (const Row& row : old)
            oldByKey.emplace(row.key, &row);
        for (const Row& row : current)
            currentByKey.emplace(row.key, &row);
        std::vector<std::string> deleted, added, changed;
        for (const Row& row : old) {
            const auto found = currentByKey.find(row.key);
            if (found == currentByKey.end())
                deleted.push_back(row.title);
            else if (found->second->text != row.text)
                changed.push_back(found->second->title);
        }
        for (const Row& row : current)
            if (!oldByKey.contains(row.key))
                added.push_back(row.title);
        const SectionKind* kind = KindOf(header);
        for (std::string phrase : {Phrase("deleted", deleted, kind), Phrase("added", added, kind),
                                   Phrase("changed", changed, kind)})
            if (!phrase.empty())
                phrases.push_back(std::move(phrase));
    }
    return velk::ListInWords(phrases);
}

CQX7TextMerge::CQX7TextMerge(std::string_view base, std::string_view mine, std::string_view theirs)
{
    const std::vector<TextSection> baseSections = SplitSections(base);
    const std::vector<TextSection> mineSections = SplitSections(mine);
    const std::vector<TextSection> theirSections = SplitSections(theirs);
    if (!SameHeaders(baseSections, mineSections) || !SameHeaders(baseSections, theirSections)) {
        // Nothing to compare row by row: the whole text is one row, taken as it is.
        sections_.push_back({});
        MergedRow row{std::string(base), std::string(mine), std::string(theirs), true, true, true};
        sections_.back().order.push_back({});
        sections_.back().rows.push_back(std::move(row));
        sections_.back().titles.push_back("the configuration");
        const MergedRow& only = sections_.back().rows.back();
        if (only.mine != only.base && only.theirs != only.base && only.mine != only.theirs)
            conflicts_.push_back("the configuration");
        return;
    }
    for (size_t i = 0; i < baseSections.size(); ++i)
        if (baseSections[i].header == kDestPoolSection) {
            poolsNamedAnew_[0] = PoolsNamedAnew(baseSections[i].lines, mineSections[i].lines);
            poolsNamedAnew_[1] = PoolsNamedAnew(baseSections[i].lines, theirSections[i].lines);
        }
    for (size_t i = 0; i < baseSections.size(); ++i) {
        const std::string& header = baseSections[i].header;
        const std::vector<std::string>* texts[3] = {&baseSections[i].lines, &mineSections[i].lines,
                                                    &theirSections[i].lines};
        const std::set<std::string> resized =
            header == "[SALVO_BUFFERS]" ? ResizedSalvos(texts) : std::set<std::string>();
        MergeSection(header, KeyRows(header, *texts[0], resized), KeyRows(header, *texts[1], resized),
                     KeyRows(header, *texts[2], resized));
    }
}

void CQX7TextMerge::MergeSection(const std::string& header, const std::vector<Row>& base,
                                 const std::vector<Row>& mine, const std::vector<Row>& theirs)
{
    Section section{header, {}, {}, {}};
    std::map<std::string, size_t> at;  // key -> index in rows
    auto rowOf = [&](const Row& row) -> MergedRow& {
        const auto [found, added] = at.emplace(row.key, section.rows.size());
        if (added) {
            section.rows.emplace_back();
            section.titles.push_back(row.title);
        }
        return section.rows[found->second];
    };
    for (const Row& row : base) {
        MergedRow& merged = rowOf(row);
        merged.base = row.text;
        merged.inBase = true;
    }
    std::set<std::string> placed;
    for (const Row& row : theirs) {
        MergedRow& merged = rowOf(row);
        merged.theirs = row.text;
        merged.inTheirs = true;
        placed.insert(row.key);
    }
    // Rows only mine has go after the row mine has before them: each such row follows the one
    // before it in mine, the first of mine goes first.
    std::map<std::string, std::string> follower;  // a key -> the row only mine has after it
    std::vector<std::string> first;               // rows only mine has, before any other
    const std::string* previous = nullptr;
    for (const Row& row : mine) {
        MergedRow& merged = rowOf(row);
        merged.mine = row.text;
        merged.inMine = true;
        if (placed.insert(row.key).second) {
            if (previous)
                follower[*previous] = row.key;
            else
                first.push_back(row.key);
        }
        previous = &row.key;
    }
    const auto place = [&](const std::string& key) {
        for (const std::string* at = &key;;) {
            section.order.push_back(*at);
            const auto next = follower.find(*at);
            if (next == follower.end())
                break;
            at = &next->second;
        }
    };
    for (const std::string& key : first)
        place(key);
    for (const Row& row : theirs)
        place(row.key);
    if (header == kPoolSection)
        for (const auto& [key, position] : at) {
            // A pool one side deleted that the other names anew is kept by the other.
            MergedRow& row = section.rows[position];
            row.mineNeeds = row.inBase && !row.inTheirs && poolsNamedAnew_[0].contains(key);
            row.theirsNeeds = row.inBase && !row.inMine && poolsNamedAnew_[1].contains(key);
            if (row.mineNeeds)
                contestedPools_[1].insert(key);
            if (row.theirsNeeds)
                contestedPools_[0].insert(key);
        }
    if (header == kDestPoolSection)
        for (MergedRow& row : section.rows) {
            // A destination that lost a contested pool with its deletion keeps it with the pool:
            // the row goes with the answer about the pool.
            if (!row.inBase)
                continue;
            const std::set<std::string> was = PoolsOfRow(row.base);
            const std::set<std::string> mine = row.inMine ? PoolsOfRow(row.mine) : std::set<std::string>();
            const std::set<std::string> theirs = row.inTheirs ? PoolsOfRow(row.theirs) : std::set<std::string>();
            const auto lostByOne = [&was](const std::set<std::string>& contested, const std::set<std::string>& one,
                                          const std::set<std::string>& other) {
                return std::ranges::any_of(contested, [&](const std::string& pool) {
                    return was.contains(pool) && !one.contains(pool) && other.contains(pool);
                });
            };
            row.theirsNeeds = row.theirsNeeds || lostByOne(contestedPools_[0], mine, theirs);
            row.mineNeeds = row.mineNeeds || lostByOne(contestedPools_[1], theirs, mine);
        }
    for (size_t i = 0; i < section.rows.size(); ++i) {
        const MergedRow& row = section.rows[i];
        const bool same = row.inMine == row.inTheirs && row.mine == row.theirs;
        if (row.MineChanged() && row.TheirsChanged() && !same)
            conflicts_.push_back(section.titles[i]);
    }
    // The merge looks rows up by key again when writing.
    std::vector<MergedRow> ordered;
    for (const std::string& key : section.order)
        ordered.push_back(section.rows[at.at(key)]);
    section.rows = std::move(ordered);
    sections_.push_back(std::move(section));
}

std::string CQX7TextMerge::Merged(bool mineWins) const
{
    std::string text;
    for (const Section& section : sections_) {
        if (!section.header.empty())
            text += section.header + '\n';
        for (const MergedRow& row : section.rows) {
            const bool takeMine = row.MineChanged() && (!row.TheirsChanged() || mineWins);
            if (takeMine ? row.inMine : row.inTheirs)
                text += takeMine ? row.mine : row.theirs;
        }
        if (!section.header.empty())
            text += '\n';
    }
    return text;
}
