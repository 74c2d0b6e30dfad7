#pragma once

#include <memory>
#include <optional>
#include <string>

#include "controller/QX7Editor.h"
#include "transfer/RefreshTable.h"

// A send run's controller model (declared by the refresh table): loaded once, read in place by
// the run's panel editors.
class CRunControllerModel {
public:
    explicit CRunControllerModel(EditorContext context) : Model(std::move(context)) {}
    CQX7Editor Model;
};

// The controller's entry in the refresh table. Every call works on a temporary controller
// model of its own through its data face only, so it may run on the scheduler's thread; the
// old-data-store question goes through the prompt.
class CQX7Refresher : public CDeviceRefresher {
public:
    explicit CQX7Refresher(EditorContext context) : context_(std::move(context)) {}

    // Loads the stored text, offers the old-data-store upgrade when programming, and stores
    // the model back rendered. The bytes now stored; none when it could not be loaded or stored.
    std::optional<std::string> Refresh(const Call& call) override;
    // The controller loaded (0xBEEF) with the upgrade offered; null when it cannot be loaded.
    std::shared_ptr<CRunControllerModel> LoadRunController(const std::string& controllerName) override;

private:
    EditorContext context_;
};
