#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "model/ModelNames.h"
#include "panels/Artefacts.h"
#include "panels/framework/Bitmaps.h"
#include "panels/framework/StandardButtons.h"
#include "support/PaintCounter.h"

namespace {

using K = CStandardButtons::Button;

// The buttons shown, as a set of k.
int VisibleSet(const CStandardButtons::Placement& p)
{
    int set = 0;
    for (int k = 0; k < CStandardButtons::kButtonCount; ++k)
        if (p.visible[k])
            set |= 1 << k;
    return set;
}

QRect Edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button)
{
    const QPointF at(widget->width() / 2, widget->height() / 2);
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

constexpr int Bits(std::initializer_list<int> ks)
{
    int set = 0;
    for (int k : ks)
        set |= 1 << k;
    return set;
}

TEST(StripMask, PerModel)
{
    const std::pair<const char*, int> cases[] = {
        {"RLP-2", 0xDAF},     {"VDP-16160", 0xDAF}, {"JD-4", 0xDAF},     {"VDP-260", 0xDAF},
        {"RLP-32", 0xF8F},    {"MKP-36", 0xF8F},    {"MKP-36-2", 0xF8F}, {"MKP-72", 0xF8F},
        {"MKP-72-2", 0xF8F},  {"RLP-64/8", 0xD8F},  {"RLP-MX/16", 0xFAF}, {"RLP-SD16", 0xFAF},
        {"RLP-SX/16", 0xFAF}, {"RLP-XY/16", 0xFAF}, {"MKP-1", 0xFEF},    {"MKP-2", 0xFEF},
        {"MKP-MX", 0xFEF},    {"MKP-SX", 0xFEF},    {"MKP-XY", 0xFEF},   {"MKP-32", 0xD9F},
        {"MKP-48", 0xFBF},    {"MKP-64", 0xF9F},    {"MKP-128", 0xF9F},  {"MKP-192", 0xF9F},
        {"MKPDTA", 0xDEF},    {"MKPDTB", 0xDEF},    {"MKPMMA", 0xDEF},   {"MKPMMB", 0xDEF},
        {"MKPUMD", 0xDEF},    {"QX7-REV-02", 0},    {"mkp-1", 0},
    };
    for (const auto& [model, mask] : cases)
        EXPECT_EQ(CModelNames::GetStripMask(model), mask) << model;
    // Every panel model of the table has a strip.
    for (const CModelNames::Row& row : CModelNames::Rows())
        EXPECT_EQ(row.stripMask != 0, CModelNames::IsPanelModel(row.model)) << row.model;
}

TEST(StripLayout, PartExampleOnAFaceEndingAt1000)
{
    const auto p = CStandardButtons::ComputeLayout(QRect(0, 0, 1000, 400), 0xFAF, false, CStandardButtons::BitmapSizes());
    EXPECT_EQ(p.rects[K::kOk], QRect(935, 5, 60, 38));
    EXPECT_EQ(p.rects[K::kCancel], QRect(935, 48, 60, 38));
    EXPECT_EQ(p.rects[K::kLevelMap].x(), 856);
    EXPECT_EQ(p.rects[K::kSourceStatus], QRect(763, 5, 88, 38));
    EXPECT_EQ(p.rects[K::kDefaultDestination], QRect(5, 98, 301, 26));
    EXPECT_EQ(p.free, QRect(QPoint(306, 5), QPoint(994, 123)));  // 306..995 by 5..124, edges outside
}

// The layout over the models' masks, with and without a template name.
TEST(StripLayout, TableOverMasksAndTemplateName)
{
    const int common = Bits({K::kOk, K::kCancel, K::kLevelMap, K::kProgram, K::kDeviceName, K::kDeviceType,
                             K::kDescription});
    const int templateColumn = Bits({K::kSelectTemplate});
    const int templateShown = Bits({K::kTemplateToggle, K::kTemplateBox});
    struct Case {
        const char* model;
        bool templateName;
        int visible;
        QRect free;  // left, top, right, bottom as edges
        int sourceStatusX;
    } cases[] = {
        {"RLP-2", false, common | Bits({K::kSourceStatus}), Edges(306, 5, 995, 118), 763},
        {"RLP-32", true, common | Bits({K::kDefaultDestination}), Edges(306, 5, 995, 124), 763},
        {"RLP-64/8", false, common, Edges(306, 5, 995, 118), 763},
        {"MKP-XY", false, common | Bits({K::kSourceStatus, K::kDestStatus, K::kDefaultDestination}),
         Edges(306, 5, 995, 124), 763},
        {"MKP-32", false, common | templateColumn, Edges(306, 5, 777, 86), 684},
        {"MKP-32", true, common | templateColumn | templateShown, Edges(306, 5, 777, 86), 684},
        {"MKP-48", true, common | templateColumn | templateShown | Bits({K::kSourceStatus, K::kDefaultDestination}),
         Edges(306, 5, 777, 124), 684},
        {"MKP-64", false, common | templateColumn | Bits({K::kDefaultDestination}), Edges(306, 5, 777, 124), 684},
        {"MKPUMD", true, common | Bits({K::kSourceStatus, K::kDestStatus}), Edges(306, 5, 995, 118), 763},
    };
    for (const Case& c : cases) {
        const auto p = CStandardButtons::ComputeLayout(QRect(0, 0, 1000, 400), CModelNames::GetStripMask(c.model),
                                                       c.templateName, CStandardButtons::BitmapSizes());
        EXPECT_EQ(VisibleSet(p), c.visible) << c.model << " " << c.templateName;
        EXPECT_EQ(p.free, c.free) << c.model;
        EXPECT_EQ(p.rects[K::kSourceStatus].x(), c.sourceStatusX) << c.model;
    }
    // The template column and its box on a face that does not start at 0.
    const auto p = CStandardButtons::ComputeLayout(QRect(20, 30, 980, 400), 0xF9F, true, CStandardButtons::BitmapSizes());
    EXPECT_EQ(p.rects[K::kSelectTemplate], QRect(777, 35, 74, 38));
    EXPECT_EQ(p.rects[K::kTemplateToggle], QRect(777, 78, 74, 38));
    EXPECT_EQ(p.rects[K::kTemplateBox], QRect(777, 121, 1000 - 777 - 5, 27));
    EXPECT_EQ(p.rects[K::kDeviceType], QRect(25, 66, 301, 26));
    EXPECT_EQ(p.rects[K::kDescription], QRect(25, 97, 301, 26));
    EXPECT_EQ(p.free, QRect(QPoint(326, 35), QPoint(776, 153)));
}

// The least width a face needs beside its strip: the columns on the right keep the strip's gap
// of 5 pixels from the information boxes and from the parts a face draws in their rows; the
// template column counts with its toggle and box only while a template name shows them.
TEST(StripLayout, LeastWidthKeepsTheColumnsOnTheRightClearOfWhatStandsBesideThem)
{
    const QRect hoverBox(316, 35, 100, 50);
    const QRect locator(316, 5, 192, 96);
    const QRect infoStrip(516, 73, 330, 60);
    const QRect belowTheStrip(0, 200, 2000, 50);
    struct Case {
        const char* model;
        bool templateName;
        std::vector<QRect> parts;
        int least;
    } cases[] = {
        {"RLP-SD16", false, {}, 306 + 5 + 237},
        {"RLP-SD16", false, {belowTheStrip}, 306 + 5 + 237},
        {"RLP-64/8", false, {hoverBox}, 416 + 5 + 144},
        {"MKP-48", false, {}, 306 + 5 + 316},
        {"MKP-192", false, {locator, infoStrip}, 846 + 5 + 144},
        {"MKP-192", true, {locator, infoStrip}, 846 + 5 + 223},
    };
    const auto sizes = CStandardButtons::BitmapSizes();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.templateName ? " with a template" : ""));
        const int mask = CModelNames::GetStripMask(c.model);
        const int least = CStandardButtons::ComputeLeastWidth(mask, c.templateName, sizes, c.parts);
        EXPECT_EQ(least, c.least);
        // Whether the columns on the right keep `gap` pixels free between them and the parts
        // and the information boxes.
        const auto clear = [&](int width, int gap) {
            const auto p = CStandardButtons::ComputeLayout(QRect(0, 0, width, 400), mask, c.templateName, sizes);
            std::vector<QRect> standing = c.parts;
            for (int k = K::kDeviceName; k <= K::kDescription; ++k)
                if (p.visible[k])
                    standing.push_back(p.rects[k]);
            for (int k = K::kOk; k <= K::kDestStatus; ++k)
                for (const QRect& part : standing)
                    if (p.visible[k] && p.rects[k].intersects(part.adjusted(-gap, 0, gap, 0)))
                        return false;
            return true;
        };
        EXPECT_TRUE(clear(least, 5));
        EXPECT_FALSE(clear(least - 1, 5));
        EXPECT_FALSE(clear(least - 6, 0)) << "a narrower face puts a button on what stands beside it";
    }
}

// The picture a button paints follows its mode and its pressed and focus state.
TEST(MCPButton, DrawItemPicksThePictureOfTheModeAndState)
{
    CMCPButton button;
    button.LoadBitmaps(CStandardButtons::BitmapIds(K::kLevelMap));
    EXPECT_EQ(button.GetBitmapSize(), QSize(74, 38));
    auto painted = [&](int mode, bool selected, bool focused) {
        button.SetMode(mode);
        QImage image(74, 38, QImage::Format_RGB32);
        QPainter painter(&image);
        button.DrawItem(painter, QRect(0, 0, 74, 38), selected, focused);
        return image;
    };
    auto picture = [](int id) { return LoadBitmapResource(id).toImage().convertToFormat(QImage::Format_RGB32); };
    EXPECT_EQ(painted(2, false, false), picture(466));
    EXPECT_EQ(painted(1, false, true), picture(466));
    EXPECT_EQ(painted(1, true, true), picture(458));
    EXPECT_EQ(painted(0, false, false), picture(465));
    EXPECT_EQ(painted(0, true, false), picture(457));
    CMCPButton none;
    EXPECT_EQ(none.GetBitmapSize(), QSize(0, 0));
    EXPECT_EQ(none.Create(nullptr, 98800), 0);
    EXPECT_FALSE(none.HasWindow());
}

class StripWidgets : public ::testing::Test {
protected:
    QWidget face_;
    CStandardButtons strip_;
};

TEST_F(StripWidgets, CreateLoadsThePicturesOnce)
{
    strip_.Create(0xFBF, nullptr);
    EXPECT_FALSE(strip_.GetButton(0).HasWindow());
    strip_.Create(0xFBF, &face_);
    const auto sizes = CStandardButtons::BitmapSizes();
    for (int k = 0; k < CStandardButtons::kButtonCount; ++k) {
        const CMCPButton& button = strip_.GetButton(k);
        ASSERT_TRUE(button.HasWindow()) << k;
        EXPECT_EQ(button.Window()->objectName(), QString::number(98800 + k));
        EXPECT_EQ(button.GetBitmapSize(), sizes[k]) << k;
        EXPECT_EQ(button.GetMode(), 2);
    }
    QPushButton* first = strip_.GetButton(0).Window();
    EXPECT_EQ(strip_.GetButton(0).Create(&face_, 98800), 0);
    strip_.Create(0x001, &face_);
    EXPECT_EQ(strip_.GetButton(0).Window(), first);
    EXPECT_EQ(strip_.GetMask(), 0x001);
}

// The face sets the strip's captions while it paints: the box is painted later, once, never
// inside the paint that set it (a paint there makes the parent paint again, without end).
TEST_F(StripWidgets, ACaptionIsPaintedLaterAndOnce)
{
    velk::test::PaintCounter counter;
    strip_.Create(0xFBF, &face_);
    face_.resize(800, 200);
    face_.show();
    QPushButton* box = strip_.GetButton(CStandardButtons::kDeviceName).Window();
    box->show();
    QApplication::processEvents();
    box->installEventFilter(&counter);
    strip_.SetDeviceName("PANEL 1");
    EXPECT_EQ(counter.paints, 0) << "not painted inside the caller";
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    strip_.SetDeviceName("PANEL 1");
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1) << "the same caption paints nothing again";
}

// A face whose parts move with its unit: its least width is the first whole number of units at
// which the strip on it stands clear, never less than the strip's own least width.
TEST_F(StripWidgets, LeastUnitWidthIsTheFirstUnitAtWhichTheFaceStandsClear)
{
    strip_.Create(CModelNames::GetStripMask("MKPUMD"), &face_);
    ASSERT_EQ(strip_.LeastWidth(), 306 + 5 + 237);
    // A row across the face, four units down: clear of the lowest box (its bottom row 92) and the
    // strip's gap from 4 u - 5 > 92 on, that is from a unit of 25.
    const auto rowFourUnitsDown = [](const QRect& face, const CStandardButtons::Placement& placed) {
        const int unit = face.width() / 22;
        return !placed.Covers(QRect(0, 4 * unit - CStandardButtons::kGap, face.width(), unit));
    };
    EXPECT_EQ(strip_.LeastUnitWidth(22, rowFourUnitsDown), 22 * 25);
    const auto anyFace = [](const QRect&, const CStandardButtons::Placement&) { return true; };
    EXPECT_EQ(strip_.LeastUnitWidth(22, anyFace), 306 + 5 + 237);
    const auto noFace = [](const QRect&, const CStandardButtons::Placement&) { return false; };
    EXPECT_EQ(strip_.LeastUnitWidth(22, noFace), 306 + 5 + 237);
}

// Given a side, the strip puts its columns on the right there, from the side's top right corner
// wherever the face is scrolled; the side is as tall as they are. Where the face's band fits
// beside the side (the least width with those columns in the face fits the view), the face is
// the view's width and keeps clear of them as if they stood at its right edge, however wide the
// face grows beyond; else it starts below the side, its free area runs to its right edge less
// the gap, nothing of the strip stands over it, and it needs no more width than its boxes and its
// parts.
TEST(StripBeside, TheColumnsOnTheRightStandInTheSideAndTheFaceBesideOrBelowThem)
{
    const struct {
        const char* model;
        QSize side;
        int freeBottom;  // below the face's top
        int leastInFace;
        int freeRight;  // from the band's right edge: the template column ends it
    } cases[] = {{"MKP-72", {149, 91}, 124, 311 + 144, 5},
                 {"MKPDTA", {242, 91}, 118, 311 + 237, 5},
                 {"MKP-48", {321, 91}, 124, 311 + 316, 223}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        QWidget face;
        QWidget side;
        CStandardButtons strip;
        const int mask = CModelNames::GetStripMask(c.model);
        EXPECT_EQ(CStandardButtons::ComputeSideWidth(mask, CStandardButtons::BitmapSizes()), c.side.width());
        strip.Create(mask, &face, &side);
        ASSERT_TRUE(strip.StandsBeside());
        EXPECT_EQ(strip.SideWidth(), c.side.width());
        EXPECT_EQ(strip.SideSize(), c.side);
        const auto least = [&strip] { return strip.LeastWidth(); };
        for (const QRect shown : {QRect(0, 0, 900, 600), QRect(-300, -40, 900, 600)}) {
            // Room beside the side: the face is the view; its band keeps clear of the side's
            // columns at the view's right edge, even where the face grows wider.
            const QRect beside = strip.FitFace(shown, least);
            EXPECT_FALSE(strip.FaceBelow());
            EXPECT_EQ(beside, shown);
            const QRect free = strip.Layout(nullptr, QRect(beside.topLeft(), QSize(1400, 600)));
            const QPushButton& ok = *strip.GetButton(K::kOk).Window();
            EXPECT_EQ(ok.parentWidget(), &side);
            EXPECT_EQ(ok.geometry(), QRect(c.side.width() - 5 - 60, 5, 60, 38));
            EXPECT_EQ(strip.GetButton(K::kProgram).Window()->geometry(),
                      QRect(c.side.width() - 5 - 60 - 5 - 74, 48, 74, 38));
            EXPECT_FALSE(ok.isHidden());
            EXPECT_EQ(strip.GetButton(K::kDeviceName).Window()->parentWidget(), &face);
            EXPECT_EQ(strip.GetButton(K::kDeviceName).Window()->geometry(), QRect(shown.topLeft() + QPoint(5, 5), QSize(301, 26)));
            EXPECT_EQ(free.x() + free.width(), shown.x() + 900 - c.freeRight) << "the band's, not the face's, edge";
            EXPECT_TRUE(strip.Plan(beside).Covers(QRect(shown.x() + 900 - c.side.width(), shown.y(), 10, 10)));
            // No room: the face starts below the side and is as wide as its boxes ask.
            const QRect narrow(shown.topLeft(), QSize(c.leastInFace - 1, 600));
            const QRect below = strip.FitFace(narrow, least);
            EXPECT_TRUE(strip.FaceBelow());
            EXPECT_EQ(below, QRect(shown.x(), shown.y() + c.side.height(), std::max(narrow.width(), 311), 600 - c.side.height()));
            EXPECT_EQ(strip.Layout(nullptr, below),
                      Edges(below.x() + 306, below.y() + 5, below.x() + below.width() - 5, below.y() + c.freeBottom));
            EXPECT_EQ(ok.geometry(), QRect(c.side.width() - 5 - 60, 5, 60, 38)) << "the side stays in its corner";
            EXPECT_FALSE(strip.Plan(below).Covers(QRect(below.x() + 320, below.y(), below.width() - 320, 130)));
            EXPECT_EQ(strip.LeastWidth({QRect(316, 5, 500, 20)}), 816 + 5);
            EXPECT_EQ(strip.FitFace(QRect(shown.topLeft(), QSize(c.leastInFace, 600)), least).width(), c.leastInFace)
                << "the least width that leaves the band beside the side";
            EXPECT_FALSE(strip.FaceBelow());
        }
        // Without a side, as before: the columns stand in the face from its right edge.
        CStandardButtons inFace;
        inFace.Create(mask, &face);
        EXPECT_EQ(inFace.SideWidth(), 0);
        EXPECT_EQ(inFace.SideSize(), QSize());
        inFace.Layout(nullptr, QRect(0, 0, 900, 600));
        EXPECT_EQ(inFace.GetButton(K::kOk).Window()->geometry(), QRect(900 - 5 - 60, 5, 60, 38));
    }
    // The template box under the template column makes the side taller, while a name is set.
    CStandardButtons strip;
    QWidget face;
    QWidget side;
    strip.Create(CModelNames::GetStripMask("MKP-48"), &face, &side);
    strip.SetTemplateName("P48 B");
    EXPECT_EQ(strip.SideSize(), QSize(321, 91 + 27 + 5));
}

TEST_F(StripWidgets, BoxesAndModes)
{
    strip_.SetDeviceName("early");  // no window yet: kept, not shown
    strip_.Create(0xFBF, &face_);
    EXPECT_EQ(strip_.GetButton(K::kDeviceName).GetCaption(), "");
    strip_.SetDeviceName("PANEL 7");
    strip_.SetDeviceType("MKP-48");
    EXPECT_EQ(strip_.GetButton(K::kDeviceName).GetCaption(), "Device Name: PANEL 7");
    EXPECT_EQ(strip_.GetButton(K::kDeviceType).GetCaption(), "Device Type: MKP-48");
    strip_.SetDefaultDestination("", 1);
    EXPECT_EQ(strip_.GetButton(K::kDefaultDestination).GetCaption(), "No Destination");
    EXPECT_EQ(strip_.GetButton(K::kDefaultDestination).GetMode(), 0);
    strip_.SetDefaultDestination("MON 2", 0);
    EXPECT_EQ(strip_.GetButton(K::kDefaultDestination).GetCaption(), "Default Destination: MON 2");
    EXPECT_EQ(strip_.GetButton(K::kDefaultDestination).GetMode(), 2);

    strip_.SetTemplateName("PARENT");
    EXPECT_EQ(strip_.GetButton(K::kTemplateBox).GetCaption(), "Template: PARENT");
    EXPECT_FALSE(strip_.GetButton(K::kTemplateBox).Window()->isHidden());
    EXPECT_FALSE(strip_.GetButton(K::kTemplateToggle).Window()->isHidden());
    strip_.SetTemplateName("");
    EXPECT_EQ(strip_.GetButton(K::kTemplateBox).GetCaption(), "");
    EXPECT_TRUE(strip_.GetButton(K::kTemplateBox).Window()->isHidden());
    EXPECT_TRUE(strip_.GetButton(K::kTemplateToggle).Window()->isHidden());

    strip_.SetLevelMapMode(0);
    strip_.SetTemplateToggleMode(1);
    strip_.SetSourceStatusMode(0);
    strip_.SetDestStatusMode(1);
    EXPECT_EQ(strip_.GetButton(K::kLevelMap).GetMode(), 0);
    EXPECT_EQ(strip_.GetButton(K::kTemplateToggle).GetMode(), 1);
    EXPECT_EQ(strip_.GetButton(K::kSourceStatus).GetMode(), 0);
    EXPECT_EQ(strip_.GetButton(K::kDestStatus).GetMode(), 1);

    const QRect free = strip_.Layout(nullptr, QRect(0, 0, 1000, 400));
    EXPECT_EQ(free, QRect(QPoint(306, 5), QPoint(776, 123)));
    EXPECT_EQ(strip_.GetButton(K::kOk).Window()->geometry(), QRect(935, 5, 60, 38));
    EXPECT_TRUE(strip_.GetButton(K::kDestStatus).Window()->isHidden());
    EXPECT_EQ(strip_.HitDestinationBox(QPoint(5, 98)), 1);
    EXPECT_EQ(strip_.HitDestinationBox(QPoint(306, 98)), 0);
    strip_.HideAll();
    for (int k = 0; k < CStandardButtons::kButtonCount; ++k)
        EXPECT_TRUE(strip_.GetButton(k).Window()->isHidden()) << k;
}

TEST_F(StripWidgets, ClicksRightClicksAndDoubleClicksReachTheHandlers)
{
    std::vector<std::string> calls;
    strip_.OnCommand = [&](int command) { calls.push_back("command " + std::to_string(command)); };
    strip_.OnRightClick = [&](int id) { calls.push_back("right " + std::to_string(id)); };
    strip_.OnDoubleClick = [&](int id) { calls.push_back("double " + std::to_string(id)); };
    strip_.Create(0xFEF, &face_);
    strip_.Layout(nullptr, QRect(0, 0, 1000, 400));
    face_.resize(1000, 400);
    face_.show();
    QWidget* program = strip_.GetButton(K::kProgram).Window();
    QWidget* destination = strip_.GetButton(K::kDefaultDestination).Window();
    SendMouse(program, QEvent::MouseButtonPress, Qt::LeftButton);
    SendMouse(program, QEvent::MouseButtonRelease, Qt::LeftButton);
    SendMouse(destination, QEvent::MouseButtonPress, Qt::RightButton);
    SendMouse(destination, QEvent::MouseButtonRelease, Qt::RightButton);
    SendMouse(destination, QEvent::MouseButtonDblClick, Qt::LeftButton);
    SendMouse(destination, QEvent::MouseButtonRelease, Qt::LeftButton);
    // A right click sends no command; the double click then runs the default handling too.
    EXPECT_EQ(calls, (std::vector<std::string>{"command 33267", "right 98811", "double 98811", "command 33275"}));
    EXPECT_EQ(CStandardButtons::CommandOf(K::kDestStatus), 33272);
}

// The strip laid out on a fake panel face, kept as a picture.
TEST_F(StripWidgets, StripOnAFakePanelFaceOffscreen)
{
    face_.resize(1000, 230);
    face_.setAutoFillBackground(true);
    QPalette palette = face_.palette();
    palette.setColor(QPalette::Window, QColor(60, 60, 70));
    face_.setPalette(palette);
    strip_.Create(CModelNames::GetStripMask("MKP-48"), &face_);
    strip_.SetDeviceName("STUDIO A MKP");
    strip_.SetDeviceType("MKP-48");
    strip_.SetDefaultDestination("MON 2", 1);
    strip_.SetTemplateName("STUDIO B MKP");
    strip_.SetLevelMapMode(0);
    strip_.SetSourceStatusMode(0);
    const QRect free = strip_.Layout(nullptr, QRect(0, 0, 1000, 230));
    face_.show();
    QImage image = face_.grab().toImage();
    QPainter painter(&image);
    painter.setPen(QPen(Qt::yellow, 1, Qt::DashLine));
    painter.drawRect(free.adjusted(0, 0, -1, -1));
    painter.end();
    EXPECT_TRUE(velk::test::SaveArtefact(image, "strip.png"));
    // The pictures are drawn: OK's corner shows the picture, not the face's colour.
    EXPECT_NE(image.pixelColor(940, 20), QColor(60, 60, 70));
}

}  // namespace
