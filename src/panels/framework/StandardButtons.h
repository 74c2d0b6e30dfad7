#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>

#include "panels/framework/MCPButton.h"

class QPainter;
class QWidget;

// The strip of bitmap buttons and information boxes along the top of a panel picture: OK,
// Cancel, Logical/Physical, Program, the template column, the two custom-status toggles and
// the boxes "Device Name", "Device Type", "Default Destination" and "Device Description".
//
// The editor base owns one strip and creates its windows once (Create, with the model's mask
// from CModelNames::GetStripMask); every repaint lays it out around the panel face (Layout).
// Where the view keeps a room in its top right corner that does not scroll (a side), the buttons
// of the columns on the right (OK, Cancel, Logical/Physical, Program, the template column and the
// custom-status toggles) stand there, in sight whatever is scrolled, as a dialog keeps its
// buttons. The side is no taller than those buttons, and the face takes the rest of the view:
// where the face's band level with them fits beside them, the face keeps that band clear of them
// as if they stood at its right edge (FitFace); where it does not, the whole face stands below
// them. Beneath the side the face runs the view's whole width either way. Over a face that
// scrolls down, whose rows would pass under the side, the view gives the side a band of its own
// above the window instead (SideIsAbove), and the face takes the whole window.
// Button k has the id 98800 + k; a click reaches OnCommand with 33264 + k (the id modulo
// 65536), a right click OnRightClick and a double click OnDoubleClick with the id.
// User-interface thread only once the windows exist.
class CStandardButtons {
public:
    static constexpr int kButtonCount = 13;
    static constexpr int kFirstId = 98800;
    enum Button {
        kOk,
        kCancel,
        kLevelMap,
        kProgram,
        kTemplateToggle,
        kSelectTemplate,
        kTemplateBox,
        kSourceStatus,
        kDestStatus,
        kDeviceName,
        kDeviceType,
        kDefaultDestination,
        kDescription,
    };
    static constexpr int kTemplateColumn = 0x010;
    // The room the strip keeps around its windows, and between them.
    static constexpr int kGap = 5;
    static constexpr int kDefaultDestinationBit = 0x200;

    // The mask bit of button k; bit 0x010 covers the whole template column.
    static int MaskBit(int k);
    // The command a click on button k sends: (98800 + k) modulo 65536.
    static int CommandOf(int k) { return (kFirstId + k) % 65536; }
    // The nine bitmap ids of button k (mode 2, 1, 0; normal, pressed, focused each).
    static const std::array<int, 9>& BitmapIds(int k);
    // The sizes the layout uses: those of the mode-0 normal bitmaps.
    static std::array<QSize, kButtonCount> BitmapSizes();

    // Where each button goes for a face rectangle ((left, top, right, bottom) as a QRect whose
    // right edge is x + width), a mask and whether a template name is set: pure arithmetic.
    struct Placement {
        std::array<QRect, kButtonCount> rects;
        std::array<bool, kButtonCount> visible{};
        // The area between the information column and the button columns.
        QRect free;
        // Where the columns on the right stand in a side of their own over the face's band: the
        // side's whole rectangle, which hides what is under it between the buttons too.
        QRect side;

        // Whether a shown button stands on the area.
        bool Covers(const QRect& area) const;
        // The area ended on the right where the shown buttons placed from the face's right edge
        // begin (less the strip's gap), where any of them shares its rows; else unchanged.
        QRect EndedBeforeRightButtons(const QRect& area) const;
    };
    static Placement ComputeLayout(const QRect& face, int mask, bool hasTemplateName,
                                   const std::array<QSize, kButtonCount>& sizes);
    // The least width of a face rectangle at which the shown buttons of the columns on the right
    // keep the strip's gap from the shown information boxes and from the parts a face draws in
    // their rows (rectangles that keep their place whatever the face's width, for a face at
    // (0, 0)): only those columns move with the face's right edge. With those columns beside the
    // face, the width at which the information boxes and the parts end the strip's gap inside it.
    // With a side of that size over the face's top right corner, the parts and boxes in its rows
    // also end where it begins.
    static int ComputeLeastWidth(int mask, bool hasTemplateName, const std::array<QSize, kButtonCount>& sizes,
                                 const std::vector<QRect>& parts, bool beside = false, QSize side = {});
    // The width the columns on the right take beside a face, with the strip's gap on each side;
    // 0 when the mask shows none of them.
    static int ComputeSideWidth(int mask, const std::array<QSize, kButtonCount>& sizes);
    // The room the shown columns on the right take in the face's top right corner, the strip's
    // gap around them: as wide as ComputeSideWidth, as tall as their lowest shown button.
    static QSize ComputeSideSize(int mask, bool hasTemplateName, const std::array<QSize, kButtonCount>& sizes);
    // Whether button k stands in the columns on the right.
    static bool OnTheRight(int k) { return k <= kDestStatus; }

    // Nothing without a parent; otherwise keeps the mask and creates every button that has no
    // window yet (empty caption, 1 x 1 at (1, 1), visible) and loads its bitmaps. The buttons of
    // the columns on the right are the side's children when a side is given at their creation.
    void Create(int mask, QWidget* parent, QWidget* side = nullptr);
    // Places and shows or hides the buttons for the face rectangle (the columns on the right in
    // the side, from its top right corner, when they stand there); returns the free area. The
    // painter is not used.
    QRect Layout(QPainter* dc, const QRect& face);
    void HideAll();
    // Where Layout would put the buttons of the face for the face rectangle, the windows left
    // alone. With a side, the columns on the right are planned at the right edge of the band
    // FitFace gave the face (where they stand in the side while the face is unscrolled), so that
    // the face keeps clear of them; they count as hidden while the face stands below them.
    Placement Plan(const QRect& face) const;
    // The width the side takes for this strip's mask; 0 when the buttons stand in the face.
    int SideWidth() const;
    // The side's size for this strip's mask and template name; empty when the buttons stand in
    // the face.
    QSize SideSize() const;
    bool StandsBeside() const { return beside_; }
    // Whether the face leaves the side's rows to it: it stands below the side (FitFace found no
    // room for its band beside it, or the side stands in a band above the window).
    bool FaceBelow() const { return beside_ && below_; }
    // The face's rectangle for the view's rectangle as it is scrolled (`shown`): as wide as the
    // view, or as `leastWidth` asks where that is wider (the view then scrolls across). With a
    // side, the face's band level with the side stays beside it, and clear of it, where the least
    // width with the columns on the right in the face fits the view; else the face starts below
    // the side and takes the least width it needs there. `leastWidth` is asked in the mode it is
    // answered for (LeastWidth and LeastUnitWidth follow it).
    QRect FitFace(const QRect& shown, const std::function<int()>& leastWidth);
    // ComputeLeastWidth for this strip's mask, template name and pictures.
    int LeastWidth(const std::vector<QRect>& parts = {}) const;
    // The least width of a face that grows with its unit (a face `units` units across), from
    // the strip's least width up: the first whole number of units at which `clear` holds for
    // the face at (0, 0) and the buttons placed on it; the strip's least width where no unit up
    // to kMaxFaceUnit does.
    using FaceClear = std::function<bool(const QRect& face, const Placement& placed)>;
    static constexpr int kMaxFaceUnit = 200;
    int LeastUnitWidth(int units, const FaceClear& clear) const;

    void SetTemplateName(const std::string& name);
    void SetDeviceName(const std::string& name);
    void SetDeviceType(const std::string& model);
    // flag set: the box shows in mode 0 (highlighted), else mode 2.
    void SetDefaultDestination(const std::string& name, int flag);
    // 1 when the point lies in the default-destination box as last laid out.
    int HitDestinationBox(QPoint point) const;

    void SetTemplateToggleMode(int mode) { buttons_[kTemplateToggle].SetMode(mode); }
    void SetLevelMapMode(int mode) { buttons_[kLevelMap].SetMode(mode); }
    void SetSourceStatusMode(int mode) { buttons_[kSourceStatus].SetMode(mode); }
    void SetDestStatusMode(int mode) { buttons_[kDestStatus].SetMode(mode); }

    CMCPButton& GetButton(int k) { return buttons_[k]; }
    const CMCPButton& GetButton(int k) const { return buttons_[k]; }
    int GetMask() const { return mask_; }
    const std::string& GetTemplateName() const { return templateName_; }
    const std::string& GetDeviceName() const { return deviceName_; }
    const std::string& GetDeviceType() const { return deviceType_; }
    const std::string& GetDefaultDestination() const { return defaultDestination_; }

    // Whether the side stands in a band above the view's window (FitFace then leaves the face at
    // the window's top, as wide as it); unset: in the corner.
    std::function<bool()> SideIsAbove;

    std::function<void(int command)> OnCommand;
    std::function<void(int id)> OnRightClick;
    std::function<void(int id)> OnDoubleClick;

private:
    std::array<QSize, kButtonCount> Sizes() const;
    // The placement on a band whose right edge the side stands at.
    Placement PlanBeside(const QRect& band) const;

    std::array<CMCPButton, kButtonCount> buttons_;
    int mask_ = 0;
    std::string templateName_;
    std::string deviceName_;
    std::string deviceType_;
    std::string defaultDestination_;
    std::string description_;
    QRect destinationRect_;
    bool beside_ = false;
    bool below_ = false;
    // The width of the face's band beside the side, as FitFace chose it; 0 while it chooses.
    int bandWidth_ = 0;
};
