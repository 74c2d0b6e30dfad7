#pragma once

#include <string>
#include <utility>
#include <vector>

#include "controller/VelkEditor.h"

// One used device of the controller's source or destination catalogue.
struct CatalogueDevice {
    int deviceIndex = -1;
    std::string name;  // the 8-character name
    std::string description;

    bool operator==(const CatalogueDevice&) const = default;
};

// What the device panes need of the controller model: which listed device is the system
// controller, how a new one is created, and its source and destination catalogues.
class CControllerServices {
public:
    virtual ~CControllerServices() = default;
    // The configuration's controller; empty when it has none.
    virtual std::string FindControllerName() = 0;
    // Creates a controller device of type 1, family 1 and model "QX7-REV-02".
    virtual void CreateControllerDevice(const std::string& name) = 0;
    // The used devices of the controller's source or destination catalogue in ascending device
    // index, read from its stored configuration; empty when it cannot be loaded.
    virtual std::vector<CatalogueDevice> LoadCatalogue(const std::string& controller, bool destinations) = 0;
};

// The controller services of the controller model: every call works on a temporary
// CQX7Editor over the context's data store, so the panes always see what is stored. The
// controller is the first listed device, not an edit copy, of type 1 and family 1; a new one is
// listed with that type, family and model (a name longer than 16 characters is not created).
class CQX7ControllerServices : public CControllerServices {
public:
    explicit CQX7ControllerServices(EditorContext context) : context_(std::move(context)) {}
    std::string FindControllerName() override;
    void CreateControllerDevice(const std::string& name) override;
    std::vector<CatalogueDevice> LoadCatalogue(const std::string& controller, bool destinations) override;

private:
    EditorContext context_;
};
