#pragma once

#include <string>

#include <QWidget>

#include "app/frame/MainTabStrip.h"
#include "app/views/EditorRegistry.h"

class CTabList;
class CVelkApp;
class CWorkingView;
class QTabBar;

// The main tab strip: the working view with the tabs under it. The tabs name what the working
// view can show: "System" (the system diagram), "Program" (the program-status page), "Sources"
// and "Destinations" (the list editor) and one tab per device whose editor is open, named by
// the device.
//
// Only a change of tab by the user leaves the editor shown and loads the new one; the program
// changes the highlighted tab (Fill, SelectTab, the return after a refusal) without either,
// and calls ActivateSelectedTab itself when it wants the editor.
class CMainWinTab : public QWidget, public CMainTabStrip {
public:
    static constexpr int kControlId = 1050265;
    // Load modes passed on to the editors: the device's edit copy first, or the stored copy.
    static constexpr int kLoadEditCopy = 0xFEED;
    static constexpr int kLoadStored = 0xBEEF;
    // The working view's inset in the strip: left, top and right, and at the bottom (the tabs).
    static constexpr int kInset = 15;
    static constexpr int kTabsHeight = 30;

    explicit CMainWinTab(CVelkApp& app, QWidget* parent = nullptr);
    // Detaches itself from the application's navigation when it is the strip attached there.
    ~CMainWinTab() override;
    // Attaches the strip to the application's navigation, through which the rest of the program
    // reaches it, its working view and its program-status page; from then on, while it stays
    // the one attached, it carries out the requests the navigation announces. Whoever makes the
    // strip calls it (the start-up for the main view's strip).
    void AttachToNavigation();

    // The strip rebuilt from the tab list, each name inserted at position 0 in index order, so
    // the tabs read in the order the names were added; tab 0 selected.
    void Fill(const CTabList& list) override;
    // Selects the first tab whose text equals the name (exact, case included). true when found.
    bool SelectTab(const std::string& name) override;

    int GetItemCount() const override;
    // The tab's text as the strip hands it out (at most 99 characters); empty outside the strip.
    std::string GetItemText(int index) const override;
    int GetCurSel() const override;
    // Highlights a tab the way the program does: no leave, no load.
    void SetCurSel(int index) override;

    // The user chose tab S: leave the editor shown, then load what S names; when the editor
    // refuses to be left the strip returns to the tab that was shown.
    void OnSelChange();
    // Loads what the selected tab names and sets the current view name.
    void ActivateSelectedTab(int loadMode) override;
    // 1 when the editor shown may be left (its state goes into its edit copy), 0 when the
    // list editor refuses.
    int LeaveCurrentEditor() override;
    // The strip's own idea of what is shown goes back to "System".
    void ResetToSystemTab() override;

    CWorkingView& WorkingView() override { return *workingView_; }
    CEditorRegistry& Editors() override;
    QTabBar* TabBar() const { return tabs_; }
    const std::string& SelectedName() const { return selectedName_; }
    const std::string& SelectedModel() const { return selectedModel_; }
    int LastSelection() const { return lastSelection_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ActivateDevice(const std::string& name, int loadMode, std::string& model);
    void LayoutChildren();
    // The whole working view and the strip around it are painted at the next paint.
    void RepaintView();

    CVelkApp& app_;
    std::string selectedName_;
    std::string selectedModel_;
    CWorkingView* workingView_ = nullptr;
    int lastSelection_ = 0;
    bool listening_ = false;
    QTabBar* tabs_ = nullptr;
};
