// Where the running program shows what a person points at. The test builds the program's own
// main window in its own process, on the same X server (same fonts, style and resolution), at
// the size the window manager gave the program's window, and keeps it in the state the steps
// put the program in; its widgets then lie where the program's do. The map's window stays off
// the screen, out of the window manager's hands, so the person's hands never meet it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "app/VelkApp.h"
#include "app/FaceSpot.h"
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
    // A place on the face of the panel shown.
    QPoint Spot(const FaceSpot& spot);
    QPoint StripButton(int button);
    QPoint Tab(const std::string& name);
    QPoint ToolbarButton(int commandId);
    // A button of the diagram's device popup, in the popup's inside coordinates.
    QPoint PopupButton(int resultId);
    // The OK button of the program's message box with that text, in the box's inside coordinates.
    QPoint MessageBoxOk(const std::string& text);

    // --- regions a step changes, in the window's inside coordinates ---
    // The main tab strip's tabs.
    QRect TabBar();
    // The heading of a pane's tree (what the pane lists).
    QRect PaneHeading(CMainFrame::Pane pane);
    // The row of a pane's item; empty when the pane has none.
    QRect PaneItemRow(CMainFrame::Pane pane, const std::string& text);
    // What a spot of the face of the panel shown covers: a key (the half), a grid row, a display
    // section, the strip's default-destination box.
    QRect SpotArea(const FaceSpot& spot);
    // A region of the map's window as it draws itself now.
    QImage Shot(QRect region);

private:
    void Settle();
    CRlpEditor& ShownEditor();

    CVelkApp app_;
    std::unique_ptr<CVelkStartup> startup_;
};

}  // namespace velk::test
