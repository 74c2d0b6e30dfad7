#pragma once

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

    // A picture of the system diagram: its bitmap number (also the name of its file among the
    // program's resources) and its size in pixels, which sets the diagram's geometry.
    struct Picture {
        int id;
        int width;
        int height;
    };

    struct Row {
        std::string_view model;
        // The number by which an editor announces its model and the hosts dispatch.
        int typeCode = 0;
        std::string_view typeName;
        Family family = Family::Mkp;
        EditorKind editor = EditorKind::MkpSmall;
        // The panel's front on the system diagram, with normal and with small icons.
        Picture picture{};
        Picture smallPicture{};
    };

    // The picture of a panel whose model the table does not know (a panel with a question mark).
    static constexpr Picture kUnknownPanelPicture{298, 75, 48};
    static constexpr Picture kUnknownPanelSmallPicture{408, 53, 34};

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
    // The diagram picture of a panel of the model; the question-mark panel outside the table
    // and for the controller models.
    static Picture GetPanelPicture(std::string_view model, bool smallIcons);

    // The device name brought to exactly 15 characters (cut, or padded with "_") and "$".
    static std::string MakeEditCopyName(std::string_view name);
    // A non-empty name whose last character is "$".
    static bool IsEditCopyName(std::string_view name);
};
