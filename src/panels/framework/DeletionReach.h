#pragma once

#include <string>
#include <string_view>
#include <vector>

class CControllerCatalogue;
struct edit_message;

// What a deletion replay can change in a panel, told from the panel's stored text without
// reading it into an editor. The replay blanks what names a deleted device: a key, a row, an
// exclude row or a default destination naming it (in any filling of blanks: the writers
// re-align a name's number), and a key holding the index the catalogue still gives that name.
// Besides, a reading leaves out every keypad row whose group no device has, and the panels
// that count such rows store again without them. A panel whose text holds none of these is
// left as it was by the replay. Made once a replay, from its deletions and the catalogue its
// panels read, which must not change while it is used.
class CDeletionReach {
public:
    CDeletionReach(const std::vector<edit_message>& deletions, const CControllerCatalogue& controller);

    // False only where the replay leaves the panel as it is.
    bool Reaches(std::string_view stored) const;

    // Reaches, asked of a text line by line (CPanelNameIndex): a name is found within one line
    // (between two line feeds), so a text is reached exactly where one of its lines is, or where
    // it is not empty and the deletions reach every panel. Where a name holds a line feed the
    // lines cannot tell: ByLines is false.
    bool ByLines() const { return byLines_; }
    bool EveryPanel() const { return everyPanel_; }
    // One line of a text, without its line feed.
    bool ReachesLine(std::string_view line) const;

private:
    bool everyPanel_ = false;         // a deletion without a name: every panel may name it
    bool byLines_ = true;
    std::vector<std::string> names_;  // the names searched for, without blanks
};
