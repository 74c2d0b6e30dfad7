#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The one table of device models the program knows, one row a model, and the names under
// which the data store keeps devices: the type name of each model (it also names the type
// plug-in that stores the bytes) and the edit-copy names editors use for unsaved
// configurations. Rules that depend on a model read a column of the table rather than keep
// a list of model names of their own.
class CModelNames {
public:
    // The panel family of a model; the controller models form a family of their own.
    enum class Family { Controller, Rlp, Vdp, Mkp };
    // Which editor implementation edits the model: the controller page, the RLP editors, the
    // one VDP editor, the MKP small and X-Y editors, the MKP level-key and template editors,
    // the MKP keypad editors and the MKP display editor.
    enum class EditorKind { Controller, Rlp, Vdp, MkpSmall, MkpLevelKey, MkpTemplate, MkpKeypad, MkpDisplay };

    // What the panel editor base needs of a panel model: which common sections its panel file
    // carries and in which variant, and how the frames of the host contract treat it. Panel
    // families read it too, to decide which common sections they write.
    struct PanelFile {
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
        uint32_t sections = 0;
        // SYSTEM_NAME is the device name, "." and the model, not the name as read.
        bool namedFlash = false;
        // The end marker without the empty line before it.
        bool tightEndMarker = false;
        // Load mode 2 (a document build) reads the stored copy; otherwise it reads nothing.
        bool mode2ReadsStored = true;
        // The deletion replay stores the panel again even when nothing was cleared.
        bool replayStoresAlways = false;
        // The replay's result when the stored copy cannot be loaded.
        int replayLoadFailureResult = 0;
        // A new editor of the model resets the program-wide pane mode and next exclude row.
        bool resetsPaneMode = true;

        bool Has(Section section) const { return (sections & section) != 0; }
        // The models with exclude lists: a document build leaves the screen's lists and
        // header alone, and names their exclude readers do not know are cleared.
        bool HasExcludeLists() const { return Has(kSourceExclude); }
    };

    struct Row {
        std::string_view model;
        // The number by which an editor announces its model and the hosts dispatch.
        int typeCode;
        std::string_view typeName;
        Family family;
        EditorKind editor;
        // Which buttons of the standard strip the model's editor shows (CStandardButtons);
        // 0 for the controllers, which have no strip.
        int stripMask;
        PanelFile panelFile;
    };

    // Every model, in the table's order.
    static std::span<const Row> Rows();
    // The row of a model (exact, case-sensitive), or nullptr.
    static const Row* Find(std::string_view model);

    // The lower-case type name of a model ("RLP-64/8" gives "rlp64", both controller models
    // "qx7"); the empty text for a model outside the table. Exact, case-sensitive.
    static std::string GetTypeName(std::string_view model);
    // The type code of a model (both controller models 13); 0 outside the table.
    static int GetTypeCode(std::string_view model);
    // Every model of the table but the controllers.
    static bool IsPanelModel(std::string_view model);
    // The standard strip's visibility mask of a model; 0 outside the table.
    static int GetStripMask(std::string_view model);

    // The device name brought to exactly 15 characters (cut, or padded with "_") and "$".
    static std::string MakeEditCopyName(std::string_view name);
    // A non-empty name whose last character is "$".
    static bool IsEditCopyName(std::string_view name);
};
