// The level-key panels' screen face: the information box, the keys in rows of 22 under the
// standard strip, the exclude lists under the keys (36-key panels), and the mouse.
#include <algorithm>

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QWidget>

#include "controller/HostedEditor.h"
#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/FaceClientRect.h"
#include "panels/framework/Labeler.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_common/MkpKeyPaint.h"
#include "panels/mkp_template/MkpKeyFace.h"
#include "panels/mkp_template/MkpLevelKeyEditor.h"
#include "panels/mkp_common/MkpNameSplitter.h"
#include "platform/Format.h"

namespace {

constexpr ColorRef kCaptionText = 0x000000;
constexpr ColorRef kValueText = 0xFFFFFF;
constexpr ColorRef kInfoBack = 0x808080;
constexpr int kInfoCells = 4;
// The keys start this far below the strip.
constexpr int kKeysBelowStrip = 50;
// The exclude lists keep this margin around them.
constexpr int kExcludeMargin = 20;
// The key rows' tops in key heights below the first row: the "-2" rows leave one key height free.
constexpr int kRowOffsets[] = {0, 1, 3, 4};

}  // namespace

// A paint reads the function catalogue as the last load left it and never reads the file
// itself: a file that cannot be read would put up a box (and a file dialog) in the paint.
void CMkpLevelKeyEditor::DrawPanel(QPainter& dc, CEditorHost& view)
{
    const QRect shown = FaceClientRect(dc, view);
    // The face from the view's scrolled origin, drawn to the view's size but never narrower than
    // its least width: a narrower view scrolls sideways over it, a key a click of an arrow.
    QRect client = shown.translated(-view.ScrollPosition());
    if (CStandardButtons* strip = GetStrip()) {
        const QFontMetrics metrics = dc.fontMetrics();
        client = strip->FitFace(client, [this, &metrics] { return LeastFaceWidth(metrics); });
    }
    const QRect free = LayoutStandardButtons(client);
    ShowDefaultDestination();

    const int u = client.width() / kKeysPerRow;
    view.SetScrollSizes(QSize(client.width(), shown.height()), QSize(std::max(u, 1), std::max(u, 1)));
    CStandardButtons::Placement placed;
    placed.free = free;
    if (const CStandardButtons* strip = GetStrip())
        placed = strip->Plan(client);
    const TopAreas top = PlaceTopAreas(client, placed);
    destinationArea_ = top.destinationArea;
    infoBox_ = top.infoBox;

    CControllerNameSplitter splitter(GetController());
    CLabeler labeler({}, &splitter);
    DrawInfoBox(dc, labeler);

    // The key list refuses the rectangles of rows it does not have.
    CButtonList& keys = GetButtons();
    const int firstTop = free.y() + free.height() + kKeysBelowStrip;
    int lowest = firstTop;
    for (int row = 0; row < model_->faceRows; ++row) {
        const int top = firstTop + kRowOffsets[row] * u;
        for (int column = 0; column < kKeysPerRow; ++column) {
            const int left = client.x() + column * u;
            if (keys.SetButtonRect(row * kKeysPerRow + column, {left, top, left + u, top + u}) == 1)
                lowest = std::max(lowest, top + u);
        }
    }
    for (int key = 0, count = keys.GetButtonCount(); key < count; ++key)
        if (keys.IsButtonInUse(key))
            DrawKey(dc, labeler, key);

    if (model_->excludeLists) {
        const QRect lists = QRect(QPoint(client.x(), lowest), QPoint(client.right(), client.bottom()))
                                .adjusted(kExcludeMargin, kExcludeMargin, -kExcludeMargin, -kExcludeMargin);
        LayoutExcludeLists(lists.x(), lists.y(), lists.x() + lists.width(), lists.y() + lists.height());
    }
}

CMkpLevelKeyEditor::TopAreas CMkpLevelKeyEditor::PlaceTopAreas(const QRect& client,
                                                                const CStandardButtons::Placement& placed) const
{
    const int u = client.width() / kKeysPerRow;
    const QRect& free = placed.free;
    TopAreas top;
    int infoLeft = free.x() + u / 2;
    if (model_->faceDestinationArea) {
        // The area stands right of the strip's boxes on the left, where its place from the
        // face's width alone would put it under them.
        const int areaLeft = std::max(client.x() + (2 * u) / 3 + 5 * u, free.x() + CStandardButtons::kGap);
        top.destinationArea = QRect(areaLeft, client.y() + u / 2, 3 * u, u + 4);
        infoLeft = top.destinationArea.x() + top.destinationArea.width() + u / 2;
    }
    // The box ends where the strip's buttons on the right begin: its place from the face's width
    // alone reaches under them at any width a screen gives, hiding the cells it exists to show.
    top.infoBox = placed.EndedBeforeRightButtons(QRect(infoLeft, client.y() + u / 2, 12 * u, u + 4));
    return top;
}

int CMkpLevelKeyEditor::LeastInfoCellWidth(const QFontMetrics& metrics) const
{
    // The labeler shortens a text that is not narrower than its cell.
    int widest = metrics.horizontalAdvance(QString(8, QLatin1Char('W')));
    for (const char* caption : {"Button", "Function", "Func Group", "Device name"})
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1String(caption)));
    const CFunctionGroupList& groups = catalogue_.GroupList;
    for (int index = 0; index < groups.GetCount(); ++index)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(groups.GetNameAt(index))));
    return widest + 1;
}

int CMkpLevelKeyEditor::LeastFaceWidth(const QFontMetrics& metrics) const
{
    // The box grows with the unit, more slowly than the face: from the least unit at which it
    // stands clear (36-key panels) or its cells show their texts whole (72-key panels, whose box
    // ends at the strip's buttons) it stays so.
    const CStandardButtons* strip = GetStrip();
    if (strip == nullptr)
        return 0;
    const int leastBox = kInfoCells * LeastInfoCellWidth(metrics);
    const auto clear = [this, strip, leastBox](const QRect& face, const CStandardButtons::Placement& placed) {
        const QRect info = PlaceTopAreas(face, placed).infoBox;
        const bool inFace = strip->LeastWidth({info}) <= face.width();
        // With the face below the buttons nothing ends the box: it must fit the face, whole.
        if (strip->FaceBelow())
            return info.width() >= leastBox && inFace;
        return model_->faceDestinationArea ? info.width() >= leastBox : inFace;
    };
    return strip->LeastUnitWidth(kKeysPerRow, clear);
}

// Four cells: the key's index, its function's label, its function group's name and its
// device's name, each a caption over a value.
void CMkpLevelKeyEditor::DrawInfoBox(QPainter& dc, CLabeler& labeler)
{
    std::string captions[kInfoCells] = {" ", " ", " ", " "};
    std::string values[kInfoCells] = {" ", " ", " ", " "};
    if (info_.GetInUse()) {
        const int group = info_.GetFunctionGroup();
        const int function = info_.GetFunctionNumber();
        const CFunctionFileMgr& catalogue = catalogue_;
        captions[0] = "Button";
        values[0] = velk::Format("%d", infoKey_);
        values[1] = catalogue.FunctionList.GetLabel(function, group);
        captions[1] = values[1].empty() ? "" : "Function";
        values[2] = catalogue.GroupList.GetGroupName(group);
        captions[2] = values[2].empty() ? "" : "Func Group";
        captions[3] = values[3] = "";
        if (group == kSourceKey || group == kDestinationKey) {
            const CSrcDestDeviceList& catalogueOfKind =
                group == kSourceKey ? GetController().Sources : GetController().Destinations;
            captions[3] = "Device name";
            values[3] = catalogueOfKind.GetName8(info_.GetUpperDevice());
        }
    }
    const int cellWidth = infoBox_.width() / kInfoCells;
    for (int cell = 0; cell < kInfoCells; ++cell) {
        const QRect rect(infoBox_.x() + cell * cellWidth, infoBox_.y(), cellWidth, infoBox_.height());
        dc.fillRect(rect, ToQColor(kInfoBack));
        dc.setPen(Qt::black);
        dc.drawRect(rect.adjusted(0, 0, -1, -1));
        labeler.DrawSplitLabels(dc, rect, captions[cell], values[cell], kCaptionText, kValueText, kInfoBack, kInfoBack);
    }
}

void CMkpLevelKeyEditor::SplitNameForKey(int kind, int device, std::string& upper, std::string& lower) const
{
    const CSrcDestDeviceList& catalogue = kind == kSourceKey ? GetController().Sources : GetController().Destinations;
    const CSrcDestDeviceDef* definition = catalogue.GetDevice(device);
    upper = lower = definition ? definition->name8 : std::string();
    if (upper.find('|') != std::string::npos) {
        CConfNameFormatter::SplitAtBar(upper, lower);
        return;
    }
    if (model_->groupNamesOnKeys) {
        const int group = definition ? definition->group : -1;
        GetController().GetGroupPrefix(group, upper, 0);
        GetController().GetNameExtension(group, lower, 0);
        return;
    }
    GetController().SplitDeviceName(device, upper, lower, 0, kind);
}

void CMkpLevelKeyEditor::DrawKey(QPainter& dc, CLabeler& labeler, int key)
{
    const CButtonList& keys = GetButtons();
    const QRect rect = ToQRect(keys.GetButtonRect(key));
    const int group = keys.GetFunctionGroup(key);
    const int function = keys.GetFunctionNumber(key);
    const bool pair = group == kDestinationPairKey || group == kSourcePairKey;
    const CFunctionFileMgr& catalogue = catalogue_;
    const auto [fill, text] = mkpkeypaint::PaintKeyBack(dc, rect, catalogue, group, function);

    const int upperDevice = keys.GetUpperDevice(key);
    std::string upper;
    std::string lower;
    if ((group == kSourceKey || group == kDestinationKey) && upperDevice != -1) {
        SplitNameForKey(group, upperDevice, upper, lower);
        labeler.DrawButtonText(dc, rect, upper, lower, text, fill);
        return;
    }
    if (group == kUnitKey) {
        labeler.DrawThreeLines(dc, rect, keys.GetUpperLabel(key), catalogue.FunctionList.GetLabel(function, group),
                               keys.GetLowerLabel(key), text, fill);
        return;
    }
    if (pair) {
        labeler.DrawTextColored(dc, rect, catalogue.FunctionList.GetLabel(0, group), text, fill);
        const int kind = group == kSourcePairKey ? kSourceKey : kDestinationKey;
        const int half = rect.height() / 2;
        DrawPairKeyName(dc, labeler, QRect(rect.x(), rect.y(), rect.width(), half), kind, upperDevice, text, fill);
        DrawPairKeyName(dc, labeler, QRect(rect.x(), rect.y() + half, rect.width(), rect.height() - half), kind,
                        keys.GetLowerDevice(key), text, fill);
        return;
    }
    if (!mkpface::SplitFunctionLabel(catalogue.FunctionList.GetLabel(function, group), upper, lower)) {
        labeler.DrawTextColored(dc, rect, upper, text, fill);
        return;
    }
    mkpface::DrawHalves(dc, labeler, rect, upper, lower, text, fill, -1);
}

// A name aligned to its 8 characters or not ("SRC 1" is kept as "SRC 1   "), with hexadecimal
// names or not ("SRC 1000" would end in the number "000"): the device's group says where its
// number begins, as on the keys that hold one device.
void CMkpLevelKeyEditor::DrawPairKeyName(QPainter& dc, CLabeler& labeler, const QRect& half, int kind, int device,
                                         ColorRef text, ColorRef fill) const
{
    const CSrcDestDeviceList& catalogue = kind == kSourceKey ? GetController().Sources : GetController().Destinations;
    std::string name = catalogue.GetName8(device);
    // A name with a bar is split at it on the keys that hold one device; here it stands whole.
    if (name.find('|') != std::string::npos) {
        labeler.DrawDeviceName(dc, half, name, text, fill, 1, kind == kSourceKey ? 1 : 0);
        return;
    }
    DeviceNameParts parts;
    SplitNameForKey(kind, device, parts.text, parts.number);
    CConfNameFormatter::Trim(parts.text, 2);
    CConfNameFormatter::Trim(parts.number, 2);
    CConfNameFormatter::Trim(name, 2);
    // The blank the name has before its number, when it has one.
    const size_t numberAt = name.size() - std::min(name.size(), parts.number.size());
    parts.blank = !parts.number.empty() && numberAt > 0 && name.compare(numberAt, std::string::npos, parts.number) == 0
                  && name[numberAt - 1] == ' ';
    labeler.DrawDeviceNameParts(dc, half, parts, text, fill);
}

// --- mouse ---------------------------------------------------------------------------------

void CMkpLevelKeyEditor::OnLButtonUp(unsigned, QPoint point)
{
    CEditorHost* view = GetParentView();
    if (view == nullptr)
        return;
    const DeviceDrag drag = view->GetDeviceDrag();
    if (drag.kind == DeviceDrag::Kind::None)
        return;
    DropOnExcludeList(point, drag);
    if (InStripDestinationBox(point)) {
        if (drag.names.empty())
            ShowDefaultDestination();
        else
            DropOnDefaultDestination(drag.names.front());
        return;
    }
    bool upper = false;
    const int key = HitKey(point, &upper);
    if (key != -1)
        DropOnKey(key, upper, drag, drag.groups);
}

void CMkpLevelKeyEditor::OnRButtonDown(unsigned, QPoint point)
{
    const bool onDefaultDestination =
        model_->faceDestinationArea ? destinationArea_.contains(point) : InStripDestinationBox(point);
    if (onDefaultDestination) {
        defaultDestination_ = -1;
        DefaultDestinationChanged();
        return;
    }
    bool upper = false;
    const int key = HitKey(point, &upper);
    if (key != -1)
        ClearKey(key, upper);
}

std::string CMkpLevelKeyEditor::StripDeviceType() const
{
    return std::string(model_->title);
}
