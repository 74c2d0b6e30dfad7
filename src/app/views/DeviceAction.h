#pragma once

#include <string>

#include <QPoint>

class CVelkApp;
class CVelkDoc;
class CWorkingView;

// The device popup of the system diagram and the actions it offers on one device: open it in
// its editor, send it its configuration or compare it, delete it, show its information, and
// copy its configuration onto another device.
//
// The sending itself is the document's (CVelkDoc::SendRuns). The document is the
// application's open one. User-interface thread only.
class CDeviceAction {
public:
    CDeviceAction(CVelkApp& app, CWorkingView& view);

    // point: client coordinates of the working view. Shows the popup when a device's picture is
    // under the point (the scroll position is added first) and carries out the chosen action.
    // Nothing without an open document.
    void DeviceAction(QPoint point);

    // The actions, by device name; an open document is needed.
    void Configure(const std::string& name);
    void Program(const std::string& name);
    void Verify(const std::string& name);
    void DeleteDevice(const std::string& name);
    void DeviceInfo(const std::string& name);
    // The copied device's configuration onto the target, whole or its source keys only. The
    // copy rules of the panel models come with their editors; a copied model without one is
    // left alone (and Paste Sources says the option is not defined for it).
    void PasteDevice(const std::string& target);
    void PasteSources(const std::string& target);

private:
    // Refreshes the header from the roll call; false (after the message naming the action that
    // failed) when the device has not answered it.
    bool CheckActive(const std::string& name, const char* action);
    // A copied device is named and still listed.
    bool CopiedDeviceListed() const;

    CVelkDoc& Document() const;

    CVelkApp& app_;
    CWorkingView& view_;
};
