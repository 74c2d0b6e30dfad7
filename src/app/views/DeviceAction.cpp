/*
 * Carries out the commands of a device's popup on the diagram: configure, program, verify, delete,
 * show information, copy and paste. DeviceAction finds the device under the click, runs the popup
 * and passes the device's name to the method for the chosen command. Copy keeps just a name in the
 * application's drag state; a paste reads that name later, works through its targets and collects
 * what was stored and what was not, from which one status line is made. Deleting and pasting need
 * the document's run lock, because send runs read the store on their own thread.
 */
#include "app/views/DeviceAction.h"

#include <QCoreApplication>
#include <QScrollBar>

#include "app/VelkApp.h"
#include "app/document/DeviceSendRuns.h"
#include "app/document/DocTransfer.h"
#include "app/document/LocalClock.h"
#include "app/document/VelkDoc.h"
#include "app/Navigation.h"
#include "app/views/DeviceActionDlg.h"
#include "app/views/DevicePaste.h"
#include "app/views/PasteProgress.h"
#include "app/views/WorkingView.h"
#include "model/ModelNames.h"
#include "platform/Format.h"
#include "platform/Prompt.h"
#include "transfer/DeviceTexts.h"
#include "app/dialogs/TargetDescDlg.h"

namespace {

// Load modes passed when a tab is activated: this one for a tab that was already open or a model
// without an editor, the next for a tab just added.
constexpr int kLoadEditCopy = 0xFEED;
constexpr int kLoadFromStore = 0xBEEF;
// Copy and a paste change nothing on screen, so the status bar says what they did; a paste that
// stored nothing says so and why, so that the line of an earlier paste never stands over it.
constexpr const char* kCopiedText = "Copied the configuration of %s";
// The second name may be a list of targets put together by JoinNames.
constexpr const char* kPastedText = "Pasted the configuration of %s onto %s";
constexpr const char* kPastedSourcesText = "Pasted the source keys of %s onto %s";
// Has no full stop, as StatusLine goes on with the target and the reason; the two texts after it
// are whole sentences.
constexpr const char* kNothingPasted = "Nothing was pasted";
constexpr const char* kNothingCopiedText = "Nothing was pasted: no device has been copied.";
constexpr const char* kCopiedGoneText = "Nothing was pasted: %s, the device copied, is no longer in the document.";
// The reasons for one target, after "onto <target>".
constexpr const char* kRefusedTargetText = " (%s): it does not take the %s of %s (%s)";
// This and the reasons below start with a colon because they are put straight after the target's
// name.
constexpr const char* kNoRuleText = ": the %s of %s (%s) cannot be pasted";
constexpr const char* kNotLoadedText = ": a configuration could not be loaded";
constexpr const char* kNotStoredText = ": its new configuration could not be stored";
constexpr const char* kSendRunText = ": configurations are being sent to the devices";
constexpr const char* kTabKeptText = ": its tab is open and was kept";
// A paste replaces what the tab of the target holds; its edits would be written back over the
// paste at the next save.
constexpr const char* kOpenTabQuestion =
    "%s is open in its tab. Pasting replaces its %s: the tab is closed and the edits made "
    "in it that are not stored are dropped. Paste?";

std::string JoinNames(const std::vector<std::string>& names)
{
    // "A" and "B" become "A, B"; an empty list gives an empty text.
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// Why nothing was pasted onto one target: the target and the reason.
std::string Refusal(CTsxDataStore& store, CDevicePaste::Result result, const std::string& copied,
                    const std::string& target, bool whole)
{
    const char* what = whole ? "configuration" : "source keys";
    const std::string copiedModel = store.GetDeviceModel(copied);
    // For a target B of model M2 and a copied A of model M1, Refused gives "B (M2): it does not
    // take the configuration of A (M1)". A result without a text of its own leaves the bare target
    // name.
    switch (result) {
    case CDevicePaste::Result::Refused:
        return target + velk::Format(kRefusedTargetText, store.GetDeviceModel(target).c_str(), what, copied.c_str(),
                                     copiedModel.c_str());
    case CDevicePaste::Result::NoRule:
        return target + velk::Format(kNoRuleText, what, copied.c_str(), copiedModel.c_str());
    case CDevicePaste::Result::NotLoaded: return target + kNotLoadedText;
    case CDevicePaste::Result::NotStored: return target + kNotStoredText;
    default: return target;
    }
}

}  // namespace

CDeviceAction::CDeviceAction(CVelkApp& app, CWorkingView& view) : app_(app), view_(view)
{
}

CVelkDoc& CDeviceAction::Document() const
{
    // Needs an open document. DeviceAction and Paste test for one before they get here.
    return *app_.GetDocument();
}

void CDeviceAction::DeviceAction(QPoint point)
{
    if (!app_.GetDocument())
        return;
    // The store keeps device positions in diagram coordinates, so the scroll offset is added: a
    // click at (30, 40) in a view scrolled down by 200 looks for a device at (30, 240).
    const QPoint at = point + view_.ScrollPosition();
    CTsxDataStore& store = Document().Store;
    const int slot = store.HitTestDevice(at.x(), at.y());
    if (slot < 0)
        return;
    CDeviceActionDlg dialog;
    // The popup opens beside the device's picture, where the click was.
    DeviceRect rect;
    if (store.GetDeviceRect(store.GetDeviceName(slot), rect)) {
        // The way back: the scroll offset is taken off to reach the viewport, then the point is
        // mapped to the screen, where the popup is placed.
        const QPoint topLeft = QPoint(rect.left, rect.top) - view_.ScrollPosition();
        dialog.Beside = QRect(view_.viewport()->mapToGlobal(topLeft), QSize(rect.right - rect.left, rect.bottom - rect.top));
    }
    const int code = velk::RunDialog(dialog);
    const std::string name = store.GetDeviceName(slot);
    switch (code) {
    case CDeviceActionDlg::kConfigure: Configure(name); break;
    case CDeviceActionDlg::kProgram: Program(name); break;
    case CDeviceActionDlg::kVerify: Verify(name); break;
    case CDeviceActionDlg::kDeleteDevice: DeleteDevice(name); break;
    case CDeviceActionDlg::kDeviceInfo: DeviceInfo(name); break;
    case CDeviceActionDlg::kCopy:
        // Nothing of the configuration is taken now. The paste looks the device up by this name,
        // so it must still be in the document then.
        app_.Drag.CopiedDeviceName = name;
        emit app_.Navigation.ShowStatusMessage(velk::Format(kCopiedText, name.c_str()));
        break;
    case CDeviceActionDlg::kPaste:
        app_.Flags.TemplateLoadDepth = 0;
        PasteDevice(name);
        break;
    case CDeviceActionDlg::kPasteSources:
        app_.Flags.TemplateLoadDepth = 0;
        PasteSources(name);
        break;
    default: break;
    }
}

void CDeviceAction::Configure(const std::string& name)
{
    // Read before the flag is set in the next line; the end of the method needs the earlier state.
    const bool wasModified = Document().IsModified();
    Document().SetModifiedFlag();
    app_.Flags.TemplateLoadDepth = 0;
    CTsxDataStore& store = Document().Store;
    store.IsDeviceActive(name);
    const std::string model = store.GetDeviceModel(name);
    if (model.empty())
        return;
    view_.horizontalScrollBar()->setValue(0);
    if (!CModelNames::Find(model)) {
        // No editor for the model: the diagram stays.
        emit app_.Navigation.ActivateSelectedTabRequested(kLoadEditCopy);
        return;
    }
    // A tab already open keeps the edits made in it, so it is shown from the edit copy. A device
    // without a tab gets a new session and is loaded from the store.
    int loadMode = kLoadEditCopy;
    if (app_.Navigation.TabList.FindTab(name) < 0) {
        // The tab holds the device's session: whatever closes the tab ends it.
        loadMode = kLoadFromStore;
        app_.Navigation.TabList.AddTab(name, &Document().EditSessions.Open(name));
    }
    // The tab list may have grown, so the tabs are filled again before one is selected by name.
    // Activation comes last, with the load mode chosen above.
    app_.FillMainTabs();
    emit app_.Navigation.SelectMainTabRequested(name);
    emit app_.Navigation.ShowPanesForModel(model);
    emit app_.Navigation.ActivateSelectedTabRequested(loadMode);
    // A Cancel of the face with nothing changed leaves the document as unmodified as it was.
    if (!wasModified)
        Document().KeepFaceOpening(name);
}

bool CDeviceAction::CheckActive(const std::string& name, const char* action)
{
    // Any answer other than 1 counts as not active; the message names the device and the action
    // that was given up.
    if (Document().Store.IsDeviceActive(name) == 1)
        return true;
    velk::ShowMessage(velk::Format("The device: %s is not Active in the local network. %s failed.", name.c_str(), action));
    return false;
}

void CDeviceAction::Program(const std::string& name)
{
    // An empty name ends the call without a message, because it is tested before CheckActive.
    if (name.empty() || !CheckActive(name, "Program"))
        return;
    Document().SendRuns->ProgramDevice(name);
}

void CDeviceAction::Verify(const std::string& name)
{
    if (name.empty() || !CheckActive(name, "Verify"))
        return;
    app_.Flags.TemplateLoadDepth = 0;
    Document().SendRuns->VerifyDevice(name);
}

void CDeviceAction::DeleteDevice(const std::string& name)
{
    // A send run reads the store on its own thread: no device is taken from under it.
    const auto hold = Document().Transfers().RunLock().HoldForChangeOrTell();
    // Without the lock nothing has been changed yet, not even the modified flag. With it, the hold
    // lasts to the end of the method and so covers the closing of the tab too.
    if (!hold.owns_lock())
        return;
    Document().SetModifiedFlag();
    // A deleted device takes its tab, edit session and edit copy with it: nothing is left to be
    // asked about, or to fail, at every later save.
    CTsxDataStore& store = Document().Store;
    // 0 is also a refused deletion of a device that is already off the list.
    if (store.DeleteDevice(name) != 0 || store.GetDeviceType(name) == 0)
        view_.CloseDeviceTab(name);
    view_.viewport()->update();
}

void CDeviceAction::DeviceInfo(const std::string& name)
{
    CTsxDataStore& store = Document().Store;
    // Asked before the fields are read from the store; the answer itself is not used here.
    store.IsDeviceActive(name);
    CTargetDescDlg dialog;
    dialog.Name = name;
    store.GetDeviceAddress(name, dialog.Address);
    dialog.Port = store.GetDevicePort(name);
    dialog.Model = store.GetDeviceModel(name);
    dialog.TypeText = DeviceTypeToText(store.GetDeviceType(name));
    dialog.FamilyText = FamilyToText(store.GetDeviceFamily(name));
    dialog.NodeId = store.GetDeviceNodeId(name);
    // Nothing is read back from the dialog, so this method leaves the device as it was.
    velk::RunDialog(dialog);
}

void CDeviceAction::PasteDevice(const std::string& target)
{
    Paste({target}, PasteKind::Whole);
}

void CDeviceAction::PasteSources(const std::string& target)
{
    Paste({target}, PasteKind::SourcesOnly);
}

CPasteProgress& CDeviceAction::Progress()
{
    // Made at the first paste that needs it and used again afterwards. It sits on the viewport, so
    // its rectangles are in viewport coordinates.
    if (!progress_)
        progress_ = new CPasteProgress(view_.viewport());
    return *progress_;
}

int CDeviceAction::Paste(const std::vector<std::string>& targets, PasteKind kind)
{
    if (!app_.GetDocument() || targets.empty())
        return 0;
    // A copy of the name, so that the paste and the status line speak of the same device even if
    // the shared field changes while events are processed between targets.
    const std::string copied = app_.Drag.CopiedDeviceName;
    const PasteReport report = PasteOnto(copied, targets, kind);
    emit app_.Navigation.ShowStatusMessage(StatusLine(copied, kind, report));
    // Counts the targets stored, not those asked for: with B and D pasted and C refused the result
    // is 2.
    return static_cast<int>(report.stored.size());
}

std::string CDeviceAction::StatusLine(const std::string& copied, PasteKind kind, const PasteReport& report)
{
    // Both lists are empty only when the check of the first target gave NotListed, since every
    // other way through PasteOnto adds an entry.
    if (report.stored.empty() && report.notStored.empty())
        return copied.empty() ? std::string(kNothingCopiedText) : velk::Format(kCopiedGoneText, copied.c_str());
    std::string line;
    if (!report.stored.empty())
        line = velk::Format(kind == PasteKind::Whole ? kPastedText : kPastedSourcesText, copied.c_str(),
                            JoinNames(report.stored).c_str());
    // With A pasted onto B while the tab of C was kept, the line reads "Pasted the configuration
    // of A onto B; nothing was pasted onto C: its tab is open and was kept". If C was the only
    // target it starts with "Nothing was pasted onto C" and ends with a full stop.
    for (const std::string& refusal : report.notStored) {
        line += line.empty() ? kNothingPasted : "; nothing was pasted";
        line += " onto ";
        line += refusal;
    }
    return line + (report.stored.empty() ? "." : "");
}

CDeviceAction::PasteReport CDeviceAction::PasteOnto(const std::string& copied, const std::vector<std::string>& targets,
                                                    PasteKind kind)
{
    CVelkDoc& document = Document();
    CTsxDataStore& store = document.Store;
    // The temporary editors need no more of the program than the store and the clock.
    PanelEditorContext context;
    // The cast assigns just the base part of the context; the other members keep their defaults,
    // apart from the clock set next.
    static_cast<EditorContext&>(context) = document.GetEditorContext();
    context.localTime = [] { return velk::LocalNow(); };
    CDevicePaste paste(store, PanelEditorMaker(std::move(context)));
    const bool whole = kind == PasteKind::Whole;
    const auto picture = whole ? CPasteProgress::Picture::Copying : CPasteProgress::Picture::CopyingSources;

    // Starts without the lock. The first target that gets as far as being written takes it, and it
    // is then kept for the remaining targets until the method returns.
    CSendRunLock::Hold hold;
    PasteReport report;
    for (size_t i = 0; i < targets.size(); ++i) {
        const std::string& target = targets[i];
        const CDevicePaste::Result check = whole ? paste.CheckPaste(copied, target)
                                                 : paste.CheckPasteSources(copied, target);
        // Ends the whole paste, and what was stored for earlier targets stays in the report.
        if (check == CDevicePaste::Result::NotListed)
            return report;
        // Also ends the whole paste, but with an entry that gives the reason. Refused, below,
        // concerns this target alone, so the loop goes on.
        if (check == CDevicePaste::Result::NoRule) {
            if (!whole)
                velk::ShowMessage("Paste sources Option is not defined for this device");
            report.notStored.push_back(Refusal(store, check, copied, target, whole));
            return report;
        }
        if (check == CDevicePaste::Result::Refused) {
            report.notStored.push_back(Refusal(store, check, copied, target, whole));
            continue;
        }
        const bool tabOpen = app_.Navigation.TabList.FindTab(target) >= 0;
        const std::string question =
            velk::Format(kOpenTabQuestion, target.c_str(), whole ? "configuration" : "source keys");
        // The question is shown only for an open tab. A No keeps the tab and skips this target,
        // and the others still get their turn.
        if (tabOpen && velk::ShowMessage(question, velk::MB_YESNO) != velk::IDYES) {
            report.notStored.push_back(target + kTabKeptText);
            continue;
        }
        // A send run reads the stored configurations on its own thread: none is written under it.
        if (!hold.owns_lock()) {
            hold = document.Transfers().RunLock().HoldForChangeOrTell();
            // No lock means no target can be written, so the loop ends here; targets pasted before
            // would already have taken it.
            if (!hold.owns_lock()) {
                report.notStored.push_back(target + kSendRunText);
                return report;
            }
        }
        DeviceRect rect;
        // A device without a rectangle or with no width gets no progress picture, but the paste is
        // still made.
        const bool drawn = store.GetDeviceRect(target, rect) == 1 && rect.right > rect.left;
        const QRect onView = drawn ? QRect(QPoint(rect.left, rect.top) - view_.ScrollPosition(),
                                           QSize(rect.right - rect.left, rect.bottom - rect.top))
                                   : QRect();
        if (drawn)
            Progress().PutOver(onView, picture);
        const CDevicePaste::Result result = whole ? paste.PasteDevice(copied, target)
                                                  : paste.PasteSources(copied, target);
        // Taken down before the result is looked at, so a failed paste leaves no picture standing.
        if (drawn)
            Progress().TakeDown();
        if (result == CDevicePaste::Result::Done) {
            report.stored.push_back(target);
            // The store has the target's new configuration: the document must be saved to keep it.
            document.SetModifiedFlag();
            // Closed after the store has the new configuration. When the paste fails the tab stays
            // open with its edits.
            if (tabOpen)
                view_.CloseDeviceTab(target);
        } else {
            report.notStored.push_back(Refusal(store, result, copied, target, whole));
        }
        // Lets the window repaint between two targets. User input is held back, so no click or key
        // can start another command in the middle of the loop; after the last target this is not
        // needed.
        if (i + 1 < targets.size())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return report;
}
