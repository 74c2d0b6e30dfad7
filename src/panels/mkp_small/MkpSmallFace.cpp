// The screen face of the small MKP panels: the face drawn with a painter from the panel's data,
// and the view's mouse messages turned into the rules of assignment.
#include <algorithm>
#include <cctype>

#include <QPainter>
#include <QWidget>

#include "controller/HostedEditor.h"
#include "model/ConfNameFormatter.h"
#include "panels/framework/DrawingErrors.h"
#include "panels/framework/Labeler.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_small/MkpSmallEditor.h"
#include "panels/mkp_small/MkpSmallFormat.h"

using namespace mkpfile;

namespace {

// Clear space around the exclude lists. DrawPanel counts it twice in the least width and takes it
// off again when it insets the lists, so the two uses have to stay equal.
constexpr int kExcludeMargin = 20;

ButtonRect ToButtonRect(const QRect& rect)
{
    // The right and bottom edges lie one past the last pixel, unlike QRect::right() and bottom():
    // a QRect of 10, 20, 30, 40 becomes 10, 20, 40, 60.
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

QRect UpperHalf(const QRect& rect)
{
    return QRect(rect.x(), rect.y(), rect.width(), rect.height() / 2);
}

QRect LowerHalf(const QRect& rect)
{
    // The odd pixel goes to the lower half, so the halves meet without a gap: a height of 25 gives
    // 12 above and 13 below.
    const int half = rect.height() / 2;
    return QRect(rect.x(), rect.y() + half, rect.width(), rect.height() - half);
}

// Device names with a gap take their 8-character group's name as their text part.
class CCatalogueSplitter : public CDeviceNameSplitter {
public:
    // Keeps a reference, so the controller must outlive the splitter; DrawPanel makes one on the
    // stack for a single painting.
    explicit CCatalogueSplitter(const CQX7Editor& controller) : controller_(controller) {}

    bool SplitByGroup(int kind, const std::string& name, std::string& textPart, std::string& numberPart) const override
    {
        // Kind 1 means sources and any other value destinations; DrawEntry passes its kinds by the
        // same rule.
        const CSrcDestDeviceList& catalogue = kind == 1 ? controller_.Sources : controller_.Destinations;
        const CSrcDestDeviceDef* device = catalogue.GetDeviceByName(name);
        ::GroupName group;
        if (device == nullptr || !controller_.GetGroupByIndex(device->group, group, 0) || group.name.empty())
            return false;
        // The outputs are set from here on, so a false return leaves both strings as the caller
        // gave them.
        textPart = group.name;
        numberPart = name;
        controller_.GetNameExtension(device->group, numberPart, 0);
        return true;
    }

private:
    const CQX7Editor& controller_;
};

}  // namespace

void CMkpSmallEditor::DrawPanel(QPainter& dc, CEditorHost& view)
{
    // Leaving here keeps the key rectangles, the default destination spot and the scroll sizes of
    // the previous painting.
    if (!panelface::CanDrawFace(GetParentView(), dc))
        return;
    const QRect shown = view.HostWidget() != nullptr ? view.HostWidget()->rect() : dc.viewport();
    // The face from the view's scrolled origin, drawn to the view's size but never narrower than
    // the strip and the exclude lists need: a narrower view scrolls sideways over it, a key a
    // click of an arrow.
    QRect client = WidenForStrip(shown.translated(-view.ScrollPosition()));
    client.setWidth(std::max(client.width(), kExcludeMargin + ExcludeListsWidth() + kExcludeMargin));
    // The strip shows the custom-status flags from the editor's state already.
    const QRect free = LayoutStandardButtons(client);
    ShowDefaultDestination();

    // The running bottom edge: it starts below the rectangle the strip layout returned, grows with
    // the keys drawn, and ends as the top of the exclude lists' area.
    int lowest = free.y() + free.height();
    // At least 1, so a panel without a face still gives the view a usable scroll step.
    int step = 1;
    // The face may reach a little beyond the width it was laid out in: the view scrolls to it.
    int right = client.x() + client.width();
    if (HasFace()) {
        const MkpFaceLayout face = model_.layoutFace(client, lowest);
        step = std::max(step, face.unit);
        right = std::max(right, face.body.x() + face.body.width());
        // Kept for OnRButtonDown, which tests its clicks against the face as last drawn.
        defaultDestinationSpot_ = face.defaultDestinationSpot;
        dc.save();
        dc.fillRect(face.body, Qt::black);
        dc.setPen(Qt::black);
        // The labeler is given this object's address, so the splitter is declared first and lives
        // longer.
        const CCatalogueSplitter splitter(GetController());
        CLabeler labeler({}, &splitter);
        DrawDecorations(dc, labeler, face);
        CButtonList& buttons = GetButtons();
        for (int entry = 0, count = buttons.GetButtonCount(); entry < count; ++entry) {
            // The layout may hold fewer rectangles than there are buttons; an entry past its end
            // gets an empty one.
            const QRect rect = entry < static_cast<int>(face.entries.size()) ? face.entries[entry] : QRect();
            // Stored before the test for empty, so that an entry without a place loses the
            // rectangle of an earlier layout.
            buttons.SetButtonRect(entry, ToButtonRect(rect));
            if (rect.isEmpty())
                continue;
            DrawEntry(dc, labeler, entry, rect);
            lowest = std::max(lowest, rect.y() + rect.height());
            right = std::max(right, rect.x() + rect.width());
        }
        dc.restore();
    }
    // Measuring from client.x() takes the scroll offset out again: with client.x() at -40 and
    // right at 860 the width is 900. The height is the view's own, which leaves nothing to scroll
    // vertically.
    view.SetScrollSizes(QSize(right - client.x(), shown.height()), QSize(step, step));
    QRect lists = client;
    // Moves the top edge alone and keeps the bottom, so a taller face leaves the lists less
    // height.
    lists.setTop(lowest);
    lists.adjust(kExcludeMargin, kExcludeMargin, -kExcludeMargin, -kExcludeMargin);
    LayoutExcludeLists(lists.left(), lists.top(), lists.x() + lists.width(), lists.y() + lists.height());
}

void CMkpSmallEditor::DrawDecorations(QPainter& dc, CLabeler& labeler, const MkpFaceLayout& face) const
{
    if (!face.display.isEmpty()) {
        dc.setBrush(QColor(255, 255, 200));
        dc.drawRoundedRect(face.display, 2, 2);
    }
    // White serves both the lamp outlines and the lines between them, which would not show in
    // black on the black body.
    dc.setPen(Qt::white);
    dc.setBrush(QColor(200, 255, 200));
    for (const QRect& lamp : face.lamps)
        dc.drawRoundedRect(lamp, 2, 2);
    for (const QLine& line : face.lampLines)
        dc.drawLine(line);
    // Back to black for the keys: DrawEntry sets a brush but no pen and outlines with whatever pen
    // it finds.
    dc.setPen(Qt::black);
    if (!face.nameSpot.isEmpty())
        labeler.DrawTextColored(dc, face.nameSpot, model_.faceName, kColorWhite, kColorBlack);
}

void CMkpSmallEditor::DrawEntry(QPainter& dc, CLabeler& labeler, int entry, const QRect& rect) const
{
    const CButtonList& buttons = GetButtons();
    const CFunctionList& functions = functions_.FunctionList;
    const int group = buttons.GetFunctionGroup(entry);
    const int function = buttons.GetFunctionNumber(entry);
    if (IsCaption(entry)) {
        // A caption cell keeps its look whatever function a drop gave it.
        const ColorRef fill = model_.blackCaptions ? kColorBlack : buttons.GetUpperColor(entry);
        dc.setBrush(ToQColor(fill));
        dc.drawRoundedRect(rect, 2, 2);
        labeler.DrawDeviceName(dc, UpperHalf(rect), buttons.GetUpperLabel(entry), buttons.GetTextColor(entry), fill, 0, 0);
        return;
    }
    // The device keys' colours are those of their group's first function.
    const bool deviceGroup = group == kSourceKey || group == kDestinationKey || group == kSourcePairKey ||
                             group == kDestinationPairKey;
    // A source key with function 3, for example, is coloured as function 0 of kSourceKey, while a
    // unit key with function 3 keeps the colours of function 3.
    const int colourFunction = deviceGroup ? 0 : function;
    const ColorRef fill = functions.GetButtonColor(colourFunction, group);
    const ColorRef text = functions.GetTextColor(colourFunction, group);
    dc.setBrush(ToQColor(fill));
    dc.drawRoundedRect(rect, 2, 2);

    switch (group) {
    case kSourceKey:
    case kDestinationKey: {
        const CSrcDestDeviceDef* device = Catalogue(group == kSourceKey ? kSources : kDestinations)
                                              .GetDevice(buttons.GetUpperDevice(entry));
        // The key is already filled and outlined by now, so one without a device stays blank in
        // its group's colours.
        if (device == nullptr)
            return;
        std::string first = device->name8;
        std::string second;
        if (first.find('|') != std::string::npos) {
            CConfNameFormatter::SplitAtBar(first, second);
        } else {
            // The whole name is copied before GetGroupPrefix is given first to work on; taken
            // afterwards, the copy would no longer be the full name the extension comes from.
            second = first;
            GetController().GetGroupPrefix(device->group, first, 0);
            GetController().GetNameExtension(device->group, second, 0);
        }
        labeler.DrawButtonText(dc, rect, first, second, text, fill);
        return;
    }
    case kUnitKey:
        labeler.DrawThreeLines(dc, rect, buttons.GetUpperLabel(entry), functions.GetLabel(function, kUnitKey),
                               buttons.GetLowerLabel(entry), text, fill);
        return;
    case kSourcePairKey:
    case kDestinationPairKey: {
        const Side side = group == kSourcePairKey ? kSources : kDestinations;
        // The group's label goes over the whole key first, so the two device names are drawn on
        // top of it and not under it.
        labeler.DrawTextColored(dc, rect, functions.GetLabel(0, group), text, fill);
        const int kind = side == kSources ? 1 : 0;
        labeler.DrawDeviceName(dc, UpperHalf(rect), Catalogue(side).GetName8(buttons.GetUpperDevice(entry)), kColorBlack,
                               fill, 1, kind);
        labeler.DrawDeviceName(dc, LowerHalf(rect), Catalogue(side).GetName8(buttons.GetLowerDevice(entry)), kColorBlack,
                               fill, 1, kind);
        return;
    }
    default:
        break;
    }
    // A plain key function: its label split at a bar, or into a text and its number.
    const std::string label = functions.GetLabel(function, group);
    // Three cases: a label with a bar is split there, one that ends in a digit is parted before
    // its number, as "AUX12" into "AUX" and "12", and the rest, an empty label included, is drawn
    // whole. The emptiness test must come before back(), which needs a character.
    std::string upper = label;
    std::string lower;
    if (label.find('|') != std::string::npos) {
        CConfNameFormatter::SplitAtBar(upper, lower);
    } else if (!label.empty() && std::isdigit(static_cast<unsigned char>(label.back()))) {
        CConfNameFormatter::GetDecimalNameBase(upper);
        lower = label;
        CConfNameFormatter::GetDecimalSuffix(lower);
    } else {
        labeler.DrawTextColored(dc, rect, label, text, fill);
        return;
    }
    labeler.DrawDeviceName(dc, UpperHalf(rect), upper, text, fill, 1, 0);
    labeler.DrawDeviceName(dc, LowerHalf(rect), lower, text, fill, 1, 0);
}

void CMkpSmallEditor::ShowDefaultDestination()
{
    // Called from each painting that gets past the first test, so a changed default destination
    // reaches the strip with the next one. A panel may have no strip yet.
    if (CStandardButtons* strip = GetStrip())
        strip->SetDefaultDestination(GetController().Destinations.GetName8(GetDefaultDestination()), 0);
}

void CMkpSmallEditor::OnLButtonUp(unsigned, QPoint point)
{
    if (GetParentView() == nullptr)
        return;
    const DeviceDrag drag = GetParentView()->GetDeviceDrag();
    // The view's drag is repacked with its last member left empty; the overload below does the
    // work and needs no view to take the drag from.
    OnLButtonUp(point, MkpDrag{drag.kind, drag.names, drag.groups, {}});
}

void CMkpSmallEditor::OnLButtonUp(QPoint point, const MkpDrag& drag)
{
    if (drag.kind == DeviceDrag::Kind::None)
        return;  // a plain click selects nothing
    // Comes before the test for a face, so a panel without one still takes drops on its exclude
    // lists. Kind and names are passed on, the groups are not.
    DropOnExcludeList(point, DeviceDrag{drag.kind, drag.names});
    if (!HasFace())
        return;
    // The strip's box is tried before the keys and ends the drop, so one release cannot set both
    // the default destination and a key.
    if (GetStrip() != nullptr && GetStrip()->HitDestinationBox(point)) {
        DropOnDefaultDestination(drag);
        return;
    }
    bool upperHalf = false;
    const int entry = HitEntry(point, model_.dropFromEntry, &upperHalf);
    // -1 means no key was hit. The half travels along because a pair key holds one device in its
    // upper half and another in its lower.
    if (entry != -1)
        DropOnEntry(drag, entry, upperHalf);
}

void CMkpSmallEditor::OnRButtonDown(unsigned, QPoint point)
{
    if (!HasFace())
        return;
    // The spot wins over any key beneath it, and returning keeps the same click from reaching
    // RightClickEntry.
    if (defaultDestinationSpot_.contains(point)) {
        OnClearDefaultDestination();
        return;
    }
    bool upperHalf = false;
    const int entry = HitEntry(point, 1, &upperHalf);
    if (entry != -1)
        RightClickEntry(entry, upperHalf);
}

void CMkpSmallEditor::OnFunctionDblClk(const std::string& function, const std::string& group)
{
    // The pane hands over the group it has just made the selected function group.
    AssignFunction(function, group);
}

std::string CMkpSmallEditor::StripDeviceType() const
{
    return model_.typeCaption;
}
