#pragma once

#include <atomic>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QPoint>
#include <QRect>

#include "controller/EditSessions.h"
#include "controller/QX7Editor.h"
#include "controller/VelkEditor.h"
#include "model/AuxGridTable.h"
#include "model/EditMessage.h"
#include "model/ModelNames.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelEditorContext.h"
#include "panels/framework/PanelData.h"
#include "panels/framework/PanelFace.h"
#include "panels/framework/PanelSections.h"
#include "transfer/RefreshTable.h"

class CDeletionReplay;
class CEditorHost;
class CPanelScreenFace;
class CStandardButtons;
class CFunctionFileMgr;
class CTsxDataStore;
struct CSrcDestDeviceDef;
class QPainter;

// The base of every panel editor: the panel's keys, header texts, level map, custom-status
// flags, exclude lists, the embedded controller model through which the panel file names
// sources, destinations and levels, and the frames of the operations by which the hosts
// drive every panel editor alike (load, store, edit copy, OK, Cancel, Program, deletion
// replay, device creation).
//
// A panel family derives from it and implements the hooks below once for all its models,
// driven by a per-model table; each model is a thin named class over the family. The frames
// here do the rest: a family writes and reads its file and clears deleted devices, nothing
// more.
//
// It touches no file: panel files are rendered into and parsed from memory, so the editor on
// screen and a run's temporary editors on other threads never share anything but the data
// store (which serialises its callers). One editor object is used by one thread at a time.
// The editor the working view holds is bound to it with SetParentView; a run's temporary
// editor has no view, so it makes no widget and keeps grids of its own.
//
// Edit copies: while a device is edited its unsaved configuration lives in the store as its
// tab's session's edit copy; opening the device in its tab reads the edit copy first and
// removes it once its content is in the editor.
//
// The screen face every panel shares is here too: the standard strip (created with the
// model's mask, its drawing modes kept in step with the flags, the level map and the template
// view), the keypad boxes and the two exclude lists under the picture. Its state lives in a
// CPanelScreenFace that the editor makes only once it is given a view: a run's temporary editor
// has none, and no widget type is in reach of its data face.
class CRlpEditor : public CVelkEditor {
public:
    static constexpr const char* kLogicalSourceDevices = "logicalSourceDevices";
    static constexpr const char* kLogicalDestDevices = "logicalDestDevices";
    // The user's own OK or Program over a copy the load could not read: storing would replace
    // what may still be mended by hand, so the user is asked first.
    static constexpr const char* kStoreOverUnreadQuestion =
        "The stored configuration of %s could not be read. Store this panel over it?";
    // Leaving the tab of such a panel: an edit copy would be stored over nothing readable, so none
    // is kept, and the text says how the work can still be stored.
    static constexpr const char* kNoEditCopyMessage =
        "The stored configuration of %s could not be read, so this panel is not kept when its tab is left. "
        "Use OK or Program to store it over the stored configuration.";
    // Why a load read no copy of the device (GetRefusal): each names the fault a user can look
    // for in the stored configuration.
    static constexpr const char* kMissingRefusal = CDeviceRefresher::kMissingRefusal;
    static constexpr const char* kDamagedRefusal = CDeviceRefresher::kDamagedRefusal;
    static constexpr const char* kUnreadRefusal = "its stored configuration could not be read";
    static constexpr const char* kNotPanelFileRefusal = "its stored configuration is no %s panel file: %s";
    static constexpr const char* kNoStartFault = "it has no \"[CONFIG_DEFINITION_DATA_START]\"";
    static constexpr const char* kBeforeStartFault = "a section comes before \"[CONFIG_DEFINITION_DATA_START]\"";
    static constexpr const char* kCutFault = "it was cut before its first section";
    // To the program log: a copy that is no panel file of the model, named with its fault, as
    // the panel then shows nothing of it.
    static constexpr const char* kNotReadLog = "%s: %s; it was not read";
    // To the program log and a send's messages: a template section naming no device; the panel
    // is sent without what it would inherit, and this says why.
    static constexpr const char* kTemplateMissingLog =
        "%s: its template %s is not a device of the configuration; no template is used";
    // Asked before a tab's panel is stored over a stored configuration that another writer (the
    // deletion replay, an import) changed after the tab read it.
    // The second %s names the change (kUnknownOutsideChange when no writer said what it did).
    static constexpr const char* kOutsideChangeQuestion =
        "%s was changed outside its tab while the tab was open: %s. Yes stores the tab's version over that "
        "change; No keeps that change and drops the tab's edits.";
    // The same question before Program, which stores the tab's panel and sends it.
    static constexpr const char* kOutsideChangeProgramQuestion =
        "%s was changed outside its tab while the tab was open: %s. Yes stores the tab's version over that "
        "change and programs the device with it; No stores and programs nothing.";
    static constexpr const char* kUnknownOutsideChange = "another editor stored it";

    // model: a panel model of the model table, whose row gives the editor its type code,
    // strip mask and panel-file columns.
    CRlpEditor(std::string_view model, PanelEditorContext context);
    virtual ~CRlpEditor();
    CRlpEditor(const CRlpEditor&) = delete;
    CRlpEditor& operator=(const CRlpEditor&) = delete;

    // --- the host contract ---

    // Opens the device: face and header reset (a document build, mode 2, of a model with
    // exclude lists resets neither its header nor the screen's lists), controller model loaded
    // when asked, the configuration read by the mode. 1 loaded; 0 not loaded (the user is
    // told; the default face stays) or refused (an edit session whose edit-copy name another
    // open device already uses).
    int LoadDevice(const std::string& deviceName, int loadMode, bool loadController = true);
    // The main tab strip's load: the editor takes the display model first when its class edits
    // several models.
    void LoadDevice(const std::string& deviceName, const std::string& model, int loadMode) override
    {
        SelectModel(model);
        LoadDevice(deviceName, loadMode);
    }
    // Makes a model the editor's own when the same editor class edits it (the VDP models, the
    // 64/128/192-key panels...): its row gives the type code, mask and file columns from then
    // on. False, and nothing changed, for a model of another class.
    bool SelectModel(std::string_view model);
    // The same with a controller model loaded once by the caller for a whole run; it must
    // outlive the editor's use of it.
    int LoadDeviceWithController(const std::string& deviceName, int loadMode, CQX7Editor& controller);
    // 0xFEED the tab's session's edit copy when there is one (removed once read), else the
    // stored copy; 0xBEEF the stored copy; 2 as 0xBEEF for the models that read it so. 1 when
    // read and parsed. A copy that holds bytes is read only when it is a panel file of the
    // model (FindStoredCopyFault); an empty one (a panel never written) loads the default panel.
    int LoadFromDataStore(int loadMode);
    // The next load that reads the device's stored copy takes these bytes instead of reading
    // the store (a send run has just read them, whole and undamaged). They must remain live
    // until that load; an edit copy, when the load mode asks for one, is still read.
    void UseStoredCopy(std::string_view bytes) { givenCopy_ = bytes; }
    // Why the last load read no copy of the device, in words that follow its name ("its
    // stored configuration is damaged"), or for a send why the editor has no file for it (a
    // template it cannot do without). Empty after a load that read the device's copy.
    const std::string& GetRefusal() const { return refusal_; }
    // What the last load found that a send of the panel tells besides its file (a template it
    // could not use), each text beginning with the device's name. Each is in the program log.
    const std::vector<std::string>& GetSendNotes() const { return sendNotes_; }
    // True while the panel shown did not come from the device's copy because the last load
    // could not read it, until the panel is stored under the device's name. Nothing stores
    // such a panel over the copy unasked: leaving the tab keeps no edit copy, OK and Program
    // ask first, the deletion replay and the send runs pass it over.
    bool IsStoredCopyUnread() const { return storedCopyUnread_; }
    // Why a copy that holds bytes gives the panel no definition of the model's own: the
    // definitions must open with "[CONFIG_DEFINITION_DATA_START]" before any section the
    // family reads and before "[END_CONFIG_FILE]", and then either give such a section (a
    // file cut after that is read as far as it goes) or end with "[END_CONFIG_FILE]" (a file
    // with no section is the default panel). Empty when the text is such a file, and for an
    // empty text (a panel never written, which starts from its defaults).
    std::string FindStoredCopyFault(std::string_view text) const;
    // 1 when the store took the rendered file as the device's data.
    int StoreToDataStore(const std::string& deviceName);
    // The unsaved edit kept as the tab's session's edit copy (when the tab is left); none without
    // a session of the open device. Refused, with a message, while another open device uses the
    // same edit-copy name, and while the device's copy could not be read (the user is told).
    void StoreEditCopy() override;
    // Stores; on success Cancel's own work follows and 1 is returned, and the host closes the
    // tab. On failure the user is told, nothing else happens and 0 is returned: the host keeps
    // the tab and its edit session. Over a copy the load could not read only once the user
    // agrees (No: 0, the tab stays). Over a stored configuration changed outside the tab since
    // the tab read it only once the user agrees (kOutsideChangeQuestion; No: nothing stored,
    // Cancel's work, 1, and the host closes the tab).
    int OnOK(int argument = 0) override;
    // Yes to the save's question for a panel's session: the edit copy's text stored as the
    // device's configuration, asked first as OK asks when the stored configuration changed
    // outside the tab since the session's base (No keeps that change: nothing stored). 1 when
    // stored or kept.
    int StoreSessionEdits(const CEditSession& session, const std::string& editCopy);
    void OnCancel() override;
    // Stores, makes the "On Program" backup and has the document program the device. A store
    // that fails is reported and stops it: the device never gets an older copy. Over a copy
    // the load could not read, or one changed outside the tab since the tab read it, only once
    // the user agrees (No: nothing stored or programmed). What it stored is the tab's new base.
    void OnProgram() override;
    // Clears the devices that queue 1 of the store names from the device's stored copy and
    // stores it again when something was cleared. Runs on a fresh editor of the device's model
    // (CPanelFamilyRegistrar), reading names through the replay's controller when given (the
    // stored one as the document keeps it read), else through the stored one read now; what the
    // family works out from the catalogues it takes from the replay, made once for its panels.
    int ApplyDeviceDeletions(const std::string& deviceName, CDeletionReplay* replay = nullptr);
    // The tab's session (CHostedEditor::ShowSession): its edit copy, its base. A device loaded
    // under another name leaves it; an editor with none keeps no edit copy and asks nothing
    // about outside changes.
    void ShowSession(CEditSession* session) override;
    void ForgetSession(const CEditSession& session) override;
    CEditSession* GetSession() const { return session_; }
    // Lists a new panel device of the editor's model and creates its store object.
    int CreateDeviceRecord(const std::string& deviceName) { return CreatePanelDevice(deviceName, GetModel()); }
    // Type 4, family 1, linked to the document's two logical device objects; the store's result.
    int CreatePanelDevice(const std::string& deviceName, const std::string& model);

    // The device's file for a send, from its stored copy: what the device reads. By default the
    // stored copy loaded (0xBEEF) and rendered again; the template panels render their device
    // form. None when the stored copy cannot be loaded.
    // With a run's controller model the editor reads it in place of loading the controller.
    virtual std::optional<std::string> BuildConfigFile(const std::string& deviceName,
                                                       CQX7Editor* runController = nullptr);

    // The panel file of the editor's state under a device name, and its reading.
    std::string RenderConfigFile(const std::string& deviceName);
    void ParseConfigFile(std::string_view text);

    // --- frames of the face set-up ---

    // ResetHeaderFields, then CreateEditorControls with the model's strip mask.
    void InitPanelFrame();
    // CreateEditorControls with the model's strip mask only: header and exclude lists stay.
    void CreatePanelFrame();
    // Node id "0", then ResetExcludeLists.
    void ResetHeaderFields();
    // The node id from the roll call when it lists the device with the stored model and type.
    void UpdateNodeIdFromNetwork();
    // The node id from the store's byte for the device ("%d").
    void SetNodeIdFromStore();

    // --- common sections with the editor's state ---

    // The fields of the flash-version section in the model's variant: SYSTEM_NAME as read, or
    // device name "." model; the node id the roll call gives the device (else the one read) and
    // today's date.
    panelfile::FlashVersionFields FlashFields(const std::string& deviceName);
    void ReadFlashVersionSection(CPanelFileReader& in);
    void WriteLogicalToPhysicalSection(CPanelFileWriter& out) const;
    void ReadLogicalToPhysicalSection(CPanelFileReader& in);
    // The status records of the panel's devices first (source custom status on only).
    void MoveButtonStatusFirst(const std::vector<int>& deviceIndexes);
    void ReadMiscSection(CPanelFileReader& in);
    void ReadSourceExcludeSection(CPanelFileReader& in);
    void ReadOutputExcludeSection(CPanelFileReader& in);
    // kind 0 sources, 1 destinations: the name equals a catalogue device's 8-character name,
    // trimmed, or its group form. Empty and "NOTHING" are never known.
    int IsKnownExcludeName(int kind, const std::string& name) const;
    int ReadTemplateSection(CPanelFileReader& in, std::string_view header);

    // --- state ---

    const CModelNames::Row& GetRow() const { return *row_; }
    const CModelNames::PanelFile& GetPanelFile() const { return row_->panelFile; }
    std::string GetModel() const { return std::string(row_->model); }
    int GetTypeCode() const { return row_->typeCode; }
    int GetStripMask() const { return row_->stripMask; }
    const std::string& GetOpenDeviceName() const { return openDeviceName_; }
    // The local time FILE_DATE is written from (tests put a fixed clock in its place).
    void SetLocalClock(std::function<std::tm()> clock) { context_.localTime = std::move(clock); }
    int GetLoadMode() const { return loadMode_; }

    CButtonList& GetButtons() { return buttons_; }
    const CButtonList& GetButtons() const { return buttons_; }
    CButtonList& GetDestButtons() { return destButtons_; }
    const CButtonList& GetDestButtons() const { return destButtons_; }
    // The " Logical/Physical " strip button shows changed (mode 0) or plain (mode 2).
    int GetLevelMapButtonMode() const;
    // 1 when the map is unchanged (every entry its own index or -1).
    int UpdateLevelMapButton();
    // The level-assignment dialog (473) over a copy of the level map, with the controller's
    // logical level names, 16 rows or 8 with the flag (the VDP models); OK keeps the new map.
    void EditLevelMapping(int eightLevels) override;

    panelfile::FlashVersionFields& GetHeader() { return fields_.header; }
    const panelfile::FlashVersionFields& GetHeader() const { return fields_.header; }
    const std::string& GetTemplateName() const { return fields_.templateName; }
    // Kept and shown on the strip (the template box and toggle show only with a name).
    void SetTemplateName(const std::string& name);
    const std::string& GetKeypadOrientation() const { return fields_.keypadOrientation; }
    void SetKeypadOrientation(const std::string& text) { fields_.keypadOrientation = text; }
    const std::string& GetKeypadStyle() const { return fields_.keypadStyle; }
    void SetKeypadStyle(const std::string& text) { fields_.keypadStyle = text; }
    int GetSourceCustomStatus() const { return fields_.sourceCustomStatus; }
    int GetDestCustomStatus() const { return fields_.destCustomStatus; }
    // 1 sources, otherwise destinations: flips the flag; its strip button shows on (mode 0) or
    // off (mode 2).
    void ToggleCustomStatus(int which) override;
    const std::string& GetPassCode() const { return fields_.passCode; }
    void SetPassCode(const std::string& code) { fields_.passCode = code; }
    int GetPassCodeEnabled() const { return fields_.passCodeEnabled; }
    void SetPassCodeEnabled(int flag) { fields_.passCodeEnabled = flag; }
    int GetCurrentButton() const { return currentButton_; }
    void SetCurrentButton(int word) { currentButton_ = word; }
    const std::string& GetLastAssignedName() const { return lastAssignedName_; }
    void SetLastAssignedName(const std::string& name) { lastAssignedName_ = name; }

    // The controller model the panel's names resolve through: the embedded one, or the run's
    // (LoadDeviceWithController) until the editor changes it.
    const CQX7Editor& GetController() const { return runController_ ? *runController_ : controller_; }
    // The embedded model for a change (a run's model is copied into it first).
    CQX7Editor& EditController();
    const PanelEditorContext& GetPanelContext() const { return context_; }
    // The deletion replay the editor runs a step of (ApplyDeviceDeletions), while it runs it;
    // null otherwise.
    CDeletionReplay* Replay() const { return replay_; }
    // The panel as the file writers and readers take it: its keys, fields and level map, the
    // exclude lists the current load reads into and stores from, and the controller model.
    PanelData FileData();

    // The working view that holds the editor: it draws into it, and its exclude grids are
    // those of the screen (or, for a document build, load mode 2, its build set). Without a
    // view the editor keeps exclude grids of its own.
    // The first view makes the screen face.
    void SetParentView(CEditorHost* view) override;
    CEditorHost* GetParentView() const { return view_; }
    CAuxGridTable& GetSourceExcludeList() { return ExcludeList(AuxGrid::SourceExclude); }
    CAuxGridTable& GetDestExcludeList() { return ExcludeList(AuxGrid::DestinationExclude); }
    const CAuxGridTable& GetSourceExcludeList() const { return ExcludeList(AuxGrid::SourceExclude); }
    const CAuxGridTable& GetDestExcludeList() const { return ExcludeList(AuxGrid::DestinationExclude); }

    // What a double click in the source or destination pane does, one mode for every panel
    // editor of the program: a drop on a list or grid makes the panes fill it from then on, a
    // drop on the keys makes them assign to the keys again.
    enum class PaneMode {
        SourceList = 0,            // append to the source exclude list (the VDP editor's source grid)
        PanelKeys = 1,             // assign the device to the panel's keys
        DestinationList = 2,       // append to the destination exclude list (the VDP editor's destination grid)
        SourceGroupList = 3,       // append to the VDP editor's source group grid
        DestinationGroupList = 4,  // append to the VDP editor's destination group grid
    };
    // Shared by every panel editor of the program: the pane mode and the exclude row it
    // appends to.
    static PaneMode GetPaneMode() { return paneMode_; }
    static void SetPaneMode(PaneMode mode) { paneMode_ = mode; }
    static int GetNextExcludeRow() { return nextExcludeRow_; }
    static void SetNextExcludeRow(int row) { nextExcludeRow_ = row; }

    // A double click in the source or destination pane. PaneMode::SourceList appends a source,
    // PaneMode::DestinationList a destination to its exclude list at the next exclude row (while
    // that row is a row of the list), and the row moves on; otherwise the family assigns the
    // device (AssignFromPane).
    void OnSourceDblClk(const std::string& deviceName) override;
    void OnDestinationDblClk(const std::string& deviceName) override;
    // The device a drop puts on a key: the first dragged name of a drag of sources or
    // destinations, found in the controller's catalogue of that side. The key
    // becomes the current button (with the half bit when asked) and the name the last
    // assigned one. Null, and nothing changed, for another drag, no names, a key not in use or
    // a name the catalogue does not hold.
    const CSrcDestDeviceDef* DropDeviceOnKey(const DeviceDrag& drag, int key, bool halfBit);

    // Asks the main frame to rebuild the function pane from the catalogue: only an editor the
    // working view holds, while it loads a device for its tab (0xBEEF or 0xFEED), asks.
    void RequestFunctionTreeRebuild(CFunctionFileMgr* catalogue) const;

    // --- the screen face ---

    // Sets the face up for a load: the template name cleared (the strip hides its template
    // box and toggle), the template view off, the key list reset, the strip created with the
    // mask under the view (its windows once per editor, none without a view) and its two
    // custom-status buttons showing the flags.
    void CreateEditorControls(int mask);
    // Every strip button hidden; the template toggle shows mode 0.
    void HideStandardButtons();
    // Another editor, or none, is drawn.
    void HideControls() override { HideStandardButtons(); }
    // For a family's DrawPanel: the strip shows the device's name and model and is laid out
    // around the face; returns the free area between its columns.
    QRect LayoutStandardButtons(const QRect& face);
    // The view keeps the strip's side, in its top right corner, for the face drawn.
    void KeepStripSide();
    // The face rectangle for the view's rectangle as scrolled (CStandardButtons::FitFace): widened
    // where it is narrower than the least width at which the strip's columns on the right stand
    // clear of its information boxes and of the parts given (what the family draws beside the
    // strip, at a place that does not follow the width, for a face at (0, 0)), and below the
    // strip's side where its band finds no room beside it; the rectangle as it is for an editor
    // without a strip.
    QRect WidenForStrip(const QRect& face, const std::vector<QRect>& parts = {});
    // The strip of the screen face; null for an editor without a view.
    CStandardButtons* GetStrip();
    const CStandardButtons* GetStrip() const;

    // Template view: 0 off, 1 and 2 on; the strip's toggle shows mode 2 while on, else 0.
    int GetButtonMode() const { return templateViewMode_; }
    void SetButtonMode(int mode);
    // The strip's template toggle: on when off, else off. On counts as off without a template
    // name. Only the models with the strip's template column mark their keys: each key's
    // inherited mark takes the value (and is repainted), then the family's own part follows.
    void ToggleTemplateView() override;

    // Keypad boxes, where the panel that draws them last drew them.
    // (Only an editor with a view keeps them; without one nothing is hit.)
    void SetKeypadBoxes(const panelface::KeypadBoxes& boxes);
    const panelface::KeypadBoxes& GetKeypadBoxes() const;
    // 1 when a box was hit: the orientation ("TELE", "CALC") and the style ("DECSTYLE",
    // "HEXSTYLE") follow the boxes under the point and the four boxes are repainted; else 0.
    int OnKeypadModeClick(QPoint point);

    // The exclude lists under the panel picture: the source list at (left, top) down to
    // bottom, as wide as its caption and the row numbers ask, the destination list 30 pixels
    // to its right; both grids of the screen placed there and shown (with a view).
    void LayoutExcludeLists(int left, int top, int right, int bottom);
    // The width the two exclude lists take side by side, whatever room they are given.
    int ExcludeListsWidth() const;
    const panelface::ExcludeAreas& GetExcludeAreas() const;
    // The grids' text widths (the application font's by default).
    void SetTextWidth(panelface::TextWidth width);
    // Completes a drag of device names from the panes (the view's drag): a source drag on the
    // source list or a destination drag on the destination list writes the names into the rows
    // from the one under the point, and the pane mode (0 sources, 2 destinations) and the next
    // exclude row follow the drop. Always 0, so that the caller goes on with its own hit test.
    int DropOnExcludeList(QPoint point);
    int DropOnExcludeList(QPoint point, const DeviceDrag& drag);
    // The button release that ends a drag in the view: a drop on the exclude lists. A family
    // that takes drops on its face calls this first.
    void OnLButtonUp(unsigned flags, QPoint point) override { DropOnExcludeList(point); }
    // Both exclude lists of the current load blanked; FILE_REVISION "1".
    void ResetExcludeLists();
    // The two diagonals of the rectangle when the key is marked inherited from the template.
    void DrawButtonCross(QPainter& dc, int index, const QRect& rect) const;

protected:
    // The family's own part of the template view (a default-destination mark, source rows);
    // the keys' marks are set already. value: 1 on, 0 off.
    virtual void ApplyTemplateViewFace(int value) {}

    // --- what every panel family implements ---

    // The default keys of the face, added to the reset key list.
    virtual void AddDefaultButtons() = 0;
    // The whole file, title block to end marker, in the family's section order.
    virtual void WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName) = 0;
    // The sections the family reads or knows to pass over.
    virtual bool IsKnownSection(std::string_view header) const = 0;
    // Reads one known section; the header has been read.
    virtual void ReadKnownSection(std::string_view header, CPanelFileReader& in) = 0;
    // Clears what a deletion message (kind 1 a source, 4 a destination) names; the number
    // of assignments cleared.
    virtual int ClearDeletedDevice(const edit_message& message) = 0;
    // What the strip's device-type box shows; the model by default. Set at every layout, so a
    // family gives its caption here rather than after the layout (a caption changed back and
    // forth at every paint would ask for the next paint, without end).
    virtual std::string StripDeviceType() const { return GetModel(); }
    // What Cancel does on the face beyond the model's Cancel column; nothing by default.
    virtual void OnCancelFace() {}
    // The family's part of a pane double click (pane mode 1, or the side the mode does not
    // take): kind 1 a source, 2 a destination. Nothing by default.
    virtual void AssignFromPane(int kind, const std::string& deviceName) {}
    // The editor took another model of its class (SelectModel).
    virtual void OnModelSelected() {}
    // Reads the configuration a load fetched (the stored copy or the edit copy), once it is
    // known to be a panel file of the model. False when the text cannot count as the panel's
    // configuration: the load then fails as for a copy that cannot be read, and an edit copy
    // is kept. By default ParseConfigFile, and the text counts.
    virtual bool ParseStoredText(std::string_view text)
    {
        ParseConfigFile(text);
        return true;
    }
    // A copy read for the panel (its own, or a template's into a template editor): read
    // through ParseStoredText when it is a panel file of the model, else the refusal says why
    // (and the program log). True when read.
    bool ReadStoredCopy(std::string_view text);
    void SetRefusal(std::string text) { refusal_ = std::move(text); }
    // Asks the view to repaint an area of its window (CEditorHost::InvalidateRect); nothing
    // without a view.
    void RepaintInView(const QRect& rect) const;
    // A note for a send of the panel (GetSendNotes), written to the program log too.
    void AddSendNote(const std::string& text);

private:
    // The exclude list a load of the current mode reads into and a store writes from.
    CAuxGridTable& ExcludeList(AuxGrid grid) const;
    // The tab's session takes what the editor read from the device's stored copy as its base.
    void TakeSessionBase(const std::string& stored);
    // True when the tab's panel may be stored over the device's stored configuration: it is as
    // the tab's session read it, or the user agrees to store over the change. True without a
    // session.
    bool ConfirmStoreOverOutsideChange(const CEditSession* session,
                                       const char* question = kOutsideChangeQuestion) const;
    void LoadController();
    void ResetDeviceSettings();
    bool EditCopyNameClashes(const std::string& deviceName) const;
    // True when the panel may be stored under the device's name: its copy was read, or the
    // user agrees to store over the copy that was not.
    bool ConfirmStoreOverUnreadCopy();
    std::tm LocalTime() const;
    // The strip's modes from the editor's state (custom status, level map, template name and
    // view); nothing without a screen face.
    void ShowStateOnStrip();
    void AppendPaneNameToExcludeList(AuxGrid grid, const std::string& deviceName);

    const CModelNames::Row* row_;
    PanelEditorContext context_;
    CQX7Editor controller_;
    // What GetController reads through instead of controller_: a run's model, or the stored one
    // as the document keeps it read (storedController_), until the editor changes it.
    const CQX7Editor* runController_ = nullptr;
    std::shared_ptr<const CQX7Editor> storedController_;
    CDeletionReplay* replay_ = nullptr;
    CEditorHost* view_ = nullptr;

    std::string openDeviceName_;
    int loadMode_ = 0;
    std::string refusal_;
    std::vector<std::string> sendNotes_;
    bool storedCopyUnread_ = false;
    std::optional<std::string_view> givenCopy_;
    CEditSession* session_ = nullptr;
    CButtonList buttons_;
    CButtonList destButtons_;
    PanelFields fields_;
    int currentButton_ = 0;
    std::string lastAssignedName_;
    std::unique_ptr<CPanelScreenFace> face_;
    int templateViewMode_ = 0;
    // The exclude grids of an editor without a view (made on first use).
    mutable CAuxGridSet ownGrids_;

    static std::atomic<PaneMode> paneMode_;
    static std::atomic<int> nextExcludeRow_;
};
