// The system diagram in the working view keeps its layout from one paint to the next. Whatever
// changed in the device list, a paint of a part of the view (as a scroll step exposes one)
// shows the list as it is now, and the hit test sees where its devices are drawn. Whatever page
// had the scroll bars since, the diagram comes back where it was left.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>

#include "RecordingEditor.h"
#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainWinTab.h"
#include "app/Navigation.h"
#include "app/views/SystemDiagram.h"
#include "app/views/SystemDiagramPainter.h"
#include "app/views/SystemDiagramView.h"
#include "app/views/WorkingView.h"
#include "model/ConfNameFormatter.h"
#include "model/FakeDeviceDiscovery.h"
#include "model/ModelNames.h"
#include "support/TestFolder.h"

namespace velk::test {
namespace {

QImage Blank(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(128, 128, 128));
    return image;
}

class SystemDiagramViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CConfNameFormatter::SetSmallIcons(0);
        app.Navigation.CurrentViewName = "mainview";
        strip.AttachToNavigation();
        app.Navigation.InitTabList();
        app.FillMainTabs();
        ASSERT_EQ(doc.OnNewDocument(), 1);
        app.SetDocument(&doc);
        strip.Editors().SetDeviceModelSource([this](const std::string& name) { return doc.Store.GetDeviceModel(name); });
        view().OnInitialUpdate();
        strip.resize(900, 700);
        strip.show();
        for (int i = 0; i < 12; ++i)
            ASSERT_EQ(doc.Store.CreateDeviceWithModel("P" + std::to_string(i), 4, 1, "RLP-32"), 1);
        ASSERT_EQ(doc.Store.CreateDeviceWithModel("QX", 1, 1, "QX7-REV-02"), 1);
        Shown(Whole());
    }

    void TearDown() override
    {
        CConfNameFormatter::SetSmallIcons(0);
        doc.OnCloseDocument();
        app.SetDocument(nullptr);
        app.Navigation.AttachStrip({});
    }

    CWorkingView& view() { return strip.WorkingView(); }
    CSystemDiagramView& diagram()
    {
        return dynamic_cast<CSystemDiagramView&>(*view().Editors().Find(kSystemDiagramEntry));
    }
    QRect Whole() { return view().viewport()->rect(); }
    // All of the client area but its last row.
    QRect Part() { return Whole().adjusted(0, 0, 0, -1); }

    // What the view paints of a part of its client area.
    QImage Shown(const QRect& part)
    {
        QImage image = Blank(view().viewport()->size());
        QPainter painter(&image);
        diagram().Draw(painter, part);
        painter.end();
        return image;
    }

    DiagramLayout FreshLayout()
    {
        return CSystemDiagram::Layout(CSystemDiagram::Gather(doc.Store), view().viewport()->width(),
                                      CConfNameFormatter::UseSmallIcons() != 0);
    }

    // A drawing of the list as it is now, at the view's scroll position, against what a paint
    // of a part of the view shows; and the rectangles the list holds against it.
    void ExpectPartFollowsTheList(const std::string& after)
    {
        SCOPED_TRACE(after);
        const QRect part = Part();
        const QImage shown = Shown(part);
        const DiagramLayout layout = FreshLayout();
        QImage fresh = Blank(view().viewport()->size());
        QPainter painter(&fresh);
        painter.translate(-view().ScrollPosition());
        PaintSystemDiagram(painter, layout, CConfNameFormatter::UseSmallIcons() != 0);
        painter.end();
        EXPECT_TRUE(shown.copy(part) == fresh.copy(part));

        const std::vector<DiagramDevice> devices = CSystemDiagram::Gather(doc.Store);
        for (const DiagramItem& item : layout.items) {
            DeviceRect rect;
            EXPECT_EQ(doc.Store.GetDeviceRect(devices[item.device].listName, rect), 1);
            EXPECT_EQ(rect, item.rect) << devices[item.device].listName;
        }
        EXPECT_EQ(diagram().CellSize(), layout.cellSize);
    }

    // The frame's next tick, which redraws the view when asked, and the paints and layouts the
    // window system has queued, done.
    void Settle()
    {
        if (app.Flags.RedrawViewFlag) {
            app.Flags.RedrawViewFlag = false;
            view().RefreshView();
        }
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    void ClickTab(const std::string& text)
    {
        QTabBar& tabs = *strip.TabBar();
        for (int i = 0; i < tabs.count(); ++i)
            if (tabs.tabText(i).toStdString() == text)
                tabs.setCurrentIndex(i);
        Settle();
    }

    TestHome home;
    FakeDeviceDiscovery discovery;
    CVelkApp app;
    CVelkDoc doc{app.DocumentParts()};
    CMainWinTab strip{app};
};

TEST_F(SystemDiagramViewTest, APaintOfAPartFollowsEveryChangeOfTheList)
{
    ExpectPartFollowsTheList("the first paint");

    ASSERT_EQ(doc.Store.CreateDeviceWithModel("NEW", 4, 1, "MKP-XY"), 1);
    ExpectPartFollowsTheList("a device added");

    // The new name takes the freed slot, in the same place on the diagram.
    ASSERT_EQ(doc.Store.RemoveDevice("P5"), 1);
    ASSERT_EQ(doc.Store.CreateDeviceWithModel("RENAMED", 4, 1, "RLP-32"), 1);
    ASSERT_EQ(doc.Store.FindDeviceIndex("RENAMED"), 5);
    ExpectPartFollowsTheList("a device renamed");

    ASSERT_EQ(doc.Store.RemoveDevice("P1"), 1);
    ExpectPartFollowsTheList("a device deleted");

    // A panel that becomes a signal processor moves to a row of its own; a taller picture
    // moves the devices after it.
    ASSERT_EQ(doc.Store.SetDeviceType("P3", 3), 1);
    ExpectPartFollowsTheList("a device moved to another row");
    ASSERT_EQ(doc.Store.SetDeviceModel("P4", "MKP-192"), 1);
    ExpectPartFollowsTheList("a device of another model");

    DeviceRect grown;
    DeviceRect old;
    ASSERT_EQ(doc.Store.SelectDevice(doc.Store.FindDeviceIndex("P6"), grown, old), 1);
    ExpectPartFollowsTheList("a device selected");

    CConfNameFormatter::SetSmallIcons(1);
    ExpectPartFollowsTheList("small pictures");
    CConfNameFormatter::SetSmallIcons(0);
    ExpectPartFollowsTheList("normal pictures again");

    strip.resize(500, 700);
    ExpectPartFollowsTheList("a narrower window");

    ASSERT_EQ(doc.OnNewDocument(), 1);
    ExpectPartFollowsTheList("a new document");
    ASSERT_EQ(doc.Store.CreateDeviceWithModel("ONLY", 4, 1, "RLP-32"), 1);
    ExpectPartFollowsTheList("its first device");
}

// The roll call's changes reach the view as a paint of all of it (the refresh timer's), which
// gathers the list again.
TEST_F(SystemDiagramViewTest, APaintOfTheWholeViewFollowsTheRollCall)
{
    discovery.Add(Discovered("P2", "RLP-32", 4, 1, "10.0.0.2", 5001, 2));
    Shown(Whole());
    ExpectPartFollowsTheList("a panel answering");
    EXPECT_TRUE(CSystemDiagram::Gather(doc.Store)[2].active);
}

// The area to scroll over ends with the last device: scrolled to the end, the last row is in
// sight with its labels, and nothing but the margin follows.
TEST_F(SystemDiagramViewTest, ScrollingEndsWithTheLastDevice)
{
    {
        CTsxDataStore::DurableStep step(doc.Store);
        for (int i = 12; i < 300; ++i)
            ASSERT_EQ(doc.Store.CreateDeviceWithModel("P" + std::to_string(i), 4, 1, "RLP-32"), 1);
    }
    Shown(Whole());
    const DiagramLayout layout = FreshLayout();
    QScrollBar& bar = *view().verticalScrollBar();
    EXPECT_EQ(bar.maximum() + view().viewport()->height(), layout.extent.bottom + CSystemDiagram::kScrollMargin);
    bar.setValue(bar.maximum());
    DeviceRect last;
    ASSERT_EQ(doc.Store.GetDeviceRect("P299", last), 1);
    const int bottomInView = last.bottom - view().ScrollPosition().y();
    EXPECT_LE(bottomInView, view().viewport()->height() - CSystemDiagram::kScrollMargin);
    EXPECT_GT(bottomInView, view().viewport()->height() - 2 * CSystemDiagram::kScrollMargin);
}

// A diagram of 2000 panels with small pictures in a window as wide as at 1366: with the view's
// vertical bar a row holds 9 pictures, without it (as on a face, which has none) 10. Scrolled to
// its end, the diagram comes back there after a face's OK or Cancel, after the program-status
// page, and after the return to the tab shown that a save and a send make.
TEST_F(SystemDiagramViewTest, TheDiagramComesBackWhereItWasLeftAtItsEnd)
{
    CConfNameFormatter::SetSmallIcons(1);
    {
        CTsxDataStore::DurableStep step(doc.Store);
        for (int i = 12; i < 2000; ++i)
            ASSERT_EQ(doc.Store.CreateDeviceWithModel("P" + std::to_string(i), 4, 1, "RLP-32"), 1);
    }
    Settle();
    QScrollBar& bar = *view().verticalScrollBar();
    ASSERT_TRUE(bar.isVisible());
    const int step = CSystemDiagram::kComputerSmall.width * 7 / 4;
    strip.resize(strip.width() + 9 * step - 2 - view().viewport()->width(), strip.height());
    Settle();
    ASSERT_EQ(FreshLayout().columns, 9);
    ASSERT_EQ(CSystemDiagram::Layout(CSystemDiagram::Gather(doc.Store), view().viewport()->width() + bar.width(), true)
                  .columns,
              10)
        << "the view without its bar holds one more picture a row";

    // The panel's face: it fits the window, with nothing to scroll over.
    std::vector<std::string> log;
    const CModelNames::Row& rlp32 = *CModelNames::Find("RLP-32");
    RecordingEditor& face = strip.Editors().Emplace<RecordingEditor>(std::string(rlp32.editorClass), "rlp32", log);
    face.draw = [](QPainter&, CEditorHost& host) { host.SetScrollSizes(QSize(), QSize(1, 1)); };
    const struct {
        const char* what;
        bool fromFace;
        std::function<void()> back;
    } ways[] = {
        {"a face's OK", true, [&] { view().EditorOk(rlp32.typeCode, "P1999"); }},
        {"a face's Cancel", true, [&] { view().OnEditorCancel(rlp32.typeCode, "P1999"); }},
        {"the program-status page, then System", false,
         [&] {
             ClickTab("Program");
             ClickTab("System");
         }},
        // A save and a send leave the tab shown and open it again.
        {"the return to the tab shown of a save and a send", false,
         [&] {
             strip.SetCurSel(0);
             strip.ActivateSelectedTab(CMainWinTab::kLoadEditCopy);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        bar.triggerAction(QAbstractSlider::SliderToMaximum);
        Settle();
        const QPoint end = view().ScrollPosition();
        ASSERT_GT(end.y(), 0);
        DeviceRect last;
        ASSERT_EQ(doc.Store.GetDeviceRect("P1999", last), 1);
        const QPoint onLast = QPoint(last.left + 2, last.top + 2) - end;
        if (way.fromFace) {
            diagram().Actions().Configure("P1999");
            Settle();
            ASSERT_NE(app.Navigation.CurrentViewName, "mainview");
        }
        way.back();
        Settle();
        ASSERT_EQ(app.Navigation.CurrentViewName, "mainview");
        EXPECT_EQ(view().ScrollPosition(), end);
        // The next click where the last panel stood is on it.
        EXPECT_EQ(diagram().HitTest(onLast), doc.Store.FindDeviceIndex("P1999"));
    }
}

}  // namespace
}  // namespace velk::test
