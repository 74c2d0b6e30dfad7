#pragma once

#include <string>
#include <string_view>
#include <vector>

// The controller's configuration is one stored object that several editors change: the
// controller page, the source and destination lists, the imports. An editor that opened the
// text earlier stores only the sections it changed into the text as it stands now; a section
// that both changed, each its own way, is a conflict the editor asks about.
//
// All three texts are rendered by the controller model, so the same sections come in the same
// order; texts whose sections differ are taken as one section.
class CQX7TextMerge {
public:
    // base: the text the editor started from; mine: the editor's; theirs: the stored one now.
    // The three texts must outlive the merge: it keeps views of them.
    CQX7TextMerge(std::string_view base, std::string_view mine, std::string_view theirs);

    // The sections changed both in mine and in theirs, differently, by their names for people
    // ("sources", "levels").
    const std::vector<std::string>& Conflicts() const { return conflicts_; }
    // Theirs with the sections that only mine changed; a conflict takes mine when mineWins.
    std::string Merged(bool mineWins) const;

private:
    struct Section {
        std::string header;
        std::string_view base, mine, theirs;
    };
    std::vector<Section> sections_;
    std::vector<std::string> conflicts_;
};
