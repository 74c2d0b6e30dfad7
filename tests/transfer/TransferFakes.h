#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "controller/QX7Refresher.h"
#include "platform/Prompt.h"
#include "store/TsxDataStore.h"
#include "transfer/RefreshTable.h"

namespace velk::test {

// A refresher standing for the editors of one kind. A refresh stores the configuration back
// with "raw" replaced by "refreshed", so a file shows whether it was refreshed; the template
// kind renders "rendered <stored>"; the controller kind stores its text back unchanged and
// loads run models (empty, named after the controller they stand for), asking the
// old-data-store question when told to.
class FakeRefresher : public CDeviceRefresher {
public:
    struct Seen {
        std::string model;
        std::string deviceName;
        int loadMode;
        bool programming;
        std::string runController;  // the run model's controller, "" for none
        std::optional<std::string> stored;  // the copy the call handed over
    };

    FakeRefresher(CTsxDataStore& store, bool controller) : store_(store), controller_(controller) {}

    std::optional<std::string> Refresh(const Call& call) override
    {
        {
            std::lock_guard guard(mutex_);
            const CRunControllerModel* run = call.runController;
            seen.push_back({call.model, call.deviceName, call.loadMode, call.programming,
                            run ? run->Model.GetDeviceName() : "",
                            call.stored ? std::optional<std::string>(*call.stored) : std::nullopt});
        }
        std::string bytes;
        if (store_.ReadDeviceData(call.deviceName, bytes) != 1)
            return std::nullopt;
        if (!controller_) {
            const size_t raw = bytes.find("raw");
            if (raw != std::string::npos)
                bytes.replace(raw, 3, "refreshed");
        }
        if (store_.WriteDeviceData(call.deviceName, bytes) != 1)
            return std::nullopt;
        return bytes;
    }

    std::optional<std::string> BuildConfigFile(const std::string&, const std::string&, const std::string& stored,
                                               CRunControllerModel*, Findings*) override
    {
        return "rendered " + stored;
    }

    std::shared_ptr<CRunControllerModel> LoadRunController(const std::string& controllerName) override
    {
        loadedRunControllers.push_back(controllerName);
        if (askOnLoad)
            AskYesNo("You are Reading an old datastore. Do you want to put the Router disc. input into its levels?");
        auto run = std::make_shared<CRunControllerModel>(EditorContext{&store_, {}});
        run->Model.SetDeviceName(controllerName);
        return run;
    }

    std::vector<Seen> Calls() const
    {
        std::lock_guard guard(mutex_);
        return seen;
    }

    std::vector<std::string> loadedRunControllers;
    bool askOnLoad = false;

private:
    CTsxDataStore& store_;
    bool controller_;
    mutable std::mutex mutex_;
    std::vector<Seen> seen;
};

}  // namespace velk::test
