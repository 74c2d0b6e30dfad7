// The screen face of the RLP family: the keys laid out and painted, and the mouse handlers
// that hit-test them and hand the key to the data face.
#include <algorithm>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include "controller/HostedEditor.h"
#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/FaceClientRect.h"
#include "panels/framework/Labeler.h"
#include "panels/framework/PanelColours.h"
#include "panels/framework/StandardButtons.h"
#include "panels/rlp_vdp/RlpFamilyEditor.h"
#include "platform/Prompt.h"

namespace {

// The gap between the strip and the keys, and around the exclude lists.
constexpr int kKeysBelowStrip = 10;
constexpr int kExcludeInset = 20;
constexpr ColorValue kLegendGrey = 128 | 128 << 8 | 128 << 16;
using panelcolour::kBlack;
// The numbered flag and device kind of names drawn without a look-up in a catalogue.
constexpr int kNumbered = 1;
constexpr int kNoCatalogue = 3;
// Of the three device names of a key, the middle one (the legend) in grey.
constexpr int kGreyLegend = 2;
constexpr ColorValue kWhiteText = 0xFFFFFF;
// The information box of the models with one: 100 x 50 pixels, 10 in from the left of the strip's
// free area and 30 down from its top.
constexpr int kHoverBoxLeft = 10;
constexpr int kHoverBoxTop = 30;
constexpr int kHoverBoxWidth = 100;
constexpr int kHoverBoxHeight = 50;
// The destination key's caption behind its devices.
constexpr const char* kDestCaption = "dest";
// The room a legend keeps beside it in its key, both sides together.
constexpr int kLegendMargin = 4;

// The panel body of the 38-key panels (RlpFaceLayout::Body), in cells of u = a twentieth of the
// face's width: 20 u wide and 4 u high; the block of four rows of seven keys from 13 u; the two
// keys under the display half a cell in; the eight level keys from 2 u, each u + 12 u / 40 after
// the one before.
constexpr int kBodyCells = 20;
constexpr int kBodyRows = 4;
constexpr int kBlockColumns = 7;
constexpr int kBlockKeys = kBodyRows * kBlockColumns;
constexpr int kBlockLeft = 13;
constexpr int kDisplayKeys = 2;
constexpr int kFirstLevelKey = kBlockKeys + kDisplayKeys;
const QColor kBodyColor(220, 220, 220);
const QColor kDisplayColor(128, 128, 128);
const QColor kWindowColor(64, 64, 64);

// The units the body is drawn in, all divisions truncating.
struct BodyUnits {
    explicit BodyUnits(int width)
        : u(width / kBodyCells), h(u / 2), a(u / 4), e(h / 4), g(12 * u / 40)
    {
    }
    int u, h, a, e, g;
};

// Names with a gap take their group's name as their text part, as the controller splits them.
class CatalogueNameSplitter : public CDeviceNameSplitter {
public:
    explicit CatalogueNameSplitter(const CQX7Editor& controller) : controller_(controller) {}

    bool SplitByGroup(int kind, const std::string& name, std::string& textPart, std::string& numberPart) const override
    {
        const CSrcDestDeviceList& catalogue = kind == 1 ? controller_.Sources : controller_.Destinations;
        const CSrcDestDeviceDef* device = catalogue.GetDeviceByName(name);
        if (device == nullptr || device->group == -1)
            return false;
        textPart = name;
        numberPart = name;
        return controller_.SplitDeviceName(device->deviceIndex, textPart, numberPart, 0, kind == 1 ? 1 : 0) == 1;
    }

private:
    const CQX7Editor& controller_;
};

}  // namespace

int CRlpFamilyEditor::LayoutKeys(const QRect& client, int stripBottom)
{
    const int cell = client.width() / kRlpFaceCells;
    const int top = stripBottom + kKeysBelowStrip;
    if (GetRlpModel().layout == RlpFaceLayout::Body) {
        const BodyUnits d(client.width());
        const int x0 = client.x();
        const int count = static_cast<int>(GetRlpModel().keys.size());
        for (int k = 0; k < count; ++k) {
            int left;
            int keyTop;
            if (k < kBlockKeys) {
                left = x0 + kBlockLeft * d.u + (k % kBlockColumns) * d.u;
                keyTop = top + (k / kBlockColumns) * d.u;
            } else if (k < kFirstLevelKey) {
                left = x0 + d.h;
                keyTop = top + (2 + k - kBlockKeys) * d.u;
            } else {
                left = x0 + 2 * d.u + (k - kFirstLevelKey) * (d.u + d.g);
                keyTop = top + 2 * d.u;
            }
            GetButtons().SetButtonRect(k, {left, keyTop, left + d.u, keyTop + d.u});
        }
        return count > 0 ? top + kBodyRows * d.u : top;
    }
    int bottom = top;
    int row = 0;
    int column = 0;
    for (size_t k = 0; k < GetRlpModel().keys.size(); ++k) {
        const RlpKey& key = GetRlpModel().keys[k];
        if (column + key.cells > kRlpFaceCells) {
            ++row;
            column = 0;
        }
        const ButtonRect rect{client.x() + column * cell, top + row * cell, client.x() + (column + key.cells) * cell,
                              top + (row + 1) * cell};
        GetButtons().SetButtonRect(static_cast<int>(k), rect);
        bottom = rect.bottom;
        column += key.cells;
    }
    return bottom;
}

QRect CRlpFamilyEditor::HoverBoxAt(const QRect& free)
{
    return QRect(free.x() + kHoverBoxLeft, free.y() + kHoverBoxTop, kHoverBoxWidth, kHoverBoxHeight);
}

int CRlpFamilyEditor::KeyAt(QPoint point) const
{
    const int count = GetButtons().GetButtonCount();
    for (int key = 0; key < count; ++key)
        if (GetButtons().IsButtonInUse(key) && GetButtons().GetButtonRect(key).Contains(point.x(), point.y()))
            return key;
    return -1;
}

void CRlpFamilyEditor::DrawBody(QPainter& dc, const QRect& client, int top) const
{
    const BodyUnits d(client.width());
    const int x0 = client.x();
    const int y0 = top;
    dc.fillRect(CLabeler::Rect(x0, y0, x0 + kBodyCells * d.u, y0 + kBodyRows * d.u), kBodyColor);
    CLabeler labeler;
    const ColorValue body = static_cast<ColorValue>(kBodyColor.red() | kBodyColor.green() << 8 | kBodyColor.blue() << 16);
    labeler.DrawTextColored(dc, CLabeler::Rect(x0 + 11 * d.u - d.h, y0 + 3 * d.u, x0 + 13 * d.u - d.h, y0 + 4 * d.u),
                            GetModel(), kBlack, body);
    // The display, and its main window.
    dc.setPen(Qt::black);
    dc.setBrush(kDisplayColor);
    dc.drawRoundedRect(CLabeler::Rect(x0 + d.a, y0 + d.a, x0 + 13 * d.u - d.a, y0 + 2 * d.u - d.a), 6, 6);
    dc.fillRect(CLabeler::Rect(x0 + d.a + d.e, y0 + d.a + d.e, x0 + d.a + d.e + 2 * d.u, y0 + d.a + d.e + d.h),
                kWindowColor);
    // A level window over each level key: the odd keys' in the upper band, with a white line down
    // towards the key, the even keys' in the lower band.
    const int count = std::min(static_cast<int>(GetRlpModel().keys.size()), GetButtons().GetButtonCount());
    for (int key = kFirstLevelKey; key < count; ++key) {
        const ButtonRect r = GetButtons().GetButtonRect(key);
        const int cx = (r.left + r.right) / 2;
        const bool odd = key % 2 == 1;
        const int windowTop = odd ? y0 + d.a + d.e : y0 + 2 * d.u - d.a - d.e - d.h;
        dc.fillRect(CLabeler::Rect(cx - d.u, windowTop, cx + d.u, windowTop + d.h), kWindowColor);
        if (odd) {
            dc.save();
            dc.setPen(QPen(Qt::white, 2));
            dc.drawLine(cx, y0 + 2 * d.u - d.a - d.e - d.h / 16, cx, y0 + d.a + d.e + d.h + d.h / 8);
            dc.restore();
        }
    }
}

int CRlpFamilyEditor::LegendCell(const QFontMetrics& metrics) const
{
    const CButtonList& keys = GetButtons();
    const int count = std::min(static_cast<int>(GetRlpModel().keys.size()), keys.GetButtonCount());
    int cell = 0;
    for (int key = 0; key < count; ++key) {
        if (!keys.IsButtonInUse(key))
            continue;
        // A keypad key's other two lines are the groups assigned to it.
        const bool keypad = GetKeyRole(key) == RlpKeyRole::Keypad;
        const int cells = GetRlpModel().layout == RlpFaceLayout::Body ? 1 : GetRlpModel().keys[size_t(key)].cells;
        for (const std::string& label : {keys.GetUpperLabel(key), keypad ? std::string() : keys.GetLowerLabel(key)}) {
            const int width = metrics.horizontalAdvance(QString::fromStdString(label).trimmed()) + kLegendMargin;
            cell = std::max(cell, (width + cells - 1) / std::max(cells, 1));
        }
    }
    return cell;
}

void CRlpFamilyEditor::DrawPanel(QPainter& dc, CEditorHost& view)
{
    // The face from the view's scrolled origin: the strip across the view, and never narrower
    // than it and the information box need; the keys in cells of a twentieth of the face's
    // width, or wider where their legends would not show whole (the view then scrolls sideways
    // to the last ones).
    const QRect shown = FaceClientRect(dc, view);
    const QRect client = shown.translated(-view.ScrollPosition());
    const QFontMetrics metrics(CConfNameFormatter::UseSmallIcons() ? QFont("Arial", 8) : dc.font());
    std::vector<QRect> besideStrip;
    if (const CStandardButtons* strip = GetStrip(); strip != nullptr && GetRlpModel().hoverBox)
        besideStrip.push_back(HoverBoxAt(strip->Plan(QRect(QPoint(), client.size())).free));
    const QRect stripFace = WidenForStrip(client, besideStrip);
    QRect faceRect = client;
    faceRect.setWidth(std::max(stripFace.width(), kRlpFaceCells * LegendCell(metrics)));
    const QRect free = LayoutStandardButtons(stripFace);
    // An editor without a screen face (no view) has no strip above its keys.
    int stripBottom = client.y();
    if (CStandardButtons* strip = GetStrip()) {
        strip->SetSourceStatusMode(GetSourceCustomStatus() == 1 ? 0 : 2);
        stripBottom = free.y() + free.height();
    }
    // A default destination the catalogue no longer holds is dropped at every drawing.
    if (HasPlainDefaultDestination())
        SetDefaultDestination(GetDefaultDestination());
    ShowDefaultDestination();
    const int keysBottom = LayoutKeys(faceRect, stripBottom);
    // A scroll bar's arrow moves the face by one key cell.
    const int cell = std::max(1, faceRect.width() / kRlpFaceCells);
    view.SetScrollSizes(QSize(faceRect.width(), std::max(client.height(), keysBottom + kExcludeInset - client.y())),
                        QSize(cell, cell));
    if (GetRlpModel().hoverBox)
        hoverBoxRect_ = HoverBoxAt(free);

    CatalogueNameSplitter splitter(GetController());
    CLabeler labeler({}, &splitter);
    dc.save();
    if (HasFace() && GetRlpModel().layout == RlpFaceLayout::Body)
        DrawBody(dc, faceRect, stripBottom + kKeysBelowStrip);
    const bool deviceNames = GetRlpModel().keyText == RlpKeyText::DeviceNames;
    const bool halves = GetRlpModel().keyText == RlpKeyText::Halves;
    const int wholeNumbered = GetRlpModel().wholeLegendNumbered;
    const CButtonList& keys = GetButtons();
    const int count = keys.GetButtonCount();
    for (int key = 0; key < count; ++key) {
        if (!keys.IsButtonInUse(key))
            continue;
        const ButtonRect& r = keys.GetButtonRect(key);
        const QRect rect = ToQRect(r);
        const ColorValue fill = keys.GetUpperColor(key);
        const ColorValue text = keys.GetTextColor(key);
        dc.setPen(Qt::black);
        dc.setBrush(ToQColor(fill));
        dc.drawRoundedRect(rect, 1, 1);
        const QRect upper = CLabeler::Rect(r.left, r.top, r.right, r.top + (r.bottom - r.top) / 2);
        const QRect lower = CLabeler::Rect(r.left, r.top + (r.bottom - r.top) / 2, r.right, r.bottom);
        const RlpKeyRole role = GetKeyRole(key);
        const std::string upperLabel = keys.GetLabel(key, 1);
        const std::string lowerLabel = keys.GetLabel(key, 2);
        const std::string thirdLabel = keys.GetLabel(key, 3);
        const int side = role == RlpKeyRole::SourceDirect ? 1 : 2;
        const CSrcDestDeviceList& catalogue = side == 1 ? GetController().Sources : GetController().Destinations;
        // A device the catalogue no longer holds shows as a blank.
        const auto shown = [&catalogue](const std::string& device) {
            return catalogue.NameExists(device) ? device : std::string(" ");
        };
        const bool direct = role == RlpKeyRole::SourceDirect || role == RlpKeyRole::DestDirect;
        if (halves) {
            // The destination key's caption behind its devices (its labels are blank).
            if (role == RlpKeyRole::DestHalves)
                labeler.DrawTextColored(dc, rect, kDestCaption, kLegendGrey, fill);
            const auto [top, bottom] = HalfTexts(key);
            const int kind = std::max(keys.GetDeviceKind(key), 0);
            labeler.DrawDeviceName(dc, upper, top, text, fill, kNumbered, kind);
            labeler.DrawDeviceName(dc, lower, bottom, text, fill, kNumbered, kind);
        } else if (role == RlpKeyRole::DestHalves) {
            // The upper device above the legend, the lower device below it.
            labeler.DrawThreeDeviceNames(dc, rect, shown(keys.GetDeviceName(key, 1)), upperLabel,
                                         shown(keys.GetDeviceName(key, 2)), text, fill, kLegendGrey, kGreyLegend);
        } else if (direct && deviceNames) {
            labeler.DrawDeviceName(dc, rect, shown(keys.GetDeviceName(key, 1)), text, fill, kNumbered, 0);
        } else if (direct) {
            labeler.DrawDeviceName(dc, upper, upperLabel, kLegendGrey, fill, 1, 0);
            labeler.DrawDeviceName(dc, lower, shown(keys.GetDeviceName(key, 1)), text, fill, 1, side);
        } else if (!thirdLabel.empty() && deviceNames) {
            labeler.DrawThreeDeviceNames(dc, rect, lowerLabel, upperLabel, thirdLabel, text, fill, kLegendGrey,
                                         role == RlpKeyRole::Keypad ? kGreyLegend : 0);
        } else if (!thirdLabel.empty()) {
            // The source group above the legend, the destination group below it.
            labeler.DrawThreeLines(dc, rect, lowerLabel, upperLabel, thirdLabel, text, fill);
        } else if (!lowerLabel.empty()) {
            labeler.DrawDeviceName(dc, upper, upperLabel, text, fill, 1, deviceNames ? kNoCatalogue : 0);
            labeler.DrawDeviceName(dc, lower, lowerLabel, text, fill, 1, deviceNames ? kNoCatalogue : 0);
        } else if (!upperLabel.empty()) {
            labeler.DrawDeviceName(dc, rect, upperLabel, text, fill, wholeNumbered, deviceNames ? kNoCatalogue : 0);
        }
    }
    if (GetRlpModel().hoverBox)
        DrawHoverBox(dc);
    dc.restore();

    if (GetPanelFile().HasExcludeLists())
        LayoutExcludeLists(client.x() + kExcludeInset, keysBottom + kExcludeInset,
                           client.x() + client.width() - kExcludeInset, client.y() + client.height() - kExcludeInset);
}

void CRlpFamilyEditor::DrawHoverBox(QPainter& dc) const
{
    const auto [upper, lower] = HoverBoxTexts();
    // The whole box every time, so no text of the key hovered before stays; framed, as it stands
    // on the view's grey.
    dc.fillRect(hoverBoxRect_, ToQColor(kLegendGrey));
    dc.save();
    dc.setPen(Qt::black);
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(hoverBoxRect_.adjusted(0, 0, -1, -1));
    dc.restore();
    CLabeler labeler;
    labeler.DrawSplitLabels(dc, hoverBoxRect_, upper, lower, kWhiteText, kWhiteText, kLegendGrey, kLegendGrey);
}

std::pair<std::string, std::string> CRlpFamilyEditor::HalfTexts(int key) const
{
    // The texts follow the upper half: its device and the lower one while it holds one, else the
    // labels, even when the lower half holds a device (the file still carries it); a half
    // without a name shows a blank.
    const bool devices = HasHalves(key) && Panel().HalfHolds(key, rlpkeys::kUpperDevice);
    std::string upper = devices ? GetHalfDevice(key, false) : GetButtons().GetUpperLabel(key);
    std::string lower = devices ? GetHalfDevice(key, true) : GetButtons().GetLowerLabel(key);
    if (devices && upper.empty())
        upper.assign(1, ' ');
    if (devices && lower.empty())
        lower.assign(1, ' ');
    return {std::move(upper), std::move(lower)};
}

std::pair<std::string, std::string> CRlpFamilyEditor::HoverBoxTexts() const
{
    if (hoverKey_ == -1 || !GetButtons().IsButtonInUse(hoverKey_))
        return {std::string(1, ' '), std::string(1, ' ')};
    return HalfTexts(hoverKey_);
}

void CRlpFamilyEditor::OnMouseMove(unsigned, QPoint point)
{
    if (!GetRlpModel().hoverBox)
        return;
    CEditorHost* view = GetParentView();
    QWidget* window = view ? view->HostWidget() : nullptr;
    if (window != nullptr && !window->rect().contains(point)) {
        if (!pointerOutside_)
            RepaintHoverBox();
        pointerOutside_ = true;
        return;
    }
    pointerOutside_ = false;
    if (hoverKeyRect_.contains(point))
        return;
    const int key = KeyAt(point);
    if (key != -1) {
        hoverKey_ = key;
        hoverKeyRect_ = ToQRect(GetButtons().GetButtonRect(key));
        RepaintHoverBox();
    } else if (hoverKey_ != -1) {
        hoverKey_ = -1;
        hoverKeyRect_ = {};
        RepaintHoverBox();
    }
}

void CRlpFamilyEditor::EvaluateHover(QPoint point)
{
    if (!GetRlpModel().hoverBox)
        return;
    hoverKeyRect_ = {};
    OnMouseMove(0, point);
    // The key under the pointer may have changed its devices.
    RepaintHoverBox();
}

void CRlpFamilyEditor::RepaintHoverBox() const
{
    CEditorHost* view = GetParentView();
    QWidget* window = view ? view->HostWidget() : nullptr;
    if (window != nullptr && !hoverBoxRect_.isEmpty())
        window->update(hoverBoxRect_);
}

void CRlpFamilyEditor::OnLButtonUp(unsigned flags, QPoint point)
{
    CRlpEditor::OnLButtonUp(flags, point);  // a drop on the exclude lists
    CEditorHost* view = GetParentView();
    if (view == nullptr)
        return;
    const DeviceDrag drag = view->GetDeviceDrag();
    if (drag.kind == DeviceDrag::Kind::None) {
        // A click assigns nothing; the box names the key under it again.
        if (KeyAt(point) != -1)
            EvaluateHover(point);
        return;
    }
    Outcome outcome;
    const CStandardButtons* strip = GetStrip();
    if (GetRlpModel().defaultDestination && strip != nullptr && strip->HitDestinationBox(point)) {
        outcome = DropOnDefaultDestination(drag);
        RefreshFace();
    } else if (const int key = KeyAt(point); key != -1) {
        const ButtonRect rect = GetButtons().GetButtonRect(key);
        // The middle line belongs to the lower half.
        outcome = DropOnKey(drag, key, point.y() >= rect.top + (rect.bottom - rect.top) / 2);
    }
    EvaluateHover(point);
    if (!outcome.message.empty())
        velk::ShowMessage(outcome.message);
}

void CRlpFamilyEditor::OnRButtonDown(unsigned, QPoint point)
{
    EvaluateHover(point);
    const int key = KeyAt(point);
    if (key == -1) {
        // On the face beside the keys, the strip's box: the default destination goes.
        const CStandardButtons* strip = GetStrip();
        if (HasPlainDefaultDestination() && strip != nullptr && strip->HitDestinationBox(point))
            SetDefaultDestination("");
        return;
    }
    const ButtonRect rect = GetButtons().GetButtonRect(key);
    ClearKeyAssignment(key, point.y() < rect.top + (rect.bottom - rect.top) / 2);
}

void CRlpFamilyEditor::RepaintKey(int key) const
{
    CEditorHost* view = GetParentView();
    QWidget* window = view ? view->HostWidget() : nullptr;
    if (window != nullptr && key >= 0)
        window->update(ToQRect(GetButtons().GetButtonRect(key & kKeyMask)));
}

void CRlpFamilyEditor::ShowDefaultDestination()
{
    CStandardButtons* strip = GetStrip();
    if (strip != nullptr && GetRlpModel().defaultDestination)
        strip->SetDefaultDestination(DefaultDestinationBoxText(), 0);
}

void CRlpFamilyEditor::ShowClearedDefaultDestination()
{
    // The box names "Unassigned" until the face is drawn again.
    if (CStandardButtons* strip = GetStrip())
        strip->SetDefaultDestination(kUnassigned, 0);
}

void CRlpFamilyEditor::RefreshFace() const
{
    if (CEditorHost* view = GetParentView())
        view->RefreshView();
}

std::string CRlpFamilyEditor::StripDeviceType() const
{
    return std::string(GetRlpModel().stripCaption);
}
