// The keypad panels' screen face: the black body with its keys under the standard strip, the
// two page lists under the keys, and the mouse.
#include <algorithm>

#include <QPainter>
#include <QWidget>

#include "controller/HostedEditor.h"
#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/DrawingErrors.h"
#include "panels/framework/Labeler.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_common/MkpKeyPaint.h"
#include "panels/mkp_common/MkpNameSplitter.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"

namespace {

// The page lists keep this margin twice over under the keys, sit 10 pixels lower still, and
// have these widths; the destination list starts 350 pixels right of the source list.
constexpr int kPagesMargin = 20;
constexpr int kPagesDrop = 10;
constexpr int kSourcePagesWidth = 300;
constexpr int kDestinationPagesWidth = 330;
constexpr int kDestinationPagesOffset = 350;
// The face's least width: the two lists side by side within their margins.
constexpr int kPagesLeastWidth = 4 * kPagesMargin + kDestinationPagesOffset + kDestinationPagesWidth;

ButtonRect Square(int x, int y, int u)
{
    return {x, y, x + u, y + u};
}

}  // namespace

// --- geometry ------------------------------------------------------------------------------

MkpKeypadGeometry ComputeMkpKeypadGeometry(const MkpKeypadModel& model, int clientWidth, int faceBottom)
{
    MkpKeypadGeometry g;
    const int w = clientWidth;
    const int u = g.u = w / 22 - w / 1000;
    const int q = g.q = u / 4;
    const int h = g.h = u / 2;
    const int gap = g.g = q + u / 13;
    const int y0 = g.y0 = faceBottom + 20;
    std::vector<ButtonRect>& k = g.keys;
    k.assign(model.KeyCount(), ButtonRect{});
    const int last = model.LastKey();
    int x0 = 0;
    if (model.face == MkpKeypadModel::Face::DeskTop) {
        x0 = w / 2 - (11 * u + 2 * q) / 2;
        g.body = {x0 - q, y0 - q, x0 + 11 * u + 4 * q, y0 + 5 * u + q};
        k[0] = Square(x0 + q, y0, u);
        k[5] = Square(x0 + q, y0 + u + h, u);
        const int displayWidth = 4 * u + q / 2;
        const int displayBottom = y0 + 2 * u + h;
        k[1] = {k[0].right + gap, y0, k[0].right + gap + displayWidth, displayBottom};
        k[2] = {k[1].right + gap, y0, k[1].right + gap + displayWidth, displayBottom};
        const int column = k[2].right + 2 * q;
        k[3] = Square(column, y0, u);
        k[4] = Square(column, y0 + u + h / 2, u);
        k[6] = Square(column, y0 + 2 * u + h, u);
        k[last] = Square(column, y0 + 4 * u, u);
    } else {
        x0 = u / 5;
        g.body = {0, y0 - q, 22 * u + 2 * q, y0 + 4 * u + q};
        k[0] = Square(x0, y0, u);
        k[8] = Square(x0, y0 + u + h, u);
        const int displayBottom = y0 + 2 * u + h;
        const auto display = [&](int left) { return ButtonRect{left, y0, left + 4 * u, displayBottom}; };
        k[1] = display(k[0].right + gap);
        k[2] = display(k[1].right + gap);
        k[3] = Square(k[2].right + gap + u, y0, u);
        k[4] = display(k[3].right + gap);
        k[5] = display(k[4].right + gap);
        k[9] = Square(k[3].left, y0 + u + h, u);
        k[6] = Square(k[2].right + u / 6, y0 + h + 10, u);
        k[7] = Square(k[5].right + gap, y0 + h + 10, u);
        k[last] = {k[7].left, y0 + 3 * u, w - q, y0 + 4 * u};
    }
    const int unitWidth = g.unitWidth = model.wideUnitKeys ? q + u + 2 : u;
    for (int unit = 0; unit < model.unitKeys; ++unit) {
        const int row = unit / model.unitsPerRow;
        const int column = unit % model.unitsPerRow;
        const int left = x0 + column * unitWidth + (model.unitGapAfterTen && column >= 10 ? h : 0);
        const int top = y0 + 3 * u + row * u;
        k[model.FirstUnitKey() + unit] = {left, top, left + unitWidth, top + u};
    }
    return g;
}

// --- drawing -------------------------------------------------------------------------------

// A paint reads the function catalogue as the last load left it and never reads the file
// itself: a file that cannot be read would put up a box (and a file dialog) in the paint.
void CMkpKeypadEditor::DrawPanel(QPainter& dc, CEditorHost& view)
{
    if (!panelface::CanDrawFace(GetParentView(), dc))
        return;
    const QWidget* window = view.HostWidget();
    const QRect shown = window ? window->rect() : dc.viewport();
    // The face from the view's scrolled origin, drawn to the view's size but never narrower than
    // the strip and the two page lists side by side need: a narrower view scrolls sideways over
    // it, a key a click of an arrow.
    QRect client = WidenForStrip(shown.translated(-view.ScrollPosition()));
    client.setWidth(std::max(client.width(), kPagesLeastWidth));
    // The strip shows the custom-status flags from the editor's state already. A caption that
    // changes repaints its box, and the view under it: only a caption that differs is set, so
    // that a paint never asks for the next one.
    QRect face = client;
    if (CStandardButtons* strip = GetStrip()) {
        if (strip->GetDeviceName() != GetDeviceName())
            strip->SetDeviceName(GetDeviceName());
        if (strip->GetDeviceType() != model_->title)
            strip->SetDeviceType(model_->title);
        KeepStripSide();
        face = strip->Layout(nullptr, client);
    }
    MkpKeypadGeometry geometry = ComputeMkpKeypadGeometry(*model_, client.width(), face.y() + face.height());
    // The geometry is the face's from its left edge: it moves with the view's scroll.
    const auto moved = [dx = client.x()](ButtonRect& rect) {
        rect.left += dx;
        rect.right += dx;
    };
    moved(geometry.body);
    for (ButtonRect& key : geometry.keys)
        if (key.right > key.left)
            moved(key);
    // One key a click: across, a unit key's width (wider than the unit on some models).
    view.SetScrollSizes(QSize(client.width(), shown.height()),
                        QSize(std::max(geometry.unitWidth, 1), std::max(geometry.u, 1)));

    dc.setPen(Qt::black);
    dc.setBrush(Qt::black);
    dc.drawRect(ToQRect(geometry.body).adjusted(0, 0, -1, -1));
    dc.setBrush(Qt::NoBrush);

    CButtonList& keys = GetButtons();
    int lowest = geometry.y0;
    for (int key = 0; key < static_cast<int>(geometry.keys.size()); ++key) {
        keys.SetButtonRect(key, geometry.keys[key]);
        const bool display = key < model_->FirstUnitKey() && model_->headKeys[key].IsDisplay();
        if (!display)
            lowest = std::max(lowest, geometry.keys[key].bottom);
    }
    CControllerNameSplitter splitter(GetController());
    CLabeler labeler({}, &splitter);
    for (int key = 0, count = keys.GetButtonCount(); key < count; ++key)
        if (keys.IsButtonInUse(key))
            DrawKey(dc, labeler, key);

    // The page lists under the keys: sources on the left, destinations beside them.
    const QRect pagesArea = QRect(QPoint(client.x(), lowest), client.bottomRight())
                                .adjusted(2 * kPagesMargin, 2 * kPagesMargin, -2 * kPagesMargin, -2 * kPagesMargin);
    const int top = pagesArea.y() + kPagesDrop;
    const int height = std::max(0, pagesArea.y() + pagesArea.height() - top);
    side_[0].area = QRect(pagesArea.x(), top, kSourcePagesWidth, height);
    side_[1].area = QRect(pagesArea.x() + kDestinationPagesOffset, top, kDestinationPagesWidth, height);
    for (SideState& side : side_)
        if (side.pages != nullptr)
            side.pages->SetPlacement({side.area.x(), side.area.y(), side.area.width(), side.area.height()});
}

void CMkpKeypadEditor::DrawKey(QPainter& dc, CLabeler& labeler, int key) const
{
    const CButtonList& keys = GetButtons();
    const QRect rect = ToQRect(keys.GetButtonRect(key));
    const int group = keys.GetFunctionGroup(key);
    const int function = keys.GetFunctionNumber(key);
    const CFunctionFileMgr& catalogue = catalogue_;
    const bool display = key < model_->FirstUnitKey() && model_->headKeys[key].IsDisplay();
    const bool pair = group == kDestinationPairKey || group == kSourcePairKey;
    const bool deviceKey = group == kSourceKey || group == kDestinationKey;
    // Device and pair keys take the colours of their group's first function.
    const int colourFunction = pair || deviceKey ? 0 : function;
    const ColorRef fill = display ? keys.GetUpperColor(key) : catalogue.FunctionList.GetButtonColor(colourFunction, group);
    const ColorRef text = display ? keys.GetTextColor(key) : catalogue.FunctionList.GetTextColor(colourFunction, group);
    dc.setPen(Qt::black);
    dc.setBrush(ToQColor(fill));
    dc.drawRoundedRect(rect.adjusted(0, 0, -1, -1), 1, 1);
    dc.setBrush(Qt::NoBrush);

    const int half = rect.height() / 2;
    const QRect upperHalf(rect.x(), rect.y(), rect.width(), half);
    const QRect lowerHalf(rect.x(), rect.y() + half, rect.width(), rect.height() - half);
    if (display) {
        labeler.DrawDeviceName(dc, upperHalf, keys.GetUpperLabel(key), text, fill, 1, 0);
        return;
    }
    if (deviceKey) {
        const CSrcDestDeviceDef* device = Catalogue(group).GetDevice(keys.GetUpperDevice(key));
        if (device == nullptr)
            return;
        std::string first = device->name8;
        std::string second = device->name8;
        if (first.find('|') != std::string::npos) {
            CConfNameFormatter::SplitAtBar(first, second);
        } else {
            GetController().GetGroupPrefix(device->group, first, 0);
            GetController().GetNameExtension(device->group, second, 0);
        }
        labeler.DrawButtonText(dc, rect, first, second, text, fill);
        return;
    }
    if (group == kUnitKey) {
        labeler.DrawThreeLines(dc, rect, keys.GetUpperLabel(key), catalogue.FunctionList.GetLabel(function, kUnitKey),
                               keys.GetLowerLabel(key), text, fill);
        return;
    }
    if (pair) {
        labeler.DrawTextColored(dc, rect, catalogue.FunctionList.GetLabel(0, group), text, fill);
        const int kind = group == kSourcePairKey ? kSourceKey : kDestinationKey;
        const CSrcDestDeviceList& devices = Catalogue(kind);
        if (const int upper = keys.GetUpperDevice(key); upper != -1)
            labeler.DrawDeviceName(dc, upperHalf, devices.GetName8(upper), kColorBlack, fill, 1, kind);
        if (const int lower = keys.GetLowerDevice(key); lower != -1)
            labeler.DrawDeviceName(dc, lowerHalf, devices.GetName8(lower), kColorBlack, fill, 1, kind);
        return;
    }
    std::string upper = catalogue.FunctionList.GetLabel(function, group);
    std::string lower = upper;
    if (upper.find('|') != std::string::npos) {
        CConfNameFormatter::SplitAtBar(upper, lower);
    } else {
        CConfNameFormatter::GetDecimalSuffix(lower);
        if (lower.empty()) {
            CConfNameFormatter::Trim(upper, 2);
            labeler.DrawTextColored(dc, rect, upper, text, fill);
            return;
        }
        CConfNameFormatter::GetDecimalNameBase(upper);
    }
    labeler.DrawTextColored(dc, upperHalf, upper, text, fill);
    labeler.DrawTextColored(dc, lowerHalf, lower, text, fill);
}

// --- mouse ---------------------------------------------------------------------------------

void CMkpKeypadEditor::OnLButtonUp(unsigned, QPoint point)
{
    CEditorHost* view = GetParentView();
    if (view == nullptr)
        return;
    const DeviceDrag drag = view->GetDeviceDrag();
    if (drag.kind == DeviceDrag::Kind::None)
        return;  // a plain click selects nothing
    for (int kind : {kSourceKey, kDestinationKey}) {
        const QRect& area = side_[Side(kind)].area;
        if (!area.contains(point))
            continue;
        if (drag.Side() == kind) {
            const AuxGrid grid = kind == kSourceKey ? AuxGrid::KeypadSources : AuxGrid::KeypadDestinations;
            DropOnPages(kind, view->GridRowAt(grid, point - area.topLeft()), drag.names);
        }
        return;
    }
    if (InStripDestinationBox(point)) {
        if (!drag.names.empty())
            DropOnDefaultDestination(drag.names.front());
        return;
    }
    bool upper = false;
    const int key = HitKey(point, &upper);
    if (key != -1)
        DropOnKey(key, upper, drag, drag.groups);
}

void CMkpKeypadEditor::OnRButtonDown(unsigned, QPoint point)
{
    bool upper = false;
    const int key = HitKey(point, &upper);
    if (key != -1)
        ClearKey(key, upper);
}

void CMkpKeypadEditor::OnMouseMove(unsigned, QPoint point)
{
    CEditorHost* view = GetParentView();
    const QWidget* window = view ? view->HostWidget() : nullptr;
    if (window != nullptr && !window->rect().contains(point)) {
        mouseOutside_ = true;
        return;
    }
    mouseOutside_ = false;
    if (hoverRect_.contains(point))
        return;
    bool upper = false;
    hoverKey_ = HitKey(point, &upper);
    if (hoverKey_ == -1) {
        hover_.SetInUse(0);
        hover_.SetFunctionGroup(-1);
        hoverRect_ = QRect();
        hoverGroup_ = -1;
        return;
    }
    GetButtons().CopyButtonTo(hoverKey_, hover_);
    hover_.SetInUse(1);
    hoverRect_ = ToQRect(GetButtons().GetButtonRect(hoverKey_));
    hoverGroup_ = hover_.GetFunctionGroup();
}
