/*
 * Places and drives a strip of picture buttons and text boxes around a panel face. Static
 * functions turn a face, a mask and picture sizes into a Placement, and the members feed them the
 * strip's state and apply the result to windows. The right-hand buttons stand on the face or, when
 * Create gets a side widget, on that side, which is beside the face or above it. Create must come
 * first, since sizes are read from the buttons; FitFace then settles below_ and bandWidth_, and
 * Layout reads both through Plan.
 */
#include "panels/framework/StandardButtons.h"

#include <algorithm>

#include <QWidget>

#include "platform/Format.h"

namespace {

// Indexed by button, in the same order as kBitmaps. Three neighbours share 0x010, so one bit
// brings in the whole template group.
constexpr int kMaskBits[CStandardButtons::kButtonCount] = {0x001, 0x002, 0x004, 0x008, 0x010, 0x010, 0x010,
                                                           0x020, 0x040, 0x080, 0x100, 0x200, 0x400};

// The same three pictures in every mode, or one picture for all nine.
constexpr std::array<int, 9> Same(int normal, int pressed)
{
    // Three modes of three pictures, the third repeating the normal one: Same(467, 459) gives 467,
    // 459, 467 three times over.
    return {normal, pressed, normal, normal, pressed, normal, normal, pressed, normal};
}
constexpr std::array<int, 9> All(int id)
{
    return {id, id, id, id, id, id, id, id, id};
}

const std::array<int, 9> kBitmaps[CStandardButtons::kButtonCount] = {
    Same(467, 459),
    Same(464, 456),
    {466, 458, 466, 466, 458, 466, 465, 457, 465},
    Same(468, 460),
    {469, 461, 469, 470, 462, 470, 470, 462, 470},
    Same(463, 455),
    All(472),
    {474, 475, 474, 474, 475, 474, 478, 480, 478},
    {476, 477, 476, 476, 477, 476, 479, 481, 479},
    All(482),
    All(482),
    {483, 483, 483, 483, 483, 483, 485, 485, 485},
    All(482),
};

// The texts of the information boxes.
constexpr const char* kTemplateText = "Template: %s";
constexpr const char* kDefaultDestinationText = "Default Destination: %s";
constexpr const char* kDeviceNameText = "Device Name: %s";
constexpr const char* kDeviceTypeText = "Device Type: %s";
constexpr const char* kNoDestinationText = "No Destination";

// A face this wide leaves every button clear of every other: the columns on the right are
// measured from its right edge.
constexpr int kUnboundedWidth = 1 << 20;

// Right and bottom are exclusive here, unlike in QRect's two-corner constructor: edges 10 and 30
// make a width of 20.
QRect FromEdges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// QRect::bottom() is the last row inside, so a rectangle 38 high at y 0 shares no row with one
// starting at y 38.
bool ShareRows(const QRect& a, const QRect& b)
{
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

}  // namespace

int CStandardButtons::MaskBit(int k)
{
    return k >= 0 && k < kButtonCount ? kMaskBits[k] : 0;
}

// Unlike MaskBit, this does no range check, so k must be a valid button index.
const std::array<int, 9>& CStandardButtons::BitmapIds(int k)
{
    return kBitmaps[k];
}

// Fixed sizes that let the static layout functions run without any window; the strip itself
// measures its buttons through Sizes.
std::array<QSize, CStandardButtons::kButtonCount> CStandardButtons::BitmapSizes()
{
    const QSize button(74, 38), okCancel(60, 38), status(88, 38), box(301, 26);
    return {okCancel, okCancel, button, button, button, button, QSize(218, 27), status, status,
            box,      box,      QSize(301, 27), box};
}

// The button columns are measured from the face's right edge and the text boxes from its left.
// With the right edge at 800 and widths of 60 and 74, x0 is 740 - kGap and x1 is 666 - 2 * kGap.
// Nothing here stops the two groups overlapping on a narrow face; ComputeLeastWidth finds the
// width that keeps them apart.
CStandardButtons::Placement CStandardButtons::ComputeLayout(const QRect& face, int mask, bool hasTemplateName,
                                                            const std::array<QSize, kButtonCount>& sizes)
{
    const int left = face.x();
    const int top = face.y();
    const int right = face.x() + face.width();
    const int h0 = sizes[kOk].height(), w0 = sizes[kOk].width();
    const int w3 = sizes[kProgram].width(), w4 = sizes[kTemplateToggle].width();
    const int h6 = sizes[kTemplateBox].height(), w7 = sizes[kSourceStatus].width();
    const int w9 = sizes[kDeviceName].width(), h9 = sizes[kDeviceName].height();
    const bool templateColumn = (mask & kTemplateColumn) != 0;

    const int t = top + kGap;
    const int l = left + kGap;
    const int y2 = t + h0 + kGap;
    const int x0 = right - kGap - w0;
    const int x1 = x0 - kGap - w3;
    const int x2 = x1 - kGap - w4;
    // Without the template column the status buttons move right into its place.
    const int x3 = (templateColumn ? x2 - kGap : x1 - kGap) - w7;

    Placement p;
    p.rects[kOk] = QRect(x0, t, w0, h0);
    p.rects[kCancel] = QRect(x0, y2, w0, h0);
    p.rects[kLevelMap] = QRect(x1, t, w3, h0);
    p.rects[kProgram] = QRect(x1, y2, w3, h0);
    p.rects[kSelectTemplate] = QRect(x2, t, w4, h0);
    p.rects[kTemplateToggle] = QRect(x2, y2, w4, h0);
    // The template box stretches from the template column to the right margin, so only its height
    // comes from the picture.
    p.rects[kTemplateBox] = QRect(x2, y2 + h0 + kGap, right - x2 - kGap, h6);
    p.rects[kSourceStatus] = QRect(x3, t, w7, h0);
    p.rects[kDestStatus] = QRect(x3, y2, w7, h0);
    p.rects[kDeviceName] = QRect(l, t, w9, h9);
    p.rects[kDeviceType] = QRect(l, t + h9 + kGap, w9, h9);
    // The 15 and 20 are fixed, so a change of kGap would move the two boxes above but not these.
    // With boxes 26 high and the face at 0, they stand at 67 and 98.
    p.rects[kDescription] = QRect(l, top + 2 * h9 + 15, w9, h9);
    p.rects[kDefaultDestination] = QRect(l, top + 3 * h9 + 20, w9, h9);

    for (int k = 0; k < kButtonCount; ++k)
        p.visible[k] = (mask & kMaskBits[k]) != 0;
    // Overrides the loop for two of the three buttons sharing the bit: they also need a template
    // name, while the select button shows on the bit alone.
    p.visible[kTemplateToggle] = p.visible[kTemplateBox] = templateColumn && hasTemplateName;

    int bottom;
    // The free area reaches the foot of the default destination box, 124 for boxes 26 high.
    // Otherwise it ends with the second button row, or one template box lower when there is no
    // template column.
    if (mask & kDefaultDestinationBit)
        bottom = top + 4 * h9 + 20;
    else if (templateColumn)
        bottom = y2 + h0;
    else
        bottom = y2 + h0 + kGap + h6;
    p.free = FromEdges(l + w9, t, templateColumn ? x2 : right - kGap, bottom);
    return p;
}

bool CStandardButtons::Placement::Covers(const QRect& area) const
{
    for (int k = 0; k < kButtonCount; ++k)
        if (visible[k] && rects[k].intersects(area))
            return true;
    // Side stays a null rectangle unless PlanBeside fills it, and a null rectangle intersects
    // nothing.
    return side.intersects(area);
}

QRect CStandardButtons::Placement::EndedBeforeRightButtons(const QRect& area) const
{
    int right = area.x() + area.width();
    for (int k = 0; k < kButtonCount; ++k)
        if (visible[k] && OnTheRight(k) && !rects[k].isEmpty() && ShareRows(rects[k], area))
            right = std::min(right, rects[k].x() - kGap);
    // No gap is taken off here because ComputeSideWidth already includes one at the side's left
    // edge.
    if (!side.isEmpty() && ShareRows(side, area))
        right = std::min(right, side.x());
    // A button starting left of the area would give a negative width; the area shrinks to zero
    // width instead.
    return FromEdges(area.x(), area.y(), std::max(area.x(), right), area.y() + area.height());
}

// Measures on a face so wide that nothing collides, then works out how far it can shrink. With
// beside set, the right-hand buttons take no room on the face, so only the left boxes and the
// parts count.
int CStandardButtons::ComputeLeastWidth(int mask, bool hasTemplateName, const std::array<QSize, kButtonCount>& sizes,
                                        const std::vector<QRect>& parts, bool beside, QSize side)
{
    const Placement p = ComputeLayout(QRect(0, 0, kUnboundedWidth, 0), mask, hasTemplateName, sizes);
    if (beside) {
        int least = 0;
        for (int k = 0; k < kButtonCount; ++k)
            if (p.visible[k] && !OnTheRight(k))
                least = std::max(least, p.rects[k].x() + p.rects[k].width() + kGap);
        for (const QRect& part : parts)
            if (!part.isEmpty())
                least = std::max(least, part.x() + part.width() + kGap);
        return least;
    }
    std::vector<QRect> standing = parts;
    for (int k = 0; k < kButtonCount; ++k)
        if (p.visible[k] && !OnTheRight(k))
            standing.push_back(p.rects[k]);
    int least = side.width();
    const QRect band(0, 0, kUnboundedWidth, side.height());
    // Only parts level with the side have to clear it; those below its foot may run underneath.
    for (const QRect& part : standing)
        if (!side.isEmpty() && !part.isEmpty() && ShareRows(band, part))
            least = std::max(least, part.x() + part.width() + side.width());
    for (int k = 0; k < kButtonCount; ++k) {
        if (!p.visible[k] || !OnTheRight(k) || p.rects[k].isEmpty())
            continue;
        // The right-hand columns follow the right edge, so this distance holds at any width. A
        // part ending at 350 in the same rows as a button 139 from the edge needs 489 + kGap.
        const int fromRight = kUnboundedWidth - p.rects[k].x();
        least = std::max(least, kGap + fromRight);
        for (const QRect& part : standing)
            if (!part.isEmpty() && ShareRows(p.rects[k], part))
                least = std::max(least, part.x() + part.width() + kGap + fromRight);
    }
    return least;
}

int CStandardButtons::ComputeSideWidth(int mask, const std::array<QSize, kButtonCount>& sizes)
{
    const Placement p = ComputeLayout(QRect(0, 0, kUnboundedWidth, 0), mask, false, sizes);
    int left = kUnboundedWidth;
    // Tests the mask rather than the visible flags, so the side keeps its width when a template
    // name comes or goes.
    for (int k = 0; k < kButtonCount; ++k)
        if (OnTheRight(k) && (mask & kMaskBits[k]) != 0)
            left = std::min(left, p.rects[k].x());
    // An untouched left means the mask has no right-hand button, and the side then has no width.
    return left == kUnboundedWidth ? 0 : kUnboundedWidth - left + kGap;
}

QSize CStandardButtons::ComputeSideSize(int mask, bool hasTemplateName, const std::array<QSize, kButtonCount>& sizes)
{
    const int width = ComputeSideWidth(mask, sizes);
    const Placement p = ComputeLayout(QRect(0, 0, width, 0), mask, hasTemplateName, sizes);
    int bottom = 0;
    // The height does follow visibility, so the side can grow or shrink with the template name.
    for (int k = 0; k < kButtonCount; ++k)
        if (OnTheRight(k) && p.visible[k])
            bottom = std::max(bottom, p.rects[k].y() + p.rects[k].height() + kGap);
    return width > 0 ? QSize(width, bottom) : QSize();
}

void CStandardButtons::Create(int mask, QWidget* parent, QWidget* side)
{
    if (!parent)
        return;
    mask_ = mask;
    // The choice between face and side is fixed while the first window does not yet exist. Later
    // calls update mask_ and fill in missing windows but cannot move the buttons to another
    // parent.
    if (!buttons_[kOk].HasWindow())
        beside_ = side != nullptr;
    for (int k = 0; k < kButtonCount; ++k) {
        CMCPButton& button = buttons_[k];
        if (button.HasWindow())
            continue;
        button.Create(beside_ && OnTheRight(k) ? side : parent, kFirstId + k);
        button.LoadBitmaps(kBitmaps[k]);
        // The handlers are looked up at the moment of the click, so they may be assigned after
        // Create. The lambdas hold this, so the strip must stay at its address while the buttons
        // live.
        button.OnClicked = [this](int id) {
            // Commands carry only the low 16 bits of the id; the right and double click handlers
            // get it whole.
            if (OnCommand)
                OnCommand(id % 65536);
        };
        button.OnRightClick = [this](int id) {
            if (OnRightClick)
                OnRightClick(id);
        };
        button.OnDoubleClick = [this](int id) {
            if (OnDoubleClick)
                OnDoubleClick(id);
        };
    }
}

std::array<QSize, CStandardButtons::kButtonCount> CStandardButtons::Sizes() const
{
    std::array<QSize, kButtonCount> sizes;
    for (int k = 0; k < kButtonCount; ++k)
        sizes[k] = buttons_[k].GetBitmapSize();
    return sizes;
}

CStandardButtons::Placement CStandardButtons::Plan(const QRect& face) const
{
    if (beside_ && !below_ && bandWidth_ > 0) {
        // Whatever width the face takes beyond its band, the side stands at the band's edge.
        return PlanBeside(QRect(face.x(), face.y(), bandWidth_, face.height()));
    }
    if (beside_ && !below_)
        return PlanBeside(face);
    Placement p = ComputeLayout(face, mask_, !templateName_.empty(), Sizes());
    if (FaceBelow()) {
        // These buttons stand on the side above, so they must not count as covering the face, and
        // the free area may run to the right margin.
        for (int k = 0; k < kButtonCount; ++k)
            if (OnTheRight(k))
                p.visible[k] = false;
        // setRight takes the last column inside, hence the extra 1: a face 400 wide at 0 gets 399
        // - kGap.
        p.free.setRight(face.x() + face.width() - kGap - 1);
    }
    return p;
}

CStandardButtons::Placement CStandardButtons::PlanBeside(const QRect& band) const
{
    Placement p = ComputeLayout(band, mask_, !templateName_.empty(), Sizes());
    const QSize side = SideSize();
    // The side hangs from the band's top right corner. The right-hand buttons are measured from
    // the same edge, so their rectangles in the plan match where they appear on it.
    p.side = QRect(band.x() + band.width() - side.width(), band.y(), side.width(), side.height());
    return p;
}

int CStandardButtons::SideWidth() const
{
    return beside_ ? ComputeSideWidth(mask_, Sizes()) : 0;
}

QSize CStandardButtons::SideSize() const
{
    return beside_ ? ComputeSideSize(mask_, !templateName_.empty(), Sizes()) : QSize();
}

// The answer depends on below_, which is why FitFace has to ask again after changing it.
int CStandardButtons::LeastWidth(const std::vector<QRect>& parts) const
{
    return ComputeLeastWidth(mask_, !templateName_.empty(), Sizes(), parts, FaceBelow(),
                             beside_ && !below_ ? SideSize() : QSize());
}

// Settles where the side goes and returns the face to use. If a face 600 wide needs 700 with the
// side beside it, the side moves above; if 500 is then enough, the width stays 600. Without a side
// widget the face simply widens.
QRect CStandardButtons::FitFace(const QRect& shown, const std::function<int()>& leastWidth)
{
    // Under a side above the window the face has the window to itself, from its top.
    const bool above = beside_ && SideIsAbove && SideIsAbove();
    // Both members are set before leastWidth runs, because LeastWidth and Plan read them and would
    // otherwise answer for the previous arrangement.
    below_ = above;
    bandWidth_ = 0;
    QRect face = shown;
    int least = leastWidth();
    if (beside_ && !above && least > shown.width()) {
        below_ = true;
        least = leastWidth();
        // setTop keeps the bottom edge, so the face loses the side's height rather than moving
        // down whole.
        face.setTop(shown.top() + SideSize().height());
    }
    face.setWidth(std::max(shown.width(), least));
    if (beside_ && !below_)
        bandWidth_ = face.width();
    return face;
}

// Tries growing units until the caller's test accepts the plan; units must not be zero. The
// division rounds down, so with a least of 500 and 30 units the search starts at 16, a face of
// 480, and the result is still raised to 500. If no unit up to kMaxFaceUnit passes, the least
// width is returned.
int CStandardButtons::LeastUnitWidth(int units, const FaceClear& clear) const
{
    const int least = LeastWidth();
    for (int unit = least / units; unit <= kMaxFaceUnit; ++unit) {
        const QRect face(0, 0, unit * units, 0);
        if (clear(face, Plan(face)))
            return std::max(least, face.width());
    }
    return least;
}

QRect CStandardButtons::Layout(QPainter*, const QRect& face)
{
    const Placement p = Plan(face);
    // The columns on the right from the side's top right corner, whatever the face's scroll.
    const Placement side = ComputeLayout(QRect(0, 0, SideWidth(), 0), mask_, !templateName_.empty(), Sizes());
    for (int k = 0; k < kButtonCount; ++k) {
        QPushButton* window = buttons_[k].Window();
        if (!window)
            continue;
        const bool beside = beside_ && OnTheRight(k);
        // Buttons on the side widget use its own coordinates, from 0,0, and the others use the
        // face's.
        window->setGeometry(beside ? side.rects[k] : p.rects[k]);
        // Visibility is set afresh at each layout, which also undoes an earlier HideAll.
        window->setVisible(beside ? side.visible[k] : p.visible[k]);
    }
    // Kept for HitDestinationBox, which answers from the latest layout.
    destinationRect_ = p.rects[kDefaultDestination];
    return p.free;
}

void CStandardButtons::HideAll()
{
    for (CMCPButton& button : buttons_)
        if (QPushButton* window = button.Window())
            window->hide();
}

void CStandardButtons::SetTemplateName(const std::string& name)
{
    // Stored before the window check, because the layout functions read whether a name exists even
    // when no box has been created.
    templateName_ = name;
    CMCPButton& box = buttons_[kTemplateBox];
    if (!box.HasWindow())
        return;
    const bool shown = !name.empty();
    box.SetCaption(shown ? velk::Format(kTemplateText, name.c_str()) : std::string());
    box.Window()->setVisible(shown);
    if (QPushButton* toggle = buttons_[kTemplateToggle].Window())
        toggle->setVisible(shown);
}

// Create does not apply a stored name, so one set before the windows exist must be set again for
// its caption to show.
void CStandardButtons::SetDeviceName(const std::string& name)
{
    deviceName_ = name;
    if (buttons_[kDeviceName].HasWindow())
        buttons_[kDeviceName].SetCaption(velk::Format(kDeviceNameText, name.c_str()));
}

void CStandardButtons::SetDeviceType(const std::string& model)
{
    deviceType_ = model;
    if (buttons_[kDeviceType].HasWindow())
        buttons_[kDeviceType].SetCaption(velk::Format(kDeviceTypeText, model.c_str()));
}

void CStandardButtons::SetDefaultDestination(const std::string& name, int flag)
{
    defaultDestination_ = name;
    CMCPButton& box = buttons_[kDefaultDestination];
    if (!box.HasWindow())
        return;
    box.SetCaption(name.empty() ? std::string(kNoDestinationText) : velk::Format(kDefaultDestinationText, name.c_str()));
    // The flag alone picks the picture mode, whether or not there is a name: nonzero gives 0, zero
    // gives 2.
    box.SetMode(flag ? 0 : 2);
}

// The point must be in the coordinates of the face last given to Layout.
int CStandardButtons::HitDestinationBox(QPoint point) const
{
    return destinationRect_.contains(point) ? 1 : 0;
}
