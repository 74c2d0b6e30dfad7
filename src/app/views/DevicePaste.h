#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "controller/QX7Editor.h"
#include "model/ModelNames.h"
#include "panels/framework/PanelEditorContext.h"

class CRlpEditor;
class CTsxDataStore;

// Copy and paste of panel configurations over the data store alone: the copied panel's stored
// configuration onto another panel, whole (PasteDevice) or its source keys only (PasteSources).
//
// Each call makes two editors of the copied device's model, never the working view's: the
// source editor loads the copied device's stored copy, the target editor the target's; the
// configuration is merged in memory and stored under the target's name. No tab is opened, no
// device header changes (name, node-id byte, address, port and model stay the target's).
// Neither editor is given the working view or its grids: an editor without a view keeps grids
// and page lists of its own, so the grids on screen stay as they are and what is stored is the
// same.
//
// Paste: the source editor takes the target editor's six identity fields (file format,
// customer name, system name, file date, file revision, node id) and is stored under the
// target's name. Paste Sources: the target editor keeps everything but its source keys, its
// source-name list and the auxiliary devices of its source rows, which it takes from the
// source editor; every index is bounded by both panels' entries.
//
// The controller model the panels' names resolve through is loaded once for the object's life
// and read in place by every editor it makes, as a send run does: make one object for one paste
// run (one or many targets), in which the controller does not change.
//
// A copied model outside the tables, or a target model the copied model's row does not accept,
// changes nothing. A device either editor cannot load is never stored over (the editor tells the
// user why). Plain data work: no widget, no message of its own. User-interface thread (the
// store is the document's).
class CDevicePaste {
public:
    // A fresh editor of a panel model's row; null when no family makes one.
    using MakeEditor = std::function<std::unique_ptr<CRlpEditor>(const CModelNames::Row& row)>;

    // How the two editors load (both from the stored copy):
    //  WithModel: as the target's display model, with the controller model, not made current;
    //  Plain: by name only;
    //  OwnGrids: the VDP editor's load on four grids of its own.
    enum class LoadForm { WithModel, Plain, OwnGrids };
    // What Paste Sources does with the source-name list.
    enum class SourceList { Untouched, EmptyNames, Copied };

    // One row of the paste table. A copied model matches the row when it is one of models (or,
    // with byPrefix, begins with one of them); the target is accepted when it is one of models
    // (with byPrefix: exactly the copied model).
    struct PasteRow {
        std::array<std::string_view, 3> models;
        bool byPrefix;
        LoadForm form;
    };
    // One row of the paste-sources table; the copied and accepted models as in PasteRow.
    struct SourcesRow {
        std::array<std::string_view, 3> models;
        // Source keys replace the target's entry whatever it holds (else only entries that the
        // clearing left unassigned take one).
        bool replaceAnyEntry;
        SourceList list;
        // The source rows' auxiliary devices are copied, from entry kFirstAuxEntry.
        bool auxDevices;
    };
    static constexpr int kFirstAuxEntry = 16;
    static constexpr int kSourceKeyGroup = 1;

    enum class Result {
        Done,           // stored under the target's name
        NotListed,      // no copied device, or it is no longer listed (deleted since the copy)
        NoRule,         // the copied model is outside the table
        Refused,        // the target's model is not accepted
        NotLoaded,      // an editor could not load its device (it said so)
        NotStored,      // the store refused the target's new configuration (the editor said so)
    };

    static const PasteRow* FindPasteRow(std::string_view copiedModel);
    static const SourcesRow* FindSourcesRow(std::string_view copiedModel);
    static bool Accepts(const PasteRow& row, std::string_view copiedModel, std::string_view targetModel);
    static bool Accepts(const SourcesRow& row, std::string_view targetModel);

    CDevicePaste(CTsxDataStore& store, MakeEditor make);

    // What a paste of the copied device onto the target would do, without doing it: Done when
    // it would go ahead.
    Result CheckPaste(const std::string& copied, const std::string& target) const;
    Result CheckPasteSources(const std::string& copied, const std::string& target) const;

    Result PasteDevice(const std::string& copied, const std::string& target);
    Result PasteSources(const std::string& copied, const std::string& target);

    // --- the copy rules over two loaded editors ---

    // The six identity fields.
    static void CopyIdentityFields(const CRlpEditor& from, CRlpEditor& to);
    // The target's source keys cleared, the source's copied into it (entry i to entry i), then
    // its source-name list and auxiliary devices as the row says. Indexes run only over entries
    // both panels have.
    static void CopySources(const SourcesRow& row, const CRlpEditor& source, CRlpEditor& target);

private:
    // The two editors of the copied model, loaded; null when either could not be made or loaded.
    struct Pair {
        std::unique_ptr<CRlpEditor> source;
        std::unique_ptr<CRlpEditor> target;
    };
    Result LoadPair(const std::string& copied, const std::string& target, LoadForm form, Pair& pair);
    bool IsListed(const std::string& name) const;
    // The document's controller model as stored, loaded on first use (empty without a controller).
    CQX7Editor& Controller();

    CTsxDataStore& store_;
    MakeEditor make_;
    std::unique_ptr<CQX7Editor> controller_;
};

// The editors of every panel family the program has, each fresh, with the context given (the
// same families the program registers at start-up).
CDevicePaste::MakeEditor PanelEditorMaker(PanelEditorContext context);
