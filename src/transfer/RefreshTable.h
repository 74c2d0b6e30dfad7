#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ModelNames.h"

// A send run's controller model: loaded once from the stored controller by the controller's
// refresher and read in place by every panel editor of the run, so that each does not load the
// controller itself. It is defined where it is loaded (controller/QX7Refresher.h); the transfer
// layer only hands it from that refresher to the panels' refreshers and lets it go at the
// run's end, so it never needs to know what it holds, and nobody needs to cast it.
class CRunControllerModel;

// What the transfer driver asks of a device's editor. The transfer layer knows no editor:
// the controller and the panel editors each register one refresher for their editor kind at
// start-up. Every call builds a temporary editor of the model, uses only its data face and
// deletes it, so the calls may run on the scheduler's thread; questions go through the prompt.
class CDeviceRefresher {
public:
    // What a call found that its caller tells beyond the bytes: why there are none, and what
    // a send of the device says besides its file (a template the panel could not use...).
    // The texts follow the device's name ("its stored configuration is damaged").
    struct Findings {
        std::string refusal;  // empty when the editor gave no reason
        std::vector<std::string> notes;
    };
    // The refusal of a stored copy that is missing, or that the store could not read.
    static constexpr const char* kMissingRefusal = "its stored configuration is missing";
    static constexpr const char* kDamagedRefusal = "its stored configuration is damaged";

    struct Call {
        std::string model;
        std::string deviceName;
        // The model's refresh load mode (the model table's refresh column).
        int loadMode = 0;
        // Programming one device: the controller then offers its old-data-store upgrade.
        bool programming = false;
        // A send run: the VDP editor then loads without a view.
        bool sendRun = false;
        // A send run's controller model, which the MKP editors copy instead of loading the
        // controller. Null (single devices, or no controller defined): each editor loads the
        // controller itself.
        CRunControllerModel* runController = nullptr;
        // The device's stored configuration as the caller has just read it, whole and
        // undamaged: the refresh works on these bytes and does not read the store again. Null:
        // the refresh reads the store itself.
        const std::string* stored = nullptr;
        // Filled when given.
        Findings* findings = nullptr;
    };

    virtual ~CDeviceRefresher() = default;

    // Loads the device's stored configuration (the call's bytes when it gives them) into an
    // editor of its model (never as the working view's current model) and stores it back under
    // the device name. The bytes now stored; none when the editor could not load or store them.
    virtual std::optional<std::string> Refresh(const Call& call) = 0;
    // The template panels, which are not refreshed: the device's file rendered from its stored
    // configuration, which the caller has read whole and undamaged (stored), through the run's
    // controller model when there is one; none when there is no file to send. findings (when
    // given) are filled.
    virtual std::optional<std::string> BuildConfigFile(const std::string& model, const std::string& deviceName,
                                                       const std::string& stored,
                                                       CRunControllerModel* runController = nullptr,
                                                       Findings* findings = nullptr);
    // The controller: its model loaded from the store (load mode 0xBEEF) with the
    // old-data-store upgrade offered, for one send run; null when it cannot be loaded. Shared
    // only so that the run, which sees no more than its declaration, can let it go.
    virtual std::shared_ptr<CRunControllerModel> LoadRunController(const std::string& controllerName);
};

// The refresh table: a device's model gives its row of the model table (refresh load mode,
// editor kind) and the refresher registered for that editor kind. Filled at start-up, before
// the scheduler starts; read-only afterwards.
class CRefreshTable {
public:
    struct Entry {
        const CModelNames::Row* row = nullptr;
        CDeviceRefresher* refresher = nullptr;
    };

    // Replaces the refresher of that editor kind; null removes it.
    void Register(CModelNames::EditorKind kind, std::shared_ptr<CDeviceRefresher> refresher);
    // The model's row and refresher; none for a model outside the model table or one whose
    // editor is not registered: such a device gets no file and no request.
    std::optional<Entry> Find(const std::string& model) const;
    // The controller's refresher, or null.
    CDeviceRefresher* Controller() const;

private:
    std::map<CModelNames::EditorKind, std::shared_ptr<CDeviceRefresher>> refreshers_;
};
