#pragma once

#include <string>

#include "app/frame/DevicePane.h"

// The device-types pane. In the main view it is the palette of device types by family ("Add
// New Device"): a click on a type, or a drag of it released over the pane, names a new device
// of that type (and, for "Panel", its model) and adds it to the configuration. In the
// source/destination list and in every panel and controller view it lists the controller's
// source devices ("Source Devices"): a double click hands one to the editor shown, a drag takes
// it onto the panel. In "viewprogdev" it is empty.
//
// Every refresh ends by asking for the working view to be repainted.
class CDevTypeDockingWnd : public CDevicePane {
public:
    CDevTypeDockingWnd(CVelkApp& app, CControllerServices& controller, QWidget* parent = nullptr);

    void OnRefreshTimer() override;
    void RefreshForView();
    void FillDeviceTypes();
    void FillSourceDevices();

    void OnClickTree(QPoint point) override;
    void OnDblClkTree(QPoint point) override;
    void OnBeginDrag() override;
    void OnLButtonUp() override;

private:
    void OnClickDeviceType(QPoint point);
    // Names and creates a device of the type; dropped: the drag route (the name as typed, a
    // panel through its editor). Both routes mark the document modified.
    void CreateDevice(const std::string& typeName, bool dropped);
    // The panel-type question until a model or Cancel; empty after Cancel.
    std::string AskPanelModel();
    void CreatePanel(const std::string& name, bool dropped);
};
