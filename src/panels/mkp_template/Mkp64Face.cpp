// The 64-, 128- and 192-key panels' screen face: the strip, the locator picture and the
// information strip in the free area, the key modules under it 16, 24 or 32 keys wide (the view
// scrolls down to the rows below its edge), the module ticks, and the mouse.
#include <algorithm>
#include <optional>
#include <vector>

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
#include "panels/mkp_template/Mkp64Editor.h"
#include "panels/mkp_template/MkpKeyFace.h"
#include "panels/mkp_common/MkpNameSplitter.h"
#include "platform/Format.h"

namespace {

constexpr ColorRef kModulesCaptionText = 0x000000;
constexpr ColorRef kModulesValueText = 0xFFFFFF;
constexpr ColorRef kModulesInfoBack = 0x808080;
// The information strip: its place in the free area and its four boxes' edges.
constexpr int kInfoLeft = 210;
constexpr int kInfoTop = 68;
constexpr int kInfoHeight = 60;
constexpr int kInfoEdges[] = {0, 60, 150, 240, 330};
// The locator picture's place in the free area and its repaint area.
constexpr int kLocatorLeft = 10;
constexpr int kLocatorWidth = 190;
constexpr int kLocatorHeight = 100;
constexpr int kPictureWidth = 192;
// The locator pictures' colours: the panel's frame, a module, the marked module, a key.
const QColor kPictureBack(64, 64, 64);
const QColor kPictureModule(160, 160, 160);
const QColor kPictureMarked(230, 40, 40);
const QColor kPictureKey(225, 225, 225);
// The room left under the last key row when the view scrolls to it.
constexpr int kFaceMargin = 10;

// Where the information strip stands in the strip's free area.
QRect InfoAreaAt(const QRect& area)
{
    return QRect(area.x() + kInfoLeft, area.y() + kInfoTop, kInfoEdges[4], kInfoHeight);
}

// Where the locator picture stands in the strip's free area, at the largest it is drawn.
QRect LocatorPictureAt(const QRect& area)
{
    return QRect(area.x() + kLocatorLeft, area.y(), kPictureWidth, kLocatorHeight);
}

}  // namespace

// --- the information strip and the locator picture -----------------------------------------

CMkp64Editor::InfoStrip CMkp64Editor::GetInfoStrip() const
{
    InfoStrip strip;
    strip.captions.fill(" ");
    strip.values.fill(" ");
    if (!hover_.GetInUse() || hoverIndex_ < 0)
        return strip;
    // The key as it is shown: the template's entry where it inherits from a template in use.
    const CButtonDef* shown = IsTemplateInUse() && GetButtons().IsInherited(hoverIndex_)
                                  ? template_->GetButtons().GetButton(hoverIndex_)
                                  : &hover_;
    const int group = shown->GetFunctionGroup();
    const int function = shown->GetFunctionNumber();
    const CFunctionFileMgr& catalogue = catalogue_;
    strip.captions[0] = "Button";
    strip.values[0] = velk::Format("%d", mkp64::KeyPosition(hoverIndex_));
    strip.values[1] = catalogue.FunctionList.GetLabel(function, group);
    strip.captions[1] = strip.values[1].empty() ? "" : "Function";
    strip.values[2] = catalogue.GroupList.GetGroupName(group);
    strip.captions[2] = strip.values[2].empty() ? "" : "Func Group";
    strip.captions[3] = strip.values[3] = "";
    if (group == kSourceKey || group == kDestinationKey) {
        const CSrcDestDeviceList& devices = group == kSourceKey ? Catalogues().Sources : Catalogues().Destinations;
        strip.captions[3] = "Device name";
        strip.values[3] = devices.GetName8(shown->GetUpperDevice());
    }
    for (size_t box = 0; box < strip.values.size(); ++box)
        if (!strip.captions[box].empty() && strip.captions[box] != " " && strip.values[box].empty())
            strip.values[box] = "Unassigned";
    return strip;
}

int CMkp64Editor::GetLocatorPicture() const
{
    const int entry = GetHoverEntry();
    return entry < 0 ? model_->modules.overview : model_->modules.firstMarked + mkp64::ModuleOf(entry);
}

// The panel in miniature, as it stands: its blocks of four modules side by side, one block a
// row, each module's two rows of eight keys; the marked module in red.
QImage CMkp64Editor::DrawLocatorPicture(int markedModule) const
{
    const int blocks = GetModuleRows() / 4;
    const int height = 6 + 30 * blocks;
    QImage picture(kPictureWidth, height, QImage::Format_RGB32);
    picture.fill(kPictureBack);
    QPainter dc(&picture);
    constexpr int kModuleWidth = 46;
    constexpr int kModuleHeight = 26;
    for (int m = 0; m < GetModuleRows(); ++m) {
        const int left = 3 + (m % 4) * (kModuleWidth + 1) + (m % 4 >= 2 ? 1 : 0);
        const int top = 3 + (m / 4) * 30;
        dc.fillRect(QRect(left, top, kModuleWidth, kModuleHeight), m == markedModule ? kPictureMarked : kPictureModule);
        for (int key = 0; key < 16; ++key) {
            const int x = left + 3 + (key % 8) * 5;
            const int y = top + 4 + (key / 8) * 10;
            dc.fillRect(QRect(x, y, 4, 8), kPictureKey);
        }
    }
    return picture;
}

void CMkp64Editor::DrawInfoStrip(QPainter& dc, CLabeler& labeler) const
{
    const InfoStrip strip = GetInfoStrip();
    for (size_t box = 0; box + 1 < std::size(kInfoEdges); ++box) {
        const QRect rect(infoArea_.x() + kInfoEdges[box], infoArea_.y(), kInfoEdges[box + 1] - kInfoEdges[box], kInfoHeight);
        dc.fillRect(rect, ToQColor(kModulesInfoBack));
        dc.setPen(Qt::black);
        dc.drawRect(rect.adjusted(0, 0, -1, -1));
        labeler.DrawSplitLabels(dc, rect, strip.captions[box], strip.values[box], kModulesCaptionText, kModulesValueText, kModulesInfoBack,
                                kModulesInfoBack);
    }
}

// --- drawing -------------------------------------------------------------------------------

// A paint reads the function catalogue as the last load left it, and never a file itself.
void CMkp64Editor::DrawPanel(QPainter& dc, CEditorHost& view)
{
    // The face from the view's scrolled origin: the keys as wide as the view's width allows,
    // their rows as far down as they go (the view scrolls to them); the strip across the view,
    // and never narrower than it and the locator picture and the information strip beside it
    // need (a narrower view scrolls sideways to it).
    const QRect client = FaceClientRect(dc, view).translated(-view.ScrollPosition());
    std::vector<QRect> besideStrip;
    if (const CStandardButtons* strip = GetStrip()) {
        const QRect measured = strip->Plan(QRect(QPoint(), client.size())).free;
        besideStrip = {LocatorPictureAt(measured), InfoAreaAt(measured)};
    }
    const QRect stripFace = WidenForStrip(client, besideStrip);
    const QRect area = LayoutStandardButtons(stripFace);
    faceArea_ = area;
    ShowDefaultDestination();

    const int width = client.width();
    const int u = std::min(width / 16, mkp64::kMaxKeyUnit);
    defaultBox_ = QRect(client.x() + (2 * u) / 3 + 4 * u + u / 2, area.y() + 10, 3 * u, (3 * u) / 2);
    infoArea_ = InfoAreaAt(area);
    locatorArea_ = QRect(area.x() + kLocatorLeft, area.y(), kLocatorWidth, kLocatorHeight);

    CControllerNameSplitter splitter(Catalogues());
    CLabeler labeler({}, &splitter);
    DrawInfoStrip(dc, labeler);
    const int marked = GetHoverEntry() < 0 ? -1 : mkp64::ModuleOf(GetHoverEntry());
    dc.drawImage(locatorArea_.topLeft(), DrawLocatorPicture(marked));

    // The keys: the model's shown entries placed, the others never hit.
    CButtonList& keys = GetButtons();
    const int areaBottom = area.y() + area.height();
    const std::vector<QRect> places =
        mkp64::PlaceKeys(client.x(), width, areaBottom, infoArea_.y() + infoArea_.height(), GetModuleRows());
    keysAcross_ = 32 * u < width ? 32 : 24 * u < width ? 24 : 16;
    keyArea_ = QRect();
    for (int e = 0; e < mkp64::kEntries; ++e) {
        const QRect place = static_cast<size_t>(e) < places.size() ? places[static_cast<size_t>(e)] : QRect();
        keys.SetButtonRect(e, place.isNull() ? ButtonRect{}
                                             : ButtonRect{place.x(), place.y(), place.x() + place.width(),
                                                          place.y() + place.height()});
        keyArea_ = keyArea_.united(place);
    }
    const int faceBottom = std::max(keyArea_.y() + keyArea_.height(), areaBottom) + kFaceMargin;
    view.SetScrollSizes(QSize(stripFace.width(), std::max(client.height(), faceBottom - client.y())), QSize(u, u));
    DrawModuleTicks(dc);
    for (int e = 0; e < static_cast<int>(places.size()); ++e)
        DrawKey(dc, labeler, e);
}

// A white tick above each boundary between two modules side by side, over the top row of each
// row pair.
void CMkp64Editor::DrawModuleTicks(QPainter& dc) const
{
    std::vector<int> offsets = {7};
    if (keysAcross_ == 16)
        offsets.push_back(39);
    else if (keysAcross_ == 24)
        offsets.push_back(15);
    else
        offsets.insert(offsets.end(), {15, 39});
    QPen pen(Qt::white);
    pen.setWidth(3);
    dc.setPen(pen);
    for (int block = 0; 64 * block + 63 < GetShownEntries(); ++block) {
        for (const int offset : offsets) {
            const QRect key = ToQRect(GetButtons().GetButtonRect(64 * block + offset));
            const int right = key.x() + key.width();
            dc.drawLine(right, key.y() - 2, right, key.y() - 6);
        }
    }
}

// The key as its entry in effect shows it; source and destination keys in their fixed fills,
// the others in the catalogue's colours of their function; crossed out while it inherits from
// a template in use.
void CMkp64Editor::DrawKey(QPainter& dc, CLabeler& labeler, int entry)
{
    const QRect rect = ToQRect(GetButtons().GetButtonRect(entry));
    const CButtonDef* shown = EffectiveEntry(entry);
    if (shown == nullptr || rect.isEmpty())
        return;
    const int group = shown->GetFunctionGroup();
    const bool pair = group == kDestinationPairKey || group == kSourcePairKey;
    const int function = pair ? 0 : shown->GetFunctionNumber();
    const CFunctionFileMgr& catalogue = catalogue_;
    const ColorRef fill = group == kDestinationKey ? kDestinationFill
                          : group == kSourceKey    ? kSourceFill
                                                   : catalogue.FunctionList.GetButtonColor(function, group);
    const ColorRef text = catalogue.FunctionList.GetTextColor(function, group);
    mkpkeypaint::FillKey(dc, rect, fill);

    if (group == kSourceKey || group == kDestinationKey) {
        const CSrcDestDeviceList& devices = group == kSourceKey ? Catalogues().Sources : Catalogues().Destinations;
        if (const CSrcDestDeviceDef* device = devices.GetDevice(shown->GetUpperDevice())) {
            std::string upper = device->name8;
            std::string lower = device->name8;
            if (upper.find('|') != std::string::npos) {
                CConfNameFormatter::SplitAtBar(upper, lower);
            } else {
                Catalogues().GetGroupPrefix(device->group, upper, 0);
                Catalogues().GetNameExtension(device->group, lower, 0);
            }
            labeler.DrawButtonText(dc, rect, upper, lower, text, fill);
        }
    } else {
        // The pair keys' device names are black, whatever the function's text colour.
        mkpface::DrawFunctionKey(dc, labeler, rect, *shown, catalogue, Catalogues(), text, fill, 0x000000);
    }
    if (IsTemplateInUse()) {
        dc.setPen(Qt::black);
        DrawButtonCross(dc, entry, rect.adjusted(0, 0, -1, -1));
    }
}

// --- mouse ---------------------------------------------------------------------------------

void CMkp64Editor::OnLButtonUp(unsigned, QPoint point)
{
    const std::optional<DeviceDrag> released = ReleasedDrag();
    if (!released)
        return;
    const DeviceDrag& drag = *released;
    if (InStripDestinationBox(point)) {
        if (!drag.names.empty())
            DropOnDefaultDestination(drag.names.front());
        else
            RepaintArea(defaultBox_);
        return;
    }
    bool upper = false;
    const int entry = HitKey(point, &upper);
    if (entry == -1)
        return;
    DropOnKey(entry, upper, drag, drag.groups);
}

void CMkp64Editor::OnRButtonDown(unsigned, QPoint point)
{
    if (defaultBox_.contains(point)) {
        if (!(IsTemplateInUse() && defaultDestination_.GetInherited())) {
            defaultDestination_.SetUpperDevice(-1);
            ShowDefaultDestination();
            RepaintArea(defaultBox_);
        }
        return;
    }
    bool upper = false;
    const int entry = HitKey(point, &upper);
    if (entry == -1)
        return;
    RepaintArea(defaultBox_);
    ClearKey(entry, upper);
}

void CMkp64Editor::OnLButtonDblClk(unsigned, QPoint point)
{
    ToggleKeyInherit(GetTemplateName().empty() ? -1 : HitKey(point));
}

void CMkp64Editor::OnMouseMove(unsigned, QPoint point)
{
    CEditorHost* view = GetParentView();
    const QWidget* window = view ? view->HostWidget() : nullptr;
    if (window != nullptr && !window->rect().contains(point)) {
        if (!outside_)
            RepaintArea(infoArea_);
        outside_ = true;
        return;
    }
    outside_ = false;
    if (hoverRect_.contains(point))
        return;
    const int entry = HitKey(point);
    if (entry != -1) {
        hoverIndex_ = entry;
        GetButtons().CopyButtonTo(entry, hover_);
        hover_.SetInUse(1);
        hoverRect_ = ToQRect(GetButtons().GetButtonRect(entry));
        RepaintArea(infoArea_);
        RepaintArea(locatorArea_);
        return;
    }
    if (hover_.GetInUse()) {
        hover_.SetInUse(0);
        hoverRect_ = QRect();
        RepaintArea(infoArea_);
        RepaintArea(locatorArea_);
    }
}

// The hover record is a copy of the entry: after a change it takes the entry again.
void CMkp64Editor::RefreshHover()
{
    if (!hover_.GetInUse() || hoverIndex_ < 0)
        return;
    GetButtons().CopyButtonTo(hoverIndex_, hover_);
    hover_.SetInUse(1);
    RepaintArea(infoArea_);
}
