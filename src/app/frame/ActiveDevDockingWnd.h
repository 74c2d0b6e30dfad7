#pragma once

#include <string>

#include "app/frame/DevicePane.h"

class CDeviceRecord;
class TSConnectorThread;

// The active-devices pane. In the main view it lists the devices that answered the roll call
// by family and model ("Active Devices on Local Network"): a click offers to add a device to
// the configuration or to switch its locate indication, a right click shows its target
// description, a drag released over the pane adds it. In the source/destination list and in
// every panel and controller view it lists the controller's destination devices ("Destination
// Devices"): a double click hands one to the editor shown, hovering shows its description
// when description tooltips are on. In "viewprogdev" it is empty.
//
// The roll call's list is read only through the roll-call thread's locked look-ups.
class CActiveDevDockingWnd : public CDevicePane {
public:
    CActiveDevDockingWnd(CVelkApp& app, CControllerServices& controller, TSConnectorThread& rollCall,
                         QWidget* parent = nullptr);

    void OnRefreshTimer() override;
    // Chooses and fills the content for the current view; a refresh for the content shown
    // does nothing (in the main view only while the roll call reports no change).
    void RefreshForView();
    // Leaves the tree alone when it shows exactly the discovered devices, else rebuilds it.
    void FillActiveDevices();
    void FillDestinationDevices();
    // The device nodes: the children of the model nodes under every family node.
    int CountDeviceNodes() const;
    bool DestinationMode() const { return destinationMode_; }

    // The tree's notifications; points in the tree's viewport coordinates.
    void OnClickTree(QPoint point) override;
    void OnRClickTree(QPoint point) override;
    void OnDblClkTree(QPoint point) override;
    void OnBeginDrag() override;
    void OnLButtonUp() override;
    std::string ToolTipText(QPoint point) override;

private:
    // One fill pass: true when the tree did not show the discovered devices.
    bool FillPass(bool rebuild);
    void OnClickDevice(QPoint point);
    void LocateDevice(const std::string& name, int on);
    // Adds a discovered device to the configuration by click (registered) or by drop (added).
    void AddDiscoveredDevice(const std::string& name, bool dropped);

    TSConnectorThread& rollCall_;
    bool destinationMode_ = false;
};
