#pragma once

#include <string>
#include <vector>

#include <QPoint>
#include <QPointer>

class CPasteProgress;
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
    // The copied device's configuration onto the target, whole or its source keys only
    // (CDevicePaste's rules). A copied model outside the rules is left alone (and Paste Sources
    // says the option is not defined for it); a target of a model the copied one does not go
    // onto is passed over without a box. Refused (and the user told) while a send run reads
    // the store. A stored target marks the document modified. The status bar always says what
    // the paste did: what it stored, or that nothing was pasted and why (nothing copied, a
    // target of another model, ...), so the line of an earlier paste never stands over it.
    void PasteDevice(const std::string& target);
    void PasteSources(const std::string& target);
    enum class PasteKind { Whole, SourcesOnly };
    // The same onto several targets in one go: each shows the grey paste picture over its place
    // in the diagram while it is written, and between two targets the view paints and the
    // timers run (the user's input waits for the end). The status bar names the targets
    // stored and, with its reason, each one nothing was pasted onto. The number of targets stored.
    int Paste(const std::vector<std::string>& targets, PasteKind kind);

private:
    // Refreshes the header from the roll call; false (after the message naming the action that
    // failed) when the device has not answered it.
    bool CheckActive(const std::string& name, const char* action);

    CVelkDoc& Document() const;
    // What a paste did: the targets stored onto, in order, and for each target it stored nothing
    // onto, the target and why ("P36 (MKP-36): it does not take ..."). Both empty when nothing
    // was copied or the copied device is gone.
    struct PasteReport {
        std::vector<std::string> stored;
        std::vector<std::string> notStored;
    };
    // The walk of Paste.
    PasteReport PasteOnto(const std::string& copied, const std::vector<std::string>& targets, PasteKind kind);
    // The status bar's line for it.
    static std::string StatusLine(const std::string& copied, PasteKind kind, const PasteReport& report);

    // The paste picture's window over the view, made when first needed.
    CPasteProgress& Progress();

    CVelkApp& app_;
    CWorkingView& view_;
    QPointer<CPasteProgress> progress_;
};
