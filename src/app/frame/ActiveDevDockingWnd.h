#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/frame/DevicePane.h"
#include "transfer/NameIndex.h"

class CDeviceRecord;
class CDiscoveredDeviceList;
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
//
// The pane finds a device's item, and a family's or model's node, by a map from its name, and
// changes only the items of devices that came, went or changed: a roll call of thousands costs
// n log n. While the tree shows something else, the active-device nodes are kept aside, and a
// return to the main view puts them back as they were: the folders a person collapsed stay
// collapsed, the tree scrolled where it was; only a folder made new opens.
class CActiveDevDockingWnd : public CDevicePane {
public:
    CActiveDevDockingWnd(CVelkApp& app, CControllerServices& controller, TSConnectorThread& rollCall,
                         QWidget* parent = nullptr);

    void OnRefreshTimer() override;
    // Chooses and fills the content for the current view; a refresh for the content shown
    // does nothing (in the main view only while the roll call reports no change).
    void RefreshForView();
    // Brings the tree to exactly the discovered devices: the items of devices that came, went or
    // changed family, model or type are added or removed, the others are left as they are.
    void FillActiveDevices();
    void FillDestinationDevices();
    // The device nodes: the children of the model nodes under every family node.
    int CountDeviceNodes() const;
    bool DestinationMode() const { return destinationMode_; }
    // The names the pane's maps have compared so far: what its look-ups cost, without a clock.
    uint64_t NameComparisons() const { return devices_.Comparisons() + groups_.Comparisons(); }

    // The tree's notifications; points in the tree's viewport coordinates.
    void OnClickTree(QPoint point) override;
    void OnRClickTree(QPoint point) override;
    void OnDblClkTree(QPoint point) override;
    void OnBeginDrag() override;
    void OnLButtonUp() override;
    std::string ToolTipText(QPoint point) override;

private:
    // A device's item and what it was made from.
    struct DeviceItem {
        QTreeWidgetItem* item = nullptr;
        std::string family;
        std::string model;
        int image = 0;
        uint64_t seen = 0;  // the last update that found the device listed
    };

    // The tree brought to the list; true when anything changed.
    bool Update(const CDiscoveredDeviceList& list);
    // Deletes the devices' items, and the model and family nodes left empty.
    void RemoveItems(const std::vector<DeviceItem>& retired);
    // Makes the items of the devices named, under their model's node.
    void AddItems(const std::vector<std::pair<std::string, DeviceItem*>>& pending);
    // The node of the model under its family's, made (with the family's) when missing; a family
    // that got a model node is noted in grownFamilies, a node made in made.
    QTreeWidgetItem* ModelNode(const std::string& family, const std::string& model,
                               std::vector<QTreeWidgetItem*>& grownFamilies, std::set<QTreeWidgetItem*>& made);
    // The active-device nodes taken out of the tree / put back into it (the tree emptied first).
    void PutActiveAside();
    void ShowActiveItems();
    void OnClickDevice(QPoint point);
    void LocateDevice(const std::string& name, int on);
    // Adds a discovered device to the configuration by click (registered) or by drop (added).
    void AddDiscoveredDevice(const std::string& name, bool dropped);

    TSConnectorThread& rollCall_;
    bool destinationMode_ = false;
    NameIndex<DeviceItem> devices_;
    // Family name -> its node; family + '\n' + model -> the model's node.
    NameIndex<QTreeWidgetItem*> groups_;
    // The family nodes while the tree shows something else; empty while they are in the tree.
    std::vector<std::unique_ptr<QTreeWidgetItem>> aside_;
    // What a node out of the tree forgets, noted when the nodes go aside: the keys in groups_ of
    // the nodes collapsed, and the tree's scroll place.
    std::set<std::string> collapsed_;
    int scrollPlace_ = 0;
    bool activeShown_ = false;
    // The items show the list as the roll call had it when its changed flag was last taken.
    bool activeCurrent_ = false;
    uint64_t update_ = 0;
};
