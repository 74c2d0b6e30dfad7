#pragma once

#include <string>
#include <vector>

class CTsxDataStore;

// One used device of the controller's source or destination catalogue.
struct CatalogueDevice {
    int deviceIndex = -1;
    std::string name;  // the 8-character name
    std::string description;
};

// What the device panes need of the controller model: which listed device is the system
// controller, how a new one is created, and its source and destination catalogues. The
// controller layer implements it; CStoreControllerServices stands in until then.
class CControllerServices {
public:
    virtual ~CControllerServices() = default;
    // The configuration's controller (CQX7Editor::FindControllerName); empty when it has none.
    virtual std::string FindControllerName() = 0;
    // Creates a controller device of type 1, family 1 and model "QX7-REV-02"
    // (CQX7EditDlg::CreateControllerDevice).
    virtual void CreateControllerDevice(const std::string& name) = 0;
    // The used devices of the controller's source or destination catalogue in ascending device
    // index, read from its stored configuration (CQX7Editor::LoadByName); empty when it cannot
    // be loaded.
    virtual std::vector<CatalogueDevice> LoadCatalogue(const std::string& controller, bool destinations) = 0;
};

// The part of the controller services the data store alone can give: the controller is the
// first listed device, not an edit copy, of type 1 and family 1, and a new one is listed and
// stored with that type, family and model (a name longer than 16 characters is not created).
// Without the controller model no catalogue can be read, so both are empty.
class CStoreControllerServices : public CControllerServices {
public:
    explicit CStoreControllerServices(CTsxDataStore& store) : store_(store) {}
    std::string FindControllerName() override;
    void CreateControllerDevice(const std::string& name) override;
    std::vector<CatalogueDevice> LoadCatalogue(const std::string&, bool) override { return {}; }

private:
    CTsxDataStore& store_;
};
