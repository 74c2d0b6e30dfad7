// The screen face of the panel editor base: strip, template view, keypad boxes, exclude lists.
#include <algorithm>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

#include "controller/HostedEditor.h"
#include "panels/framework/PanelKeys.h"
#include "panels/framework/PanelScreenFace.h"
#include "panels/framework/RlpEditor.h"

namespace {

// Any load mode but a document build's reaches the grids on screen.
constexpr int kScreenGrids = CVelkEditor::kLoadEditCopy;
// Without the GUI there are no fonts; an average glyph width stands in.
constexpr int kFallbackGlyphWidth = 8;

// The cast fails both when no application exists and when it is a plain QCoreApplication, so
// either case takes the estimate. That estimate counts bytes, so a five-byte name measures 40 and
// a non-ASCII character counts more than once.
int ApplicationTextWidth(const std::string& text)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return static_cast<int>(text.size()) * kFallbackGlyphWidth;
    return QFontMetrics(QGuiApplication::font()).horizontalAdvance(QString::fromStdString(text));
}

}  // namespace

// --- the screen face ---------------------------------------------------------------------

void CRlpEditor::SetParentView(CEditorHost* view)
{
    // The face is built once, at the first non-null view, and survives later changes of view. The
    // handlers capture the editor and read view_ when they fire, so a new view needs no rewiring
    // and a null one makes them do nothing.
    view_ = view;
    if (view_ == nullptr || face_)
        return;
    face_ = std::make_unique<CPanelScreenFace>();
    CStandardButtons& strip = face_->Strip;
    strip.OnCommand = [this](int command) {
        if (view_ != nullptr)
            view_->OnCommand(command);
    };
    strip.OnRightClick = [this](int id) {
        if (view_ != nullptr)
            view_->OnStripButtonRClick(id);
    };
    strip.OnDoubleClick = [this](int id) {
        if (view_ != nullptr)
            view_->OnStripButtonDblClk(id);
    };
    strip.SideIsAbove = [this] { return view_ != nullptr && view_->SideIsAbove(); };
}

CStandardButtons* CRlpEditor::GetStrip()
{
    return face_ ? &face_->Strip : nullptr;
}

const CStandardButtons* CRlpEditor::GetStrip() const
{
    return face_ ? &face_->Strip : nullptr;
}

// Pushes the whole editor state to the strip in one go, so a setter only has to change its field
// and call this. Without a face the fields still hold the state.
void CRlpEditor::ShowStateOnStrip()
{
    if (!face_)
        return;
    CStandardButtons& strip = face_->Strip;
    strip.SetSourceStatusMode(fields_.sourceCustomStatus == 1 ? 0 : 2);
    strip.SetDestStatusMode(fields_.destCustomStatus == 1 ? 0 : 2);
    strip.SetLevelMapMode(GetLevelMapButtonMode());
    strip.SetTemplateName(fields_.templateName);
    // Template view modes 1 and 2 look the same on the strip; any other mode shows as 0.
    strip.SetTemplateToggleMode(templateViewMode_ == 1 || templateViewMode_ == 2 ? 2 : 0);
}

int CRlpEditor::GetLevelMapButtonMode() const
{
    return panelfile::IsLevelMapUnchanged(GetLevelMap()) ? 2 : 0;
}

// --- strip ---------------------------------------------------------------------------------

void CRlpEditor::CreateEditorControls(int mask)
{
    // The windows come first: the strip puts no template caption on a box without a window, so
    // resetting the name and mode earlier would not reach the new buttons.
    if (face_)
        face_->Strip.Create(mask, view_->HostWidget(), view_->SideWidget());
    SetTemplateName({});
    SetButtonMode(0);
    buttons_.ResetAll();
    ShowStateOnStrip();
}

void CRlpEditor::HideStandardButtons()
{
    if (!face_)
        return;
    face_->Strip.HideAll();
    // Only the strip's picture is reset here. templateViewMode_ keeps its value, so the next
    // ShowStateOnStrip brings the toggle back to it.
    face_->Strip.SetTemplateToggleMode(0);
}

// Returns the part of the face that the strip leaves free for the panel, or the whole face when
// there is no strip.
QRect CRlpEditor::LayoutStandardButtons(const QRect& face)
{
    if (!face_)
        return face;
    face_->Strip.SetDeviceName(GetDeviceName());
    face_->Strip.SetDeviceType(StripDeviceType());
    // The view learns the side's size before the strip places its windows there.
    KeepStripSide();
    return face_->Strip.Layout(nullptr, face);
}

void CRlpEditor::KeepStripSide()
{
    if (!face_ || view_ == nullptr)
        return;
    // A strip without a side yields a default QSize, so the view then receives -1 for both
    // measures.
    const QSize side = face_->Strip.SideSize();
    view_->KeepSide(side.width(), side.height());
}

QRect CRlpEditor::WidenForStrip(const QRect& face, const std::vector<QRect>& parts)
{
    if (!face_)
        return face;
    CStandardButtons& strip = face_->Strip;
    // The least width goes in as a function because FitFace may move the side above the face and
    // must then measure the same parts again under the new arrangement.
    return strip.FitFace(face, [&strip, &parts] { return strip.LeastWidth(parts); });
}

void CRlpEditor::SetTemplateName(const std::string& name)
{
    fields_.templateName = name;
    ShowStateOnStrip();
}

// --- template view -------------------------------------------------------------------------

void CRlpEditor::SetButtonMode(int mode)
{
    templateViewMode_ = mode;
    ShowStateOnStrip();
}

void CRlpEditor::ToggleTemplateView()
{
    // Mode 0 turns on to 1; every other mode, 2 included, turns off to 0.
    const int on = templateViewMode_ == 0 ? 1 : 0;
    if (row_->stripMask & CStandardButtons::kTemplateColumn) {
        // Without a template there is nothing to inherit: on counts as off.
        const int value = on == 1 && !fields_.templateName.empty() ? 1 : 0;
        const InvalidateRect repaint = [this](const ButtonRect& rect) { RepaintInView(ToQRect(rect)); };
        for (int index = 0; index < buttons_.GetButtonCount(); ++index)
            buttons_.SetInherited(index, value, repaint, buttons_.GetButton(index)->GetRect());
        ApplyTemplateViewFace(value);
    }
    // The mode flips even when value stayed 0 for want of a template. It changes last, so
    // ApplyTemplateViewFace still runs under the old mode.
    SetButtonMode(on);
}

void CRlpEditor::DrawButtonCross(QPainter& dc, int index, const QRect& rect) const
{
    if (buttons_.IsInherited(index) == 0)
        return;
    // QRect's corners are its last pixels inside, so both diagonals stay within the button. The
    // pen is whatever the caller has set on the painter.
    dc.drawLine(rect.topLeft(), rect.bottomRight());
    dc.drawLine(rect.topRight(), rect.bottomLeft());
}

// --- keypad boxes --------------------------------------------------------------------------

void CRlpEditor::SetKeypadBoxes(const panelface::KeypadBoxes& boxes)
{
    if (face_)
        face_->KeypadBoxes = boxes;
}

const panelface::KeypadBoxes& CRlpEditor::GetKeypadBoxes() const
{
    // A static empty set lets the method return a reference even without a face.
    static const panelface::KeypadBoxes none;
    return face_ ? face_->KeypadBoxes : none;
}

int CRlpEditor::OnKeypadModeClick(QPoint point)
{
    const panelface::KeypadBoxes& boxes = GetKeypadBoxes();
    if (!panelface::ClickKeypadBoxes(boxes, point, fields_.keypadOrientation, fields_.keypadStyle))
        return 0;
    // The code does not work out which box changed, so a hit repaints all four; a miss returns
    // above without repainting.
    for (const QRect& box : {boxes.tele, boxes.calc, boxes.decStyle, boxes.hexStyle})
        RepaintInView(box);
    return 1;
}

// --- exclude lists -------------------------------------------------------------------------

const panelface::ExcludeAreas& CRlpEditor::GetExcludeAreas() const
{
    static const panelface::ExcludeAreas none;
    return face_ ? face_->ExcludeAreas : none;
}

// The new measure takes effect at the next LayoutExcludeLists, as nothing is laid out again here.
// Setting an empty function brings back ApplicationTextWidth.
void CRlpEditor::SetTextWidth(panelface::TextWidth width)
{
    if (face_)
        face_->TextWidth = std::move(width);
}

void CRlpEditor::LayoutExcludeLists(int left, int top, int right, int bottom)
{
    if (!face_ || view_ == nullptr)
        return;
    // The areas are stored on the face, so drops and repaints later use the same rectangles as the
    // grids placed below.
    panelface::ExcludeAreas& areas = face_->ExcludeAreas;
    areas = panelface::LayoutExcludeAreas(left, top, right, bottom,
                                          face_->TextWidth ? face_->TextWidth : ApplicationTextWidth);
    // Which of the two grids a model shows is the working view's table; here they are placed.
    const std::pair<AuxGrid, QRect> places[] = {{AuxGrid::SourceExclude, areas.source},
                                                {AuxGrid::DestinationExclude, areas.destination}};
    // A view may have no table for a grid; that grid is skipped and the other is still placed.
    for (const auto& [grid, area] : places)
        if (CAuxGridTable* table = view_->GetAuxGrid(grid, kScreenGrids))
            table->SetPlacement({area.x(), area.y(), area.width(), area.height()});
}

// Lays the lists out at the origin in a local copy, leaving the stored areas alone, and takes the
// right edge of the destination list. It adds x and width because QRect::right() would be one
// less.
int CRlpEditor::ExcludeListsWidth() const
{
    const panelface::TextWidth& measured = face_ && face_->TextWidth ? face_->TextWidth : ApplicationTextWidth;
    const panelface::ExcludeAreas areas = panelface::LayoutExcludeAreas(0, 0, 0, 0, measured);
    return areas.destination.x() + areas.destination.width();
}

int CRlpEditor::DropOnExcludeList(QPoint point)
{
    return view_ != nullptr ? DropOnExcludeList(point, view_->GetDeviceDrag()) : 0;
}

int CRlpEditor::DropOnExcludeList(QPoint point, const DeviceDrag& drag)
{
    // Point and areas share the face's coordinates. The target depends on both where the drop
    // lands and which kind of device is dragged.
    const panelface::ExcludeAreas& areas = GetExcludeAreas();
    const panelface::DropTarget target = panelface::FindDropTarget(areas, point, drag.kind);
    if (target == panelface::DropTarget::None || view_ == nullptr)
        return 0;
    const bool sources = target == panelface::DropTarget::Source;
    // The pane switches before the row is checked, so a drop on the list that hits no row from 1
    // up still changes the pane but writes no names.
    SetPaneMode(sources ? PaneMode::SourceList : PaneMode::DestinationList);
    const AuxGrid grid = sources ? AuxGrid::SourceExclude : AuxGrid::DestinationExclude;
    const QRect& area = sources ? areas.source : areas.destination;
    CAuxGridTable* list = view_->GetAuxGrid(grid, kScreenGrids);
    // The grid counts from its own corner, so the area's origin is taken off: a drop at x 130 in
    // an area starting at 100 asks for x 30.
    const int row = view_->GridRowAt(grid, point - area.topLeft());
    if (list == nullptr || row < 1)
        return 0;
    // The row that comes back is remembered, and AppendPaneNameToExcludeList carries on from it at
    // the next double click.
    SetNextExcludeRow(panelface::WriteDroppedNames(*list, row, drag.names));
    return 0;
}

// With the source list open, a double click adds the name to that list. In every other pane mode,
// the destination list's included, it goes to AssignFromPane with 1 for the source side.
void CRlpEditor::OnSourceDblClk(const std::string& deviceName)
{
    if (GetPaneMode() == PaneMode::SourceList)
        AppendPaneNameToExcludeList(AuxGrid::SourceExclude, deviceName);
    else
        AssignFromPane(1, deviceName);
}

// The mirror of OnSourceDblClk: only the destination list's own mode appends, and the assignment
// passes 2.
void CRlpEditor::OnDestinationDblClk(const std::string& deviceName)
{
    if (GetPaneMode() == PaneMode::DestinationList)
        AppendPaneNameToExcludeList(AuxGrid::DestinationExclude, deviceName);
    else
        AssignFromPane(2, deviceName);
}

void CRlpEditor::AppendPaneNameToExcludeList(AuxGrid grid, const std::string& deviceName)
{
    // The list on screen; an editor without a view keeps its own.
    CAuxGridTable* list = view_ != nullptr ? view_->GetAuxGrid(grid, kScreenGrids) : &ExcludeList(grid);
    if (list == nullptr)
        return;
    // Writes from the remembered row and stores the row returned, so repeated double clicks
    // continue down the list.
    SetNextExcludeRow(panelface::WriteDroppedNames(*list, GetNextExcludeRow(), {deviceName}));
    RepaintInView(grid == AuxGrid::SourceExclude ? GetExcludeAreas().source : GetExcludeAreas().destination);
}

// Looks up the dragged device and makes the key current; the device is returned for the caller to
// use. A refused drop returns null before either member changes, so the earlier key and name
// stand.
const CSrcDestDeviceDef* CRlpEditor::DropDeviceOnKey(const DeviceDrag& drag, int key, bool halfBit)
{
    if (drag.Side() == 0 || drag.names.empty() || !buttons_.IsButtonInUse(key))
        return nullptr;
    // Side() has already ruled out drags that belong to neither side, so whatever is not Sources
    // is looked up among the destinations.
    const CSrcDestDeviceList& catalogue =
        drag.kind == DeviceDrag::Kind::Sources ? GetController().Sources : GetController().Destinations;
    // Only the first name of a multiple drag counts for a key.
    const CSrcDestDeviceDef* device = catalogue.GetDeviceByName(drag.names.front());
    if (device == nullptr)
        return nullptr;
    // The half is carried as a flag inside the key number, so readers of currentButton_ must mask
    // kHalfBit off to get the plain index.
    currentButton_ = key | (halfBit ? kHalfBit : 0);
    lastAssignedName_ = device->name8;
    return device;
}

// --- helpers -------------------------------------------------------------------------------

void CRlpEditor::RepaintInView(const QRect& rect) const
{
    if (view_ != nullptr)
        view_->InvalidateRect(rect);
}
