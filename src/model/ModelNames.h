#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/AuxGridTable.h"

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
    // What the working view does with the main frame's button-function pane while it draws
    // the model.
    enum class FunctionPane { Hide, Show, Unchanged };
    // The mouse messages the working view passes to the model's editor.
    enum MouseOps : unsigned { kLButtonUp = 1, kRButtonDown = 2, kMouseMove = 4, kLButtonDblClk = 8 };
    // What the editor's strip buttons and the working view's code-driven operations reach.
    enum StripOps : unsigned {
        kSourceCustomStatus = 1,  // command 33271
        kDestCustomStatus = 2,    // command 33272
        kClearDefaultDest = 4,    // right click on the default-destination box
        kDefaultDestDblClk = 8,   // double click on the default-destination box
        kTemplateView = 16,       // the marking of inherited buttons
        kSelectTemplate = 32,     // the template choice
    };

    // Load modes by which a send refreshes a device's stored configuration through its editor
    // (the editor base's 0xBEEF and 2), and none: the template panels are not refreshed, their
    // editor renders the device's file when it is built.
    static constexpr int kRefreshStored = 0xBEEF;
    static constexpr int kRefreshForSend = 2;
    static constexpr int kNoRefresh = 0;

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
        // The replay's result when the stored copy cannot be loaded.
        int replayLoadFailureResult = 0;
        // A new editor of the model resets the program-wide pane mode and next exclude row.
        bool resetsPaneMode = true;
        // What Cancel does on the face (the stored copy is never touched).
        enum class CancelFace { None, HideStrip, Repaint, ClearDefaultDestination };
        CancelFace cancelFace = CancelFace::None;
        // The view is repainted once a read has filled the editor.
        bool repaintAfterRead = false;

        bool Has(Section section) const { return (sections & section) != 0; }
        // The models with exclude lists: a document build leaves the screen's lists and
        // header alone, and names their exclude readers do not know are cleared.
        bool HasExcludeLists() const { return Has(kSourceExclude); }
    };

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
        // Which buttons of the standard strip the model's editor shows (CStandardButtons);
        // 0 for the controllers, which have no strip.
        int stripMask = 0;

        // --- the working view ---
        // The class that edits the model, which its family's table makes: the working view holds
        // one editor of each class, under this name, for every model of the class.
        std::string_view editorClass;
        // The view name while the model is edited; empty: the model itself.
        std::string_view viewName = {};
        // Auxiliary grids (AuxGridBit masks) shown beside the panel, kept by the editor
        // (handed to it at start-up) and made afresh when its tab is activated.
        unsigned shownGrids = 0;
        unsigned keptGrids = 0;
        unsigned recreatedGrids = 0;
        // Tab activation: the view name is set before the editor loads (else after it), and the
        // grids made afresh are handed to the editor again.
        bool viewNameBeforeLoad = false;
        bool handsGridsAgain = false;
        FunctionPane functionPane = FunctionPane::Hide;
        unsigned mouse = 0;
        unsigned strip = 0;
        // The argument the working view's "OK" passes to the editor's own OK.
        int okArgument = 0;
        // The editor repaints itself: the working view's refresh leaves it alone.
        bool repaintsItself = false;
        // The editor takes the main frame's timer ticks while it is shown (it blinks).
        bool takesTimerTicks = false;

        // --- sending ---
        // The refresh column: the load mode of the refresh before a send, or kNoRefresh.
        int refreshLoadMode = kNoRefresh;

        // --- the panel file ---
        PanelFile panelFile = {};

        // --- the system diagram ---
        // The panel's front, with normal and with small icons.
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
    // The first row of a device type code, or nullptr (both controller models have 13).
    static const Row* FindByTypeCode(int typeCode);

    // The lower-case type name of a model ("RLP-64/8" gives "rlp64", both controller models
    // "qx7"); the empty text for a model outside the table. Exact, case-sensitive.
    static std::string GetTypeName(std::string_view model);
    // The type code of a model (both controller models 13); 0 outside the table.
    static int GetTypeCode(std::string_view model);
    // Every model of the table but the controllers.
    static bool IsPanelModel(std::string_view model);
    // The models an editor kind edits, in the table's order.
    static std::vector<std::string_view> ModelsOfKind(EditorKind kind);
    // "QX7-REV-02" and "QX7-WBP3".
    static bool IsControllerModel(std::string_view model);
    // The standard strip's visibility mask of a model; 0 outside the table.
    static int GetStripMask(std::string_view model);
    // The diagram picture of a panel of the model; the question-mark panel outside the table
    // and for the controller models.
    static Picture GetPanelPicture(std::string_view model, bool smallIcons);

    // The device name brought to exactly 15 bytes (cut, never inside a letter, or padded with
    // "_") and "$".
    static std::string MakeEditCopyName(std::string_view name);
    // A non-empty name whose last character is "$".
    static bool IsEditCopyName(std::string_view name);
};
