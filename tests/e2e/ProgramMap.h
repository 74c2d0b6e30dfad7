// Where the running program shows what a person points at. The test builds the program's own
// main window in its own process, on the same X server (same fonts, style and resolution), at
// the size the window manager gave the program's window, and keeps it in the state the steps
// put the program in; its widgets then lie where the program's do. The map's window stays off
// the screen, out of the window manager's hands, so the person's hands never meet it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QPoint>
#include <QRect>
#include <QSize>

#include "app/VelkApp.h"
#include "app/frame/MainFrame.h"

class CRlpEditor;
class CVelkDoc;
class CVelkStartup;
class CWorkingView;

namespace velk::test {

class ProgramMap {
public:
    // client: the inside of the program's window. installation fills the map's new document as
    // the program's was filled.
    ProgramMap(QSize client, const std::function<void(CVelkApp&, CVelkDoc&)>& installation);
    ~ProgramMap();
    ProgramMap(const ProgramMap&) = delete;
    ProgramMap& operator=(const ProgramMap&) = delete;

    CVelkApp& App() { return app_; }
    CVelkDoc& Document();
    CMainFrame& Frame();
    CWorkingView& View();

    // --- the state the steps put the program in ---
    // A panel of the model added, as the palette's drop adds it.
    void AddPanel(const std::string& name, const std::string& model);
    // The device's editor opened, as Configure opens it.
    void Configure(const std::string& name);
    void ExpandPaneItem(CMainFrame::Pane pane, const std::string& text);
    // The editor shown stores and its tab closes, as its OK does.
    void Ok();

    // --- where things are, in the window's inside coordinates ---
    QPoint PaneItem(CMainFrame::Pane pane, const std::string& text);
    QPoint DiagramDevice(const std::string& name);
    // The device's picture on the diagram.
    QRect DiagramPicture(const std::string& name);
    QPoint ViewCentre();
    // The key of the panel shown: its upper or its lower half.
    QPoint Key(int key, bool upperHalf);
    QPoint StripButton(int button);
    QPoint Tab(const std::string& name);
    QPoint ToolbarButton(int commandId);
    // A button of the diagram's device popup, in the popup's inside coordinates.
    QPoint PopupButton(int resultId);

private:
    void Settle();
    CRlpEditor& ShownEditor();

    CVelkApp app_;
    std::unique_ptr<CVelkStartup> startup_;
};

}  // namespace velk::test
