// The screen face of the VDP panels: the strip around a small face, the keypad-layout pictures
// (drawn here), the pass-code box and the four grids side by side; the mouse handlers that
// hit-test them and call the data face, and the name and pass-code dialogs.
#include <algorithm>

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QWidget>

#include "controller/HostedEditor.h"
#include "panels/framework/FaceClientRect.h"
#include "panels/framework/Labeler.h"
#include "panels/framework/PanelColours.h"
#include "panels/framework/PanelTextDlgs.h"
#include "panels/framework/StandardButtons.h"
#include "panels/rlp_vdp/CVdpEditor.h"
#include "panels/rlp_vdp/VdpNameDlg.h"
#include "platform/Prompt.h"

namespace {

// Around the grids, and between them.
constexpr int kGridInset = 10;
// The "Keypad Layout" label over the pictures, the gap between them, the "Tele" and "Calc"
// labels from 5 to 15 pixels under them, the pass-code box right of them.
constexpr int kLayoutLabelHeight = 30;
constexpr int kPictureGap = 10;
constexpr int kPictureLabelTop = 5;
constexpr int kPictureLabelBottom = 15;
constexpr int kPassCodeGap = 25;
// What the grids' view keeps above and below a cell's text.
constexpr int kHeaderMargins = 8;
// A keypad picture: 3 x 4 keys of this size.
constexpr int kPictureKey = 15;

constexpr ColorRef Rgb(int red, int green, int blue)
{
    return static_cast<ColorRef>(red) | static_cast<ColorRef>(green) << 8 | static_cast<ColorRef>(blue) << 16;
}
constexpr ColorRef kLabelGrey = Rgb(128, 128, 128);
using panelcolour::kWhite;
constexpr ColorRef kBoxGrey = Rgb(230, 230, 230);
using panelcolour::kBlack;
constexpr ColorRef kEnabledGreen = Rgb(0, 150, 0);
constexpr ColorRef kDisabledRed = Rgb(255, 0, 0);
// The second of the box's three lines is drawn in the highlight colour.
constexpr int kStateLine = 2;

QRect Edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

int Right(const QRect& rect)
{
    return rect.x() + rect.width();
}

int Bottom(const QRect& rect)
{
    return rect.y() + rect.height();
}

// A keypad of twelve keys: telephone order (1 2 3 on top) or calculator order (7 8 9 on top).
// The chosen layout is drawn plainly, the other dimmed.
void DrawKeypadPicture(QPainter& dc, const QRect& rect, bool calculator, bool chosen)
{
    static const char* const kTele[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"};
    static const char* const kCalc[] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "*", "0", "#"};
    const char* const* legends = calculator ? kCalc : kTele;
    const QColor face = chosen ? QColor(255, 255, 255) : QColor(200, 200, 200);
    const QColor text = chosen ? QColor(0, 0, 0) : QColor(150, 150, 150);
    dc.save();
    QFont font = dc.font();
    font.setPixelSize(kPictureKey - 3);
    dc.setFont(font);
    dc.fillRect(rect, chosen ? QColor(64, 64, 64) : QColor(160, 160, 160));
    for (int k = 0; k < 12; ++k) {
        const QRect key(rect.x() + (k % 3) * kPictureKey + 1, rect.y() + (k / 3) * kPictureKey + 1, kPictureKey - 2,
                        kPictureKey - 2);
        dc.fillRect(key, face);
        dc.setPen(text);
        dc.drawText(key, Qt::AlignCenter, legends[k]);
    }
    dc.restore();
}

}  // namespace

QSize CVdpEditor::KeypadPictureSize()
{
    return {3 * kPictureKey, 4 * kPictureKey};
}

std::vector<QRect> CVdpEditor::FaceLayout::BesideStrip() const
{
    std::vector<QRect> parts;
    if (!tele.isEmpty())
        parts.push_back(Edges(tele.x(), tele.y() - kLayoutLabelHeight, Right(calc), Bottom(calc) + kPictureLabelBottom));
    if (!passCodeBox.isEmpty())
        parts.push_back(passCodeBox);
    return parts;
}

QRect CVdpEditor::FaceRect(const QRect& client, QSize letter)
{
    // The face is a band five letters high along the top; the strip lays its columns out in it.
    const int height = 5 * letter.height();
    const int d = height / 10;
    return QRect(client.x() + d, client.y() + d, std::max(0, client.width() - 2 * d), height);
}

CVdpEditor::FaceLayout CVdpEditor::ComputeFaceLayout(const QRect& client, QSize letter, const QRect& face,
                                                     const QRect& free, const VdpModelRow& model,
                                                     const std::array<int, kVdpGridCount>& leastWidths)
{
    const int wide = 5 * letter.width();
    const int d = 5 * letter.height() / 10;
    FaceLayout layout;
    layout.face = face;
    layout.free = free;
    layout.nameArea = Edges(face.x(), face.y(), free.x(), Bottom(face));
    int passCodeLeft = Right(layout.nameArea) + kPassCodeGap;
    if (model.layoutChoice) {
        // The label above the pictures stays inside the free area.
        const QSize picture = KeypadPictureSize();
        const QPoint origin(free.x() + 3 * d, free.y() + kLayoutLabelHeight);
        layout.tele = QRect(origin, picture);
        layout.calc = QRect(QPoint(Right(layout.tele) + kPictureGap, origin.y()), picture);
        passCodeLeft = Right(layout.calc) + kPassCodeGap;
    }
    if (model.passCode)
        layout.passCodeBox = Edges(passCodeLeft, face.y(), passCodeLeft + 16 * wide / 10, Bottom(face));
    const QRect inner = client.adjusted(kGridInset, kGridInset, -kGridInset, -kGridInset);
    const int room = std::max(0, inner.width() - (kVdpGridCount - 1) * kGridInset);
    const int share = room / kVdpGridCount;
    const int widest = *std::max_element(leastWidths.begin(), leastWidths.end());
    int least = 0;
    for (const int width : leastWidths)
        least += width;
    const int spare = std::max(0, room - least) / kVdpGridCount;
    const int top = Bottom(free) + kGridInset;
    const int bottom = std::max(top, Bottom(client) - kGridInset);
    int left = inner.x();
    for (size_t k = 0; k < layout.grids.size(); ++k) {
        const int width = share >= widest ? share : leastWidths[k] + spare;
        layout.grids[k] = Edges(left, top, left + width, bottom);
        left += width + kGridInset;
    }
    return layout;
}

void CVdpEditor::DrawPanel(QPainter& dc, CEditorHost& view)
{
    // The face from the view's scrolled origin: the strip across the view, never narrower than
    // it and the pictures and the pass-code box beside it need; the four grids below it never
    // narrower than their columns; where they do not fit the view's width they reach beyond its
    // edge and it scrolls sideways, a grid row a click of an arrow.
    const QRect shown = FaceClientRect(dc, view);
    const QRect client = shown.translated(-view.ScrollPosition());
    std::array<int, kVdpGridCount> leastWidths{};
    for (size_t k = 0; k < leastWidths.size(); ++k)
        leastWidths[k] = view.GridColumnsWidth(AuxGridOf(kVdpGrids[k]));
    const QFontMetrics metrics = dc.fontMetrics();
    const QSize letter(metrics.horizontalAdvance(QLatin1Char('W')), metrics.height());
    QRect face = FaceRect(client, letter);
    if (const CStandardButtons* strip = GetStrip()) {
        // The parts keep their place whatever the width: measured on a face at (0, 0).
        const QRect measured(QPoint(), face.size());
        const int bandHeight = face.height();
        face = WidenForStrip(face, ComputeFaceLayout(client, letter, measured, strip->Plan(measured).free,
                                                     GetVdpModel(), leastWidths)
                                       .BesideStrip());
        // Below the strip's side the band keeps its height.
        face.setHeight(bandHeight);
    }
    const QRect free = LayoutStandardButtons(face);
    layout_ = ComputeFaceLayout(client, letter, face, free, GetVdpModel(), leastWidths);
    // The face keeps its inset from the view's edges on the right too.
    const int inset = face.y() - client.y();
    const int faceRight = std::max(Right(layout_.grids.back()) + kGridInset, Right(face) + inset);
    // A grid row a click of an arrow: the row as the view shows it, else as the grid asks for it.
    const int shownRow = view.GridRowHeight(AuxGridOf(kVdpGrids[0]));
    const int step = shownRow > 0 ? shownRow : std::max(GetGrid(kVdpGrids[0]).GetDefaultRowHeight(), metrics.height());
    view.SetScrollSizes(QSize(std::max(client.width(), faceRight - client.x()), client.height()), QSize(step, step));
    SetKeypadBoxes({layout_.tele, layout_.calc, {}, {}});

    CLabeler labeler;
    if (GetVdpModel().layoutChoice) {
        // An orientation other than the two leaves both pictures dimmed.
        DrawKeypadPicture(dc, layout_.tele, false, GetKeypadOrientation() == "TELE");
        DrawKeypadPicture(dc, layout_.calc, true, GetKeypadOrientation() == "CALC");
        const QRect& tele = layout_.tele;
        const QRect& calc = layout_.calc;
        labeler.DrawTextColored(dc, Edges(tele.x(), tele.y() - kLayoutLabelHeight, Right(calc), tele.y()),
                                "Keypad Layout", kWhite, kLabelGrey);
        for (const auto& [picture, label] : {std::pair{tele, "Tele"}, std::pair{calc, "Calc"}})
            labeler.DrawTextColored(dc,
                                    Edges(picture.x(), Bottom(picture) + kPictureLabelTop, Right(picture),
                                          Bottom(picture) + kPictureLabelBottom),
                                    label, kWhite, kLabelGrey);
    }
    if (GetVdpModel().passCode) {
        const QRect& box = layout_.passCodeBox;
        dc.save();
        dc.setPen(Qt::black);
        dc.setBrush(ToQColor(kBoxGrey));
        dc.drawRect(box.adjusted(0, 0, -1, -1));
        dc.restore();
        const bool enabled = GetPassCodeEnabled() != 0;
        // The code itself is shown only in the pass-code dialog.
        labeler.DrawThreeDeviceNames(dc, box.adjusted(1, 1, -1, -1), "Pass code", enabled ? "Enabled" : "Disabled",
                                     GetPassCode().empty() ? std::string() : kPassCodeMask,
                                     enabled ? kBlack : kLabelGrey, kBoxGrey, enabled ? kEnabledGreen : kDisabledRed,
                                     kStateLine);
    }

    // The header row holds its two-line captions, with the room the view keeps around a cell's text.
    const int headerHeight = 2 * metrics.height() + kHeaderMargins;
    for (VdpGrid grid : kVdpGrids) {
        CAuxGridTable& table = GetGrid(grid);
        const QRect& place = layout_.grids[Index(grid)];
        table.SetPlacement({place.x(), place.y(), place.width(), place.height()});
        if (table.GetRowHeight(0) != headerHeight)
            table.SetRowHeight(0, headerHeight);
    }
}

std::optional<VdpGrid> CVdpEditor::GridAt(QPoint point) const
{
    for (VdpGrid grid : kVdpGrids)
        if (layout_.grids[Index(grid)].contains(point))
            return grid;
    return std::nullopt;
}

void CVdpEditor::OnLButtonUp(unsigned, QPoint point)
{
    CEditorHost* view = GetParentView();
    if (view == nullptr)
        return;
    const DeviceDrag drag = view->GetDeviceDrag();
    if (drag.kind == DeviceDrag::Kind::None) {
        OnPanelClick(point);
        return;
    }
    const std::optional<VdpGrid> grid = GridAt(point);
    if (!grid || drag.Side() != SideOf(*grid))
        return;
    const QRect& place = layout_.grids[Index(*grid)];
    // A drop on the title row or outside the rows still chooses the grid for the panes.
    const int row = view->GridRowAt(AuxGridOf(*grid), point - place.topLeft());
    DropOnGrid(*grid, row, drag);
}

int CVdpEditor::OnPanelClick(QPoint point)
{
    if (GetVdpModel().passCode && layout_.passCodeBox.contains(point)) {
        RunPassCodeDialog();
        return 1;
    }
    if (layout_.nameArea.contains(point)) {
        RunRenameDialog();
        return 1;
    }
    return OnKeypadModeClick(point);
}

void CVdpEditor::RunPassCodeDialog()
{
    CPasscodeChangeDlg dialog;
    dialog.Passcode = GetPassCode();
    dialog.Enabled = GetPassCodeEnabled();
    if (velk::RunDialog(dialog) != velk::IDOK)
        return;
    SetPassCode(dialog.Passcode);
    SetPassCodeEnabled(dialog.Enabled != 0 ? 1 : 0);
    Repaint(layout_.passCodeBox);
}

void CVdpEditor::RunRenameDialog()
{
    CVdpNameDlg dialog;
    dialog.Text = GetDeviceName();
    if (velk::RunDialog(dialog) != velk::IDOK)
        return;
    const std::string refused = RenameDevice(dialog.Text);
    if (!refused.empty()) {
        velk::ShowMessage(refused);
        return;
    }
    if (CStandardButtons* strip = GetStrip())
        strip->SetDeviceName(GetDeviceName());
    Repaint(layout_.nameArea);
}

void CVdpEditor::SetParentView(CEditorHost* view)
{
    const bool hadStrip = GetStrip() != nullptr;
    CRlpEditor::SetParentView(view);
    CStandardButtons* strip = GetStrip();
    if (hadStrip || strip == nullptr)
        return;
    // The strip's device-name box covers most of the device-name area.
    strip->OnCommand = [this, command = strip->OnCommand](int id) {
        if (id == CStandardButtons::CommandOf(CStandardButtons::kDeviceName))
            RunRenameDialog();
        else if (command)
            command(id);
    };
}

void CVdpEditor::Repaint(const QRect& rect) const
{
    CEditorHost* view = GetParentView();
    if (QWidget* window = view != nullptr ? view->HostWidget() : nullptr)
        window->update(rect);
}
