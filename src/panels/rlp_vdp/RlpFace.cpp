// The screen face of the RLP family: the keys laid out and painted, and the mouse handlers
// that hit-test them and hand the key to the data face.
#include <QPaintDevice>
#include <QPainter>
#include <QWidget>

#include "controller/HostedEditor.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/Labeler.h"
#include "panels/framework/StandardButtons.h"
#include "panels/rlp_vdp/RlpFamily.h"
#include "platform/Prompt.h"

namespace {

// The gap between the strip and the keys, and around the exclude lists.
constexpr int kKeysBelowStrip = 10;
constexpr int kExcludeInset = 20;
constexpr ColorValue kLegendGrey = 128 | 128 << 8 | 128 << 16;

QRect ToQRect(const ButtonRect& rect)
{
    return CLabeler::Rect(rect.left, rect.top, rect.right, rect.bottom);
}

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

// The client rectangle of the view the face is drawn into; the painter's device without one.
QRect ClientRect(QPainter& dc, CEditorHost& view)
{
    if (QWidget* window = view.HostWidget())
        return window->rect();
    const QPaintDevice* device = dc.device();
    return device ? QRect(0, 0, device->width(), device->height()) : QRect();
}

}  // namespace

int CRlpFamilyEditor::LayoutKeys(const QRect& client, int stripBottom)
{
    const int cell = client.width() / kRlpFaceCells;
    const int top = stripBottom + kKeysBelowStrip;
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

int CRlpFamilyEditor::KeyAt(QPoint point) const
{
    const int count = GetButtons().GetButtonCount();
    for (int key = 0; key < count; ++key)
        if (GetButtons().IsButtonInUse(key) && GetButtons().GetButtonRect(key).Contains(point.x(), point.y()))
            return key;
    return -1;
}

void CRlpFamilyEditor::DrawPanel(QPainter& dc, CEditorHost& view)
{
    const QRect client = ClientRect(dc, view);
    const QRect free = LayoutStandardButtons(client);
    // An editor without a screen face (no view) has no strip above its keys.
    int stripBottom = client.y();
    if (CStandardButtons* strip = GetStrip()) {
        strip->SetSourceStatusMode(GetSourceCustomStatus() == 1 ? 0 : 2);
        strip->SetDeviceType(std::string(GetRlpModel().stripCaption));
        stripBottom = free.y() + free.height();
    }
    const int keysBottom = LayoutKeys(client, stripBottom);

    CatalogueNameSplitter splitter(GetController());
    CLabeler labeler({}, &splitter);
    dc.save();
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
        if (role == RlpKeyRole::SourceDirect || role == RlpKeyRole::DestDirect) {
            const int side = role == RlpKeyRole::SourceDirect ? 1 : 2;
            const std::string device = keys.GetDeviceName(key, 1);
            const CSrcDestDeviceList& catalogue = side == 1 ? GetController().Sources : GetController().Destinations;
            labeler.DrawDeviceName(dc, upper, upperLabel, kLegendGrey, fill, 1, 0);
            labeler.DrawDeviceName(dc, lower, catalogue.NameExists(device) ? device : " ", text, fill, 1, side);
        } else if (!thirdLabel.empty()) {
            // The source group above the legend, the destination group below it.
            labeler.DrawThreeLines(dc, rect, lowerLabel, upperLabel, thirdLabel, text, fill);
        } else if (!lowerLabel.empty()) {
            labeler.DrawDeviceName(dc, upper, upperLabel, text, fill, 1, 0);
            labeler.DrawDeviceName(dc, lower, lowerLabel, text, fill, 1, 0);
        } else if (!upperLabel.empty()) {
            labeler.DrawDeviceName(dc, rect, upperLabel, text, fill, 0, 0);
        }
    }
    dc.restore();

    if (GetPanelFile().HasExcludeLists())
        LayoutExcludeLists(client.x() + kExcludeInset, keysBottom + kExcludeInset,
                           client.x() + client.width() - kExcludeInset, client.y() + client.height() - kExcludeInset);
}

void CRlpFamilyEditor::OnLButtonUp(unsigned flags, QPoint point)
{
    CRlpEditor::OnLButtonUp(flags, point);  // a drop on the exclude lists
    CEditorHost* view = GetParentView();
    if (view == nullptr)
        return;
    const DeviceDrag drag = view->GetDeviceDrag();
    const int key = KeyAt(point);
    if (drag.kind == 0 || key == -1)
        return;
    const Outcome outcome = DropOnKey(drag, key);
    if (!outcome.message.empty())
        velk::ShowMessage(outcome.message);
}

void CRlpFamilyEditor::OnRButtonDown(unsigned, QPoint point)
{
    const int key = KeyAt(point);
    if (key == -1)
        return;
    const ButtonRect rect = GetButtons().GetButtonRect(key);
    ClearKeyAssignment(key, point.y() < rect.top + (rect.bottom - rect.top) / 2);
}

void CRlpFamilyEditor::RepaintKey(int key) const
{
    CEditorHost* view = GetParentView();
    QWidget* window = view ? view->HostWidget() : nullptr;
    if (window != nullptr && key >= 0)
        window->update(ToQRect(GetButtons().GetButtonRect(key)));
}
