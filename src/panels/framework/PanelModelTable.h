#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// What the panel editor base needs to know of each panel model, one row a model: which
// common sections its file carries and in which variant, and how the host contract's frames
// treat it. Family editors read the same row to decide which common sections they write.
//
// These are columns of the program's model table; they stay here, keyed by the same model
// strings, until that table carries them.
struct PanelModelRow {
    // Common sections of the model's file (bits of `sections`).
    enum Section : uint32_t {
        kMisc = 1u << 0,
        kSourceExclude = 1u << 1,
        kDestExclude = 1u << 2,
        kSourceStatus = 1u << 3,
        kDestStatus = 1u << 4,
        kPasswordAndKeypad = 1u << 5,
        kTemplate = 1u << 6,
        kBaseSourceSections = 1u << 7,  // source, primary output and panel button base writers
        kDirectDestination = 1u << 8,
    };
    enum class Flash { kSystemName, kDeviceAndModel };

    std::string_view model;
    Flash flash;
    // The end marker without the empty line before it.
    bool tightEndMarker;
    uint32_t sections;
    // Load mode 2 (a document build) reads the stored copy; otherwise it reads nothing.
    bool mode2ReadsStored;
    // The deletion replay stores the panel again even when nothing was cleared.
    bool replayStoresAlways;
    // The replay's result when the stored copy cannot be loaded.
    int replayLoadFailureResult;
    // A new editor of the model resets the program-wide pane mode and next exclude row.
    bool resetsPaneMode;

    bool Has(Section section) const { return (sections & section) != 0; }
    // The models with exclude lists: a document build leaves the screen's lists and header
    // alone, and names their exclude readers do not know are cleared.
    bool HasExcludeLists() const { return Has(kSourceExclude); }
};

class CPanelModelTable {
public:
    static std::span<const PanelModelRow> Rows();
    // The row of a panel model (exact, case-sensitive), or nullptr.
    static const PanelModelRow* Find(std::string_view model);
};
