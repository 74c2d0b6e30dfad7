#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controller/VelkEditor.h"

class CQX7Editor;

// One used device of the controller's source or destination catalogue.
struct CatalogueDevice {
    int deviceIndex = -1;
    std::string name;  // the 8-character name
    std::string description;

    bool operator==(const CatalogueDevice&) const = default;
};

// A catalogue as the device panes list it: shared, the same object while the stored
// configuration it was listed from is unchanged.
using CatalogueListing = std::shared_ptr<const std::vector<CatalogueDevice>>;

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
    // index, read from its stored configuration; empty (never null) when it cannot be loaded.
    virtual CatalogueListing LoadCatalogue(const std::string& controller, bool destinations) = 0;
};

// The controller services of the controller model over the context's data store, so the panes
// always see what is stored: a catalogue is listed from the model the document keeps read for
// the stored bytes, once for each model read. The controller is the first listed device, not an
// edit copy, of type 1 and family 1; a new one is listed with that type, family and model (a
// name longer than 16 characters is not created). User-interface thread.
class CQX7ControllerServices : public CControllerServices {
public:
    explicit CQX7ControllerServices(EditorContext context) : context_(std::move(context)) {}
    std::string FindControllerName() override;
    void CreateControllerDevice(const std::string& name) override;
    CatalogueListing LoadCatalogue(const std::string& controller, bool destinations) override;

private:
    EditorContext context_;
    // The model last listed from, with its two listings (sources, destinations) as made.
    std::shared_ptr<const CQX7Editor> listedModel_;
    std::array<CatalogueListing, 2> listings_;
};
