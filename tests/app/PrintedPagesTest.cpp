// The printed pages as a reader sees them. The destination list and the controller's tie-line
// list are printed through the main view's print job onto PDF paper at the printer's high
// resolution; the pages are rendered to pictures (pdftoppm) and their text boxes read back
// (pdftotext), then measured: a line of text as high as the list font at the picture's
// resolution, the title on the page's first line, the rules under the column headers and
// under every tie line clear of the text, every name whole. The PDFs and pictures are kept in
// the build tree's test-output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTableWidget>

#include "PdfPages.h"
#include "ShellTestSupport.h"
#include "app/VelkApp.h"
#include "app/Navigation.h"
#include "app/printing/ControllerPrinter.h"
#include "app/printing/ListPrinter.h"
#include "app/printing/PageFrame.h"
#include "app/views/VelkView.h"
#include "app/views/WorkingView.h"
#include "platform/Format.h"
#include "srcdest/DeviceListCtrl.h"
#include "srcdest/SrcDestEditor.h"

namespace velk {
namespace {

// Pictures at 1.5 picture pixels to the screen pixel: a one-unit rule stays a visible line.
constexpr int kPictureDpi = 144;

using test::RenderPdfPages;
using test::TestOutputFolder;
using Word = test::PdfWord;

// The words of the text layer, their boxes in picture pixels.
std::vector<Word> PdfWords(const QString& pdf)
{
    return test::ReadPdfWords(pdf, kPictureDpi / 72.0);
}

std::vector<Word> WordsOf(const std::vector<Word>& words, int page, const std::string& text)
{
    std::vector<Word> found;
    std::copy_if(words.begin(), words.end(), std::back_inserter(found),
                 [&](const Word& word) { return word.page == page && word.text == text; });
    return found;
}

bool Dark(const QImage& picture, int x, int y)
{
    return qGray(picture.pixel(x, y)) < 128;
}

// Picture rows [top, bottom) that carry ink between left and right, as runs [first, end); the
// rows of rules are passed over.
std::vector<std::pair<int, int>> InkRuns(const QImage& picture, int left, int right, int top, int bottom,
                                         const std::vector<int>& rules = {})
{
    std::vector<std::pair<int, int>> runs;
    left = std::max(left, 0);
    right = std::min(right, picture.width());
    top = std::max(top, 0);
    bottom = std::min(bottom, picture.height());
    for (int y = top; y < bottom; ++y) {
        if (std::find(rules.begin(), rules.end(), y) != rules.end())
            continue;
        bool ink = false;
        for (int x = left; x < right && !ink; ++x)
            ink = Dark(picture, x, y);
        if (!ink)
            continue;
        if (!runs.empty() && runs.back().second == y)
            runs.back().second = y + 1;
        else
            runs.emplace_back(y, y + 1);
    }
    return runs;
}

// The picture rows in [top, bottom) that are a rule: dark over nine tenths of [left, right).
std::vector<int> Rules(const QImage& picture, int left, int right, int top, int bottom)
{
    std::vector<int> rules;
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height()); ++y) {
        int dark = 0;
        for (int x = left; x < right; ++x)
            dark += Dark(picture, x, y) ? 1 : 0;
        if (dark * 10 >= (right - left) * 9)
            rules.push_back(y);
    }
    return rules;
}

// Where the printed page lies in its picture: the printable area's corner and the picture
// pixels to one screen pixel (the page routines' unit).
struct Sheet {
    QPointF origin;
    double k = 1.0;
    double X(double units) const { return origin.x() + units * k; }
    double Y(double units) const { return origin.y() + units * k; }
};

Sheet SheetOf(const QPrinter& printer)
{
    const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Inch);
    return {paint.topLeft() * kPictureDpi, kPictureDpi / pageframe::ScreenDpi(false)};
}

// The printable area in screen pixels, as the page routines see it.
QRect LogicalArea(const QPrinter& printer)
{
    return QRect(0, 0, static_cast<int>(printer.width() / (printer.logicalDpiX() / pageframe::ScreenDpi(true))),
                 static_cast<int>(printer.height() / (printer.logicalDpiY() / pageframe::ScreenDpi(false))));
}

QPrinter* PdfPrinter(const QString& path)
{
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setOutputFileName(path);
    return printer;
}

// A reader's checks of a line of text: no taller than the font and rows one row pitch apart.
void ExpectTextRows(const std::vector<std::pair<int, int>>& runs, double em, double pitch, int atLeast)
{
    ASSERT_GE(static_cast<int>(runs.size()), atLeast) << "lines of text in the rows";
    for (const auto& [first, end] : runs) {
        EXPECT_LE(end - first, em + 1) << "a line of text at picture row " << first << " is taller than the font";
        EXPECT_GE(end - first, 0.4 * em) << "a line of text at picture row " << first << " is too small to read";
        const double rows = (first - runs.front().first) / pitch;
        EXPECT_NEAR(rows, std::round(rows), 0.15) << "line at picture row " << first << " is off the row pitch";
    }
}

// On every line of a page each word ends before the next begins: no text runs under its
// neighbour's cell.
void ExpectNoWordsTouch(std::vector<Word> words, int page)
{
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        return std::make_pair(a.box.bottom(), a.box.left()) < std::make_pair(b.box.bottom(), b.box.left());
    });
    const Word* previous = nullptr;
    for (const Word& word : words) {
        if (word.page != page)
            continue;
        if (previous && std::abs(previous->box.bottom() - word.box.bottom()) < 1) {
            EXPECT_LT(previous->box.right(), word.box.left())
                << "\"" << previous->text << "\" runs into \"" << word.text << "\"";
        }
        previous = &word;
    }
}

// A catalogue device in use, named by its index after a word ("MON    3", "M  3").
CSrcDestDeviceDef ListDevice(int index, const char* name8, const char* name4, int levelCount)
{
    CSrcDestDeviceDef device;
    device.deviceIndex = index;
    device.name8 = Format("%s%5d", name8, index);
    device.name4 = Format("%s%3d", name4, index);
    device.inUse = 1;
    device.levelCount = levelCount;
    return device;
}

// The main view with the list printer in front of the controller printer, as the program
// wires them; pages go to PDF files in the output folder.
class PrintedPagesTest : public ::testing::Test {
protected:
    PrintedPagesTest()
    {
        listPrinter.SetOtherRoutines(&controllerPrinter);
        view.SetPageRoutines(&listPrinter);
    }

    // Prints through the main view's job; the page count.
    int Print(const QString& pdf)
    {
        printer.reset(PdfPrinter(pdf));
        CPrintInfo info;
        info.Preview = true;
        EXPECT_TRUE(view.RunPrintJob(*printer, info));
        return info.MaxPage;
    }

    test::SettingsSandbox sandbox;
    CVelkApp app;
    CVelkView view{app};
    CSrcDestEditor editor;
    std::unique_ptr<QTableWidget> poolList;
    std::unique_ptr<QTableWidget> tieList;
    std::unique_ptr<QPrinter> printer;
    CListPrinter listPrinter{CListPrinter::Sources{[this] { return &editor; }, [] { return 0; }, [] { return 10; },
                                                   [] { return std::string("/data/store"); }}};
    CControllerPrinter controllerPrinter{CControllerPrinter::Sources{
        [this] { return app.ControllerPrint.ControllerPrintKind(); },
        [this](int kind) -> QAbstractItemView* { return kind == 1 ? poolList.get() : tieList.get(); },
        [] { return std::string("/data/store"); }}};
};

// ---------------------------------------------------------------------------------------------
// the destination list

class PrintedDestinationListTest : public PrintedPagesTest {
protected:
    void SetUp() override
    {
        CQX7Editor& model = editor.Model();
        const char* levels[] = {"VIDEO", "AUDIO 1", "AUDIO 2", "TC"};
        for (int level = 1; level <= 4; ++level)
            model.AddLevel({level, levels[level - 1], "Analog Video", 1, "0", "", 4095});
        *model.TiePools.GetPool(0) = {2, 0x1, 0x1, 1, 5, "MCR TIES", -1};
        for (int i = 1; i <= 60; ++i) {
            CSrcDestDeviceDef device = ListDevice(i, "MON", "M", 4);
            device.levels.fill(i);
            model.Destinations.AddDevice(device);
            if (i % 10 == 3) {
                DestTiePool pools;
                pools.destIndex = i;
                pools.values[0] = 2;
                model.SetDestTiePool(pools);
            }
        }
        editor.SetListType(8);
        editor.BuildList();
        // The list control the editor shows, with its on-screen column widths.
        editor.SetParentView(&working);
        QImage screen(800, 600, QImage::Format_RGB32);
        QPainter painter(&screen);
        editor.DrawPanel(painter, working);
        ASSERT_NE(editor.ListControl(), nullptr);
        // The engineer has narrowed the 8-character name column on screen.
        editor.ListControl()->setColumnWidth(CDeviceListModel::kName8Column, 30);
        app.Navigation.CurrentViewName = "srcdesteditor";
    }

    CWorkingView working{app};
};

TEST_F(PrintedDestinationListTest, PagesReadAtTheListFontsSize)
{
    const QString pdf = TestOutputFolder() + "/PrintedDestinationList.pdf";
    const int pages = Print(pdf);
    ASSERT_GE(pages, 2);
    const std::vector<QImage> pictures = RenderPdfPages(pdf, "PrintedDestinationList", pages, kPictureDpi);
    const std::vector<Word> words = PdfWords(pdf);
    ASSERT_FALSE(pictures.front().isNull());
    const QImage& page = pictures.front();
    const Sheet sheet = SheetOf(*printer);
    const QFont font = editor.ListControl()->font();
    const double em = QFontInfo(font).pixelSize() * sheet.k;
    const int w = listPrinter.CharWidth();
    const int h = listPrinter.RowHeight();
    const QRect area = LogicalArea(*printer);

    // The title: on the page's first line, five characters in, in the list's font.
    const std::vector<Word> title = WordsOf(words, 1, "Destination");
    ASSERT_EQ(title.size(), 1u) << "the title \"Destination List: ...\" on page 1";
    EXPECT_NEAR(title[0].box.left(), sheet.X(5 * w), 2.0);
    EXPECT_LE(title[0].box.height(), 1.4 * em) << "the title's letters are larger than the list font";
    const auto titleInk = InkRuns(page, int(sheet.X(5 * w)), int(sheet.X(area.width() - 4 * w)), 0, int(sheet.Y(2 * h)));
    ASSERT_FALSE(titleInk.empty());
    EXPECT_GE(titleInk.front().first, sheet.Y(0) - 1);
    EXPECT_LE(titleInk.back().second, sheet.Y(h) + 1) << "the title is one row high";

    // The rule under the column headers: below the headers' text, above the first row's.
    const int left = int(sheet.X(5 * w)) + 2;
    const int right = int(sheet.X(area.width() - 4 * w)) - 2;
    const std::vector<Word> mon = WordsOf(words, 1, "MON");
    ASSERT_FALSE(mon.empty());
    const std::vector<int> headerRules = Rules(page, left, right, int(sheet.Y(h)), int(mon[0].box.top()));
    ASSERT_FALSE(headerRules.empty()) << "no rule between the column headers and the first row";
    const auto headers = InkRuns(page, left, int(sheet.X(5 * w + 40)), int(sheet.Y(h)), headerRules.front());
    ASSERT_FALSE(headers.empty()) << "the column headers above their rule";

    // The rows: the index column, a line of digits at each row, one or two rows apart.
    const int f = std::min(h, 20);
    const int footerRule = area.height() - 3 * f;
    const auto rows = InkRuns(page, int(sheet.X(5 * w)), int(sheet.X(5 * w + 40)), headerRules.back() + 2,
                              int(sheet.Y(footerRule - 2)));
    ExpectTextRows(rows, em, h * sheet.k, 20);
    EXPECT_FALSE(Rules(page, left, right, int(sheet.Y(footerRule) - 2), int(sheet.Y(footerRule) + 3)).empty())
        << "no rule above the footer";

    ExpectNoWordsTouch(words, 1);
}

// ---------------------------------------------------------------------------------------------
// the source list

// A source list whose AUD column holds a salvo name ("SALVOSV128") beside short numbers: on
// screen the column is as wide as that name, and so on paper, where it stays clear of the
// RS422 column's numbers.
TEST_F(PrintedPagesTest, SourceListLevelColumnsHoldTheirLongestCell)
{
    CQX7Editor& model = editor.Model();
    model.AddLevel({1, "AUD", "Analog Video", 1, "0", "", 4095});
    model.AddLevel({2, "RS422", "Analog Video", 1, "0", "", 4095});
    for (int i = 1; i <= 12; ++i) {
        CSrcDestDeviceDef device = ListDevice(i, "VTR", "V", 2);
        device.levels.fill(-1);
        device.levels[0] = i == 3 ? CDeviceListModel::kLastSalvoSave : i;
        device.levels[1] = 900 + i;
        model.Sources.AddDevice(device);
    }
    editor.SetListType(7);
    editor.BuildList();
    CWorkingView working{app};
    editor.SetParentView(&working);
    QImage screen(800, 600, QImage::Format_RGB32);
    QPainter painter(&screen);
    editor.DrawPanel(painter, working);
    ASSERT_NE(editor.ListControl(), nullptr);
    app.Navigation.CurrentViewName = "srcdesteditor";

    const QTableView& list = *editor.ListControl();
    const int aud = CDeviceListModel::kFirstLevelColumn;
    EXPECT_GT(list.columnWidth(aud), list.fontMetrics().horizontalAdvance("SALVOSV128"));

    const QString pdf = TestOutputFolder() + "/PrintedSourceList.pdf";
    ASSERT_EQ(Print(pdf), 1);
    const std::vector<QImage> pictures = RenderPdfPages(pdf, "PrintedSourceList", 1, kPictureDpi);
    ASSERT_FALSE(pictures.front().isNull());
    const std::vector<Word> words = PdfWords(pdf);
    ASSERT_EQ(WordsOf(words, 1, "SALVOSV128").size(), 1u);
    ExpectNoWordsTouch(words, 1);
}

// ---------------------------------------------------------------------------------------------
// the controller's tie lines and pools

// A report list as the tie-line dialog builds it.
std::unique_ptr<QTableWidget> ReportList(const QStringList& headers, const std::vector<int>& widths)
{
    auto list = std::make_unique<QTableWidget>(0, static_cast<int>(headers.size()));
    list->verticalHeader()->hide();
    list->setHorizontalHeaderLabels(headers);
    for (int column = 0; column < static_cast<int>(widths.size()); ++column)
        list->setColumnWidth(column, widths[static_cast<size_t>(column)]);
    return list;
}

void AddRow(QTableWidget& list, const QStringList& cells)
{
    const int row = list.rowCount();
    list.setRowCount(row + 1);
    for (int column = 0; column < static_cast<int>(cells.size()); ++column)
        list.setItem(row, column, new QTableWidgetItem(cells[column]));
}

class PrintedControllerListsTest : public PrintedPagesTest {
protected:
    void SetUp() override
    {
        tieList = ReportList({"Index", "Pool Name", "Name", "Connection", "VIDEO", "AUDIO 1", "AUDIO 2"},
                             {40, 80, 80, 100, 80, 80, 80});
        // Two rows a tie line: where it leaves (From) and where it arrives (To).
        for (int tie = 1; tie <= 20; ++tie) {
            AddRow(*tieList, {QString::number(tie), "MCR TIES", QString("MON%1").arg(tie, 5), "From (Dst level)",
                              QString::number(100 + tie), "_", "__"});
            AddRow(*tieList, {"", "", "", "To (Src level)", "_", QString::number(200 + tie), "__"});
        }
        poolList = ReportList({"Index", "Pool Name", "Capacity", "Alarm Threshold", "From (Dst levels)",
                               "To (Src levels)", "s"},
                              {50, 110, 110, 110, 110, 110, 1});
        AddRow(*poolList, {"2", "MCR TIES", "20", "5", "VIDEO", "AUDIO 1", "1"});
        // A large desktop font (24 pixels, as a 12-point font at 144 dots per inch): the Name and
        // Pool Name columns' 100 units are too narrow for an 8-character name. Sized in points,
        // as a desktop's font is, so that a size resolved at the printer's resolution shows.
        QFont large = tieList->font();
        large.setPointSize(18);
        tieList->setFont(large);
        poolList->setFont(large);
        app.Navigation.CurrentViewName = "QX7-REV-02";
        app.ControllerPrint.SetList(0, tieList.get());
        app.ControllerPrint.SetList(1, poolList.get());
    }
};

TEST_F(PrintedControllerListsTest, TielinePagesReadAtTheListFontsSizeWithARuleUnderEveryTieline)
{
    app.ControllerPrint.Request(0);
    const QString pdf = TestOutputFolder() + "/PrintedTielines.pdf";
    const int pages = Print(pdf);
    ASSERT_GE(pages, 1);
    const std::vector<QImage> pictures = RenderPdfPages(pdf, "PrintedTielines", pages, kPictureDpi);
    const std::vector<Word> words = PdfWords(pdf);
    ASSERT_FALSE(pictures.front().isNull());
    const QImage& page = pictures.front();
    const Sheet sheet = SheetOf(*printer);
    const QFont font = tieList->font();
    const double em = QFontInfo(font).pixelSize() * sheet.k;
    const int w = std::max(1, QFontMetrics(font).averageCharWidth());
    const int h = tieList->rowHeight(0);
    const QRect area = LogicalArea(*printer);

    const std::vector<Word> title = WordsOf(words, 1, "Tielines");
    ASSERT_EQ(title.size(), 1u) << "the title \"Tielines List  DataStore: ...\" on page 1";
    EXPECT_NEAR(title[0].box.left(), sheet.X(5 * w), 2.0);
    EXPECT_LE(title[0].box.height(), 1.4 * em) << "the title's letters are larger than the list font";
    const auto titleInk = InkRuns(page, int(sheet.X(5 * w)), int(sheet.X(area.width() - 4 * w)), 0, int(sheet.Y(2 * h)));
    ASSERT_FALSE(titleInk.empty());
    EXPECT_LE(titleInk.back().second, sheet.Y(h) + 1) << "the title is one row high";

    // The rule under the column headers: below the headers' text, above the first row's.
    const int left = int(sheet.X(5 * w)) + 2;
    const int right = int(sheet.X(area.width() - 4 * w)) - 2;
    const std::vector<Word> from = WordsOf(words, 1, "From");
    ASSERT_FALSE(from.empty());
    const std::vector<int> headerRules = Rules(page, left, right, int(sheet.Y(2 * h)), int(from[0].box.top()));
    ASSERT_FALSE(headerRules.empty()) << "no rule between the column headers and the first row";
    const auto headers = InkRuns(page, left, int(sheet.X(5 * w + 50)), int(sheet.Y(2 * h)), headerRules.front());
    ASSERT_FALSE(headers.empty()) << "the column headers above their rule";

    // The rows: the Connection column has text on every row, "From" and "To" by turns.
    const int rowsTop = headerRules.back() + 2;
    const int f = std::min(h, 20);
    const int rowsBottom = int(sheet.Y(area.height() - 3 * f - 2));
    const std::vector<int> rules =
        Rules(page, int(sheet.X(area.left() + 10)), int(sheet.X(area.right() - 94)), rowsTop, rowsBottom);
    const auto rows = InkRuns(page, int(from[0].box.left()), int(from[0].box.right()), rowsTop, rowsBottom, rules);
    ExpectTextRows(rows, em, h * sheet.k, 10);

    // A rule under every tie line (every second row), between its To row and the next From row.
    std::vector<int> lines;  // one picture row a rule
    for (int y : rules)
        if (lines.empty() || y > lines.back() + 1)
            lines.push_back(y);
    ASSERT_EQ(lines.size(), rows.size() / 2) << "one rule a tie line";
    for (size_t tie = 0; tie < lines.size(); ++tie) {
        EXPECT_GE(lines[tie], rows[2 * tie + 1].second) << "the rule of tie line " << tie + 1 << " crosses its text";
        if (2 * tie + 2 < rows.size()) {
            EXPECT_LT(lines[tie], rows[2 * tie + 2].first) << "the rule of tie line " << tie + 1
                                                           << " crosses the next tie line";
        }
    }

    // The names whole: "MON    1" wider than the Name column's 100 units in this font.
    const std::vector<Word> mon = WordsOf(words, 1, "MON");
    ASSERT_FALSE(mon.empty());
    const auto one = std::find_if(words.begin(), words.end(), [&](const Word& word) {
        return word.page == 1 && word.text == "1" && std::abs(word.box.bottom() - mon[0].box.bottom()) < 1 &&
               word.box.left() > mon[0].box.right();
    });
    ASSERT_NE(one, words.end()) << "\"MON    1\" printed apart from its neighbour";
    ExpectNoWordsTouch(words, 1);
}

TEST_F(PrintedControllerListsTest, EveryRequestWritesItsTitle)
{
    // In the desktop's usual font, where the title and the program's name both have room.
    tieList->setFont(QFont());
    poolList->setFont(QFont());
    const std::pair<int, std::string> titles[] = {
        {0, "Tielines List DataStore: /data/store"},
        {1, "Pools List DataStore: /data/store"},
        {2, "Pools and Tielines List DataStore: /data/store"},
    };
    for (const auto& [kind, expected] : titles) {
        app.ControllerPrint.Request(kind);
        const QString pdf = TestOutputFolder() + QString("/PrintedControllerKind%1.pdf").arg(kind);
        ASSERT_GE(Print(pdf), 1) << kind;
        std::string line;
        for (const Word& word : PdfWords(pdf))
            if (word.page == 1 && line.size() < expected.size())
                line += (line.empty() ? "" : " ") + word.text;
        EXPECT_EQ(line, expected) << "kind " << kind;
    }
}

}  // namespace
}  // namespace velk
