// The display panel's screen face: the display row of 20 cells with its LED bars over the
// captions of its sections, the tally row and its captions, in 16-segment characters; and the
// mouse.
#include <algorithm>
#include <cctype>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QMetaObject>
#include <QWidget>

#include "controller/HostedEditor.h"
#include "panels/framework/FaceClientRect.h"
#include "panels/framework/Labeler.h"
#include "panels/framework/PanelColours.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_keypad/MkpUmdEditor.h"
#include "panels/mkp_keypad/UmdSectionDlg.h"
#include "panels/mkp_keypad/UmdSegmentFont.h"

namespace {

constexpr int kCells = CUmdSectionTable::kCells;
constexpr ColorRef kTitleText = 0x640000;  // RGB(0, 0, 100)
using panelcolour::kWhite;
using panelcolour::kBlack;
constexpr ColorRef kCaptionBack = 0xEBEBEB;  // RGB(235, 235, 235)
constexpr ColorRef kNoteText = 0x000000;
const QColor kLedOn(255, 0, 0);
const QColor kLedOff(192, 192, 192);
// Segments are drawn this wide, in a glyph box this far inside the cell.
constexpr int kSegmentPen = 5;
constexpr int kGlyphInset = 10;
// The captions' boxes keep this far from their sections' edges.
constexpr int kCaptionInset = 5;
// The face's unit is a 22nd of its width.
constexpr int kFaceUnits = 22;

QColor CharacterColour(int colour)
{
    switch (colour) {
    case CUmdCell::kGreen: return QColor(0, 150, 0);
    case CUmdCell::kOrange: return QColor(255, 128, 0);
    default: return QColor(255, 0, 0);
    }
}

// The part of the face the paint must draw: the painter's clip, or the area the window asked
// to repaint; empty when the whole face is drawn.
QRegion Exposed(const QPainter& dc)
{
    if (dc.hasClipping())
        return dc.clipRegion();
    const QPaintEngine* engine = dc.paintEngine();
    if (engine == nullptr || engine->systemClip().isEmpty())
        return {};
    return dc.deviceTransform().inverted().map(engine->systemClip());
}

// One cell: black, its character's lit segments in its colour (dark while a flashing cell's
// blink is off), then its LED bar, red when lit, grey when not (display cells only).
void DrawCell(QPainter& dc, const CUmdCell& cell, int blinkState)
{
    dc.setPen(Qt::black);
    dc.setBrush(Qt::black);
    dc.drawRect(cell.characterRect.adjusted(0, 0, -1, -1));
    int code = static_cast<unsigned char>(cell.character);
    if (code < 128)
        code = std::toupper(code);
    if (cell.flashing != 0 && blinkState == 0)
        code = ' ';
    if (const uint16_t segments = CUmdSegmentFont::Segments(code)) {
        QPen pen(CharacterColour(cell.colour), kSegmentPen);
        pen.setCapStyle(Qt::RoundCap);
        dc.setPen(pen);
        const QRect box = cell.characterRect.adjusted(kGlyphInset, kGlyphInset, -kGlyphInset, -kGlyphInset);
        for (int segment = 0; segment < CUmdSegmentFont::kSegments; ++segment)
            if (segments >> segment & 1)
                dc.drawLine(CUmdSegmentFont::SegmentLine(segment, box));
    }
    if (!cell.ledRect.isEmpty()) {
        dc.setPen(Qt::black);
        dc.setBrush(cell.led ? kLedOn : kLedOff);
        dc.drawRect(cell.ledRect.adjusted(0, 0, -1, -1));
    }
    dc.setBrush(Qt::NoBrush);
}

// The cells of a row (and their LED bars in the row above, when given), cut into 20 of equal width.
void PlaceCells(CUmdSectionTable& table, const QRect& row, const QRect& ledRow)
{
    const int width = row.width() / kCells;
    for (int cell = 0; cell < kCells; ++cell) {
        const int left = row.x() + cell * width;
        table.Cell(cell).characterRect = CLabeler::Rect(left, row.y(), left + width, row.y() + row.height());
        table.Cell(cell).ledRect =
            ledRow.isNull() ? QRect() : CLabeler::Rect(left, ledRow.y(), left + width, ledRow.y() + ledRow.height());
    }
}

// A box under each section, captioned by what the section shows.
void DrawCaptions(QPainter& dc, CLabeler& labeler, const CUmdSectionTable& table, const QRect& strip,
                  const QRegion& exposed)
{
    const int width = strip.width() / kCells;
    for (int slot = table.NextSection(CUmdSectionTable::kNone); slot != CUmdSectionTable::kNone; slot = table.NextSection(slot)) {
        const CUmdSection& section = *table.Section(slot);
        const QRect box = CLabeler::Rect(strip.x() + width * section.Begin() + kCaptionInset, strip.y(),
                                         strip.x() + width * (section.End() + 1) - kCaptionInset,
                                         strip.y() + strip.height());
        if (!exposed.isEmpty() && !exposed.intersects(box))
            continue;
        dc.setPen(Qt::black);
        dc.setBrush(ToQColor(kCaptionBack));
        dc.drawRect(box.adjusted(0, 0, -1, -1));
        dc.setBrush(Qt::NoBrush);
        labeler.DrawTextColored(dc, box,
                                section.kind == CUmdSection::kDevice ? CMkpUmdEditor::kDeviceCaption
                                                                     : CMkpUmdEditor::kLabelCaption,
                                kBlack, kCaptionBack);
    }
}

}  // namespace

CMkpUmdEditor::FaceRows CMkpUmdEditor::ComputeFaceRows(const QRect& client)
{
    const int l = client.x();
    const int t = client.y();
    const int r = client.x() + client.width();
    const int u = client.width() / kFaceUnits;
    const int h = u / 2;
    const int s = u / 3;
    const int y = t + 3 * h + 5 * u + 4;
    FaceRows rows;
    rows.displayTitle = CLabeler::Rect(l, t + h + 2 * u + 4 - s, r, t + h + 2 * u + 4);
    rows.ledRow = CLabeler::Rect(l + 5, t + h + 2 * u + 4, r - 5, t + 2 * h + 2 * u + 4);
    rows.displayRow = CLabeler::Rect(l + 5, t + 2 * h + 2 * u + 4, r - 5, t + 2 * h + 4 * u + 4);
    rows.displayCaptions = CLabeler::Rect(l, t + 2 * h + 4 * u + 4, r, t + 3 * h + 4 * u + 4);
    rows.tallyTitle = CLabeler::Rect(l, y - s, r, y);
    rows.tallyRow = CLabeler::Rect(l, y, r, y + 2 * u);
    rows.tallyCaptions = CLabeler::Rect(l, y + 2 * u, r, y + 2 * u + h);
    rows.hint = CLabeler::Rect(l, y + 2 * u + h + 4, r, y + 2 * u + h + 4 + s);
    return rows;
}

int CMkpUmdEditor::LeastFaceWidth() const
{
    // The top row spans the face: it clears the strip only by standing below it, lower as the
    // face grows.
    const CStandardButtons* strip = GetStrip();
    if (strip == nullptr)
        return 0;
    const auto clear = [](const QRect& face, const CStandardButtons::Placement& placed) {
        return !placed.Covers(ComputeFaceRows(face).displayTitle.adjusted(0, -CStandardButtons::kGap, 0, 0));
    };
    return strip->LeastUnitWidth(kFaceUnits, clear);
}

// Every paint lays the face out from the window's width, never narrower than the face's least
// width (a narrower view scrolls sideways over it, a display cell a click of an arrow): u = width / 22
// gives the rows' heights, the cells are a twentieth of a row. Only what the paint exposes is
// drawn: a blink repaints the characters of flashing sections alone, and a partial paint leaves
// the strip as the last whole paint laid it out (a whole paint's area spans the window; the
// strip's own buttons are cut out of it).
//
// A strip button repaints itself (and the view under it) at once when its caption changes,
// which must not happen inside this paint: the captions are set from a queued call after it.
void CMkpUmdEditor::DrawPanel(QPainter& dc, CEditorHost& view)
{
    QWidget* window = view.HostWidget();
    const QRect shown = FaceClientRect(dc, view);
    QRect client = shown.translated(-view.ScrollPosition());
    if (CStandardButtons* strip = GetStrip())
        client = strip->FitFace(client, [this] { return LeastFaceWidth(); });
    // One cell of the display row a click of an arrow.
    const int cell = std::max(ComputeFaceRows(client).displayRow.width() / kCells, 1);
    view.SetScrollSizes(QSize(client.width(), shown.height()), QSize(cell, cell));
    const QRegion exposed = Exposed(dc);
    CStandardButtons* strip = GetStrip();
    if (strip && (exposed.isEmpty() || exposed.boundingRect().contains(shown))) {
        KeepStripSide();
        strip->Layout(nullptr, client);
        const bool captionsChanged =
            strip->GetDeviceName() != GetDeviceName() || strip->GetDeviceType() != model_->title;
        if (captionsChanged && (window == nullptr || !window->isVisible()))
            ShowStripCaptions();
        else if (captionsChanged && view.HoldsEditor(*this))
            QMetaObject::invokeMethod(window, [this] { ShowStripCaptions(); }, Qt::QueuedConnection);
    }

    const FaceRows rows = ComputeFaceRows(client);
    displayCaptions_ = rows.displayCaptions;
    tallyRow_ = rows.tallyRow;
    tallyCaptions_ = rows.tallyCaptions;

    PlaceCells(display_, rows.displayRow, rows.ledRow);
    PlaceCells(tally_, tallyRow_, QRect());
    display_.LayoutCells();
    tally_.LayoutCells();

    const auto exposes = [&exposed](const QRect& area) { return exposed.isEmpty() || exposed.intersects(area); };
    CLabeler labeler;
    if (exposes(rows.displayTitle))
        labeler.DrawTextColored(dc, rows.displayTitle, kDisplayTitle, kTitleText, kWhite);
    if (exposes(rows.tallyTitle))
        labeler.DrawTextColored(dc, rows.tallyTitle, kTallyTitle, kTitleText, kWhite);
    for (int cell = 0; cell < kCells; ++cell)
        if (const CUmdCell& drawn = display_.Cell(cell); exposes(drawn.characterRect | drawn.ledRect))
            DrawCell(dc, drawn, blinkState_);
    for (int cell = 0; cell < kCells; ++cell)
        if (const CUmdCell& drawn = tally_.Cell(cell); exposes(drawn.characterRect))
            DrawCell(dc, drawn, blinkState_);
    DrawCaptions(dc, labeler, display_, displayCaptions_, exposed);
    DrawCaptions(dc, labeler, tally_, tallyCaptions_, exposed);
    if (exposes(rows.hint))
        labeler.DrawTextColored(dc, rows.hint, kFaceHint, kNoteText, kWhite);
}

void CMkpUmdEditor::ShowStripCaptions()
{
    if (CStandardButtons* strip = GetStrip()) {
        if (strip->GetDeviceName() != GetDeviceName())
            strip->SetDeviceName(GetDeviceName());
        if (strip->GetDeviceType() != model_->title)
            strip->SetDeviceType(model_->title);
    }
}

// --- mouse ---------------------------------------------------------------------------------

void CMkpUmdEditor::OnLButtonUp(unsigned, QPoint point)
{
    CEditorHost* view = GetParentView();
    if (view == nullptr)
        return;
    const DeviceDrag drag = view->GetDeviceDrag();
    if (drag.kind != DeviceDrag::Kind::None) {
        DropOnSection(display_.HitTest(point), drag);
        return;
    }
    OnSectionClick(point);
}

void CMkpUmdEditor::OnSectionClick(QPoint point)
{
    if (const int slot = display_.HitTest(point); slot != CUmdSectionTable::kNone)
        EditSection(CMkpUmdCharSegmentDlg::kSectionMode, slot);
    else if (const int tallySlot = tally_.HitTest(point); tallySlot != CUmdSectionTable::kNone)
        EditSection(CMkpUmdCharSegmentDlg::kTallyMode, tallySlot);
}

void CMkpUmdEditor::OnRButtonDown(unsigned, QPoint point)
{
    ClearSection(display_.HitTest(point));
}
