// Panel labels printed to PDF through the main view's print job with the label printer, one
// model of each panel family; the pages are rendered to pictures (pdftoppm) kept in the build
// tree's test-output folder, and their text boxes (pdftotext) are checked against the cells
// of the printed grid.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "LabelTestPanel.h"
#include "PdfPages.h"
#include "app/VelkApp.h"
#include "app/Navigation.h"
#include "app/printing/PageFrame.h"
#include "app/printing/labels/LabelFont.h"
#include "app/printing/labels/LabelLayouts.h"
#include "app/printing/labels/LabelPrinter.h"
#include "app/views/VelkView.h"
#include "platform/Format.h"

namespace velk::test {
namespace {

constexpr int kPictureDpi = 144;

// The words of the text layer, their boxes in points.
using Word = PdfWord;

std::vector<Word> PdfWords(const QString& pdf)
{
    return ReadPdfWords(pdf);
}

const Word* Find(const std::vector<Word>& words, const std::string& text)
{
    for (const Word& word : words)
        if (word.text == text)
            return &word;
    return nullptr;
}

// A panel of a model with every key labelled "K<key>x" as a function key's catalogue label (the
// RLP panels: as its upper label), so that each key's text shows where it prints: a three-line
// MKP key on its middle line, an RLP key with its upper label alone on its first.
std::unique_ptr<LabelTestPanel> NumberedPanel(const std::string& model, int keys)
{
    auto panel = std::make_unique<LabelTestPanel>(model, "STUDIO A");
    panel->AddKeys(keys);
    const bool rlp = model.rfind("RLP", 0) == 0;
    for (int k = 0; k < keys; ++k) {
        if (rlp)
            panel->keys.SetUpperLabel(k, Format("K%dx", k));
        else
            panel->FunctionKey(k, 9, k, Format("K%dx", k));
    }
    return panel;
}

class LabelPrintTest : public ::testing::Test {
protected:
    LabelPrintTest() { view.SetPageRoutines(&printer); }

    // Prints the panel's labels to <name>.pdf, renders its page to <name>-1.png; the words.
    std::vector<Word> Print(const LabelTestPanel& panel, const std::string& name)
    {
        shown = &panel.panel;
        app.Navigation.CurrentViewName = panel.panel.model;
        app.ResetLabelPrintSettings();
        pdf = TestOutputFolder() + "/" + QString::fromStdString(name) + ".pdf";
        paper = std::make_unique<QPrinter>(QPrinter::HighResolution);
        paper->setOutputFormat(QPrinter::PdfFormat);
        paper->setPageSize(QPageSize(QPageSize::A4));
        paper->setPageOrientation(QPageLayout::Portrait);
        paper->setOutputFileName(pdf);
        CPrintInfo info;
        info.Preview = true;
        EXPECT_TRUE(view.RunPrintJob(*paper, info));
        EXPECT_EQ(info.MaxPage, 1);
        RenderPdfPages(pdf, QString::fromStdString(name), 1, kPictureDpi);
        return PdfWords(pdf);
    }

    // Where cell (row, column) of the printed grid lies on the page, in points.
    QRectF CellBox(int row, int column) const
    {
        const QRectF paint = paper->pageLayout().paintRect(QPageLayout::Point);
        const double k = 72.0 / pageframe::ScreenDpi(false);
        const int h = printer.RowHeight();
        const int cw = printer.CellWidth();
        const double s = printer.BodyScale();
        const double x = 5 * CLabelPrinter::kCharWidth + s * column * cw;
        const double y = 4 * std::min(h, 20) + s * (3 * h + row * h);
        return QRectF(paint.left() + x * k, paint.top() + y * k, s * cw * k, s * h * k);
    }

    void ExpectInCell(const std::vector<Word>& words, const std::string& text, int row, int column)
    {
        const Word* word = Find(words, text);
        ASSERT_NE(word, nullptr) << "\"" << text << "\" is not printed";
        const QRectF cell = CellBox(row, column);
        EXPECT_TRUE(cell.contains(word->box.center()))
            << "\"" << text << "\" at " << word->box.center().x() << "," << word->box.center().y() << " not in cell "
            << row << "," << column << " (" << cell.left() << "," << cell.top() << " " << cell.width() << "x"
            << cell.height() << ")";
    }

    CVelkApp app;
    CVelkView view{app};
    const CLabelPanel* shown = nullptr;
    CLabelPrinter printer{app.ButtonLabels, CLabelPrinter::Sources{
                                                [this]() -> std::optional<CLabelPanel> {
                                                    return shown ? std::optional<CLabelPanel>(*shown) : std::nullopt;
                                                },
                                                [] { return std::string("/data/store"); }}};
    QString pdf;
    std::unique_ptr<QPrinter> paper;
};

// One model of each family: each key's text in the cell its layout gives it, the title and the
// device lines on the page.
TEST_F(LabelPrintTest, OneModelOfEachFamilyPrintsItsKeysInTheirCells)
{
    struct Case {
        const char* model;
        int keys;
        // A key, and the table cell its text (the middle line of a three-line key, the first
        // line of a two-line one) prints in.
        int key;
        int row;
        int column;
    };
    for (const Case& c : {Case{"RLP-64/8", 39, 23, 6, 4}, Case{"MKP-XY", 55, 30, 7, 8}, Case{"MKP-48", 16, 9, 2, 1},
                          Case{"MKP-72-2", 88, 60, 16, 5}, Case{"MKPDTA", 26, 10, 4, 3}, Case{"MKP-192", 192, 100, 24, 4}}) {
        SCOPED_TRACE(c.model);
        const auto panel = NumberedPanel(c.model, c.keys);
        std::string name = std::string("labels-") + c.model;
        std::replace(name.begin(), name.end(), '/', '_');
        const std::vector<Word> words = Print(*panel, name);
        ASSERT_FALSE(words.empty());
        EXPECT_NE(Find(words, "DataStore:"), nullptr) << "the title";
        EXPECT_NE(Find(words, "STUDIO"), nullptr) << "the device name line";
        EXPECT_NE(Find(words, c.model), nullptr) << "the device type line";
        ExpectInCell(words, Format("K%dx", c.key), c.row, c.column);
        EXPECT_GT(paper->pageLayout().fullRect().height(), paper->pageLayout().fullRect().width()) << "portrait";
    }
}

// The MKP-32 prints across the page.
TEST_F(LabelPrintTest, Mkp32PrintsLandscape)
{
    LabelTestPanel panel("MKP-32", "DESK 7");
    panel.AddKeys(48);
    for (int j = 0; j < 32; ++j) {
        LabelTestPanel::AddDevice(panel.sources, 100 + j, Format("SRC  %03d", j), Format("S%03d", j));
        panel.panel.templateSources.push_back(Format("SRC  %03d", j));
    }
    LabelTestPanel::AddDevice(panel.destinations, 3, "MONITOR1", "MON1");
    panel.keys.SetFunctionGroup(4, 2);
    panel.keys.SetUpperDevice(4, 3);
    const std::vector<Word> words = Print(panel, "labels-MKP-32");
    const QString info = QString::fromLatin1(RunPopplerTool("pdfinfo", {pdf}));
    const QRegularExpressionMatch size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))").match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "the page is not landscape";
    ExpectInCell(words, "MON1", 0, 5);
    ExpectInCell(words, "S000", 2, 0);
    ExpectInCell(words, "S031", 3, 15);
}

// A print of another panel builds its own table: the one made for the panel printed before is
// not printed under the next panel's name.
TEST_F(LabelPrintTest, APanelPrintedAfterAnotherPrintsItsOwnLabels)
{
    const auto first = NumberedPanel("MKP-192", 192);
    Print(*first, "labels-first");
    ASSERT_EQ(app.ButtonLabels.LabelRows, 48);
    auto second = std::make_unique<LabelTestPanel>("MKP-48", "DESK 9");
    second->AddKeys(16);
    second->FunctionKey(0, 9, 0, "Second");
    shown = &second->panel;
    app.Navigation.CurrentViewName = "MKP-48";
    QPrinter paper(QPrinter::HighResolution);
    paper.setOutputFormat(QPrinter::PdfFormat);
    paper.setOutputFileName(TestOutputFolder() + "/labels-second.pdf");
    CPrintInfo info;
    ASSERT_TRUE(view.RunPrintJob(paper, info));
    EXPECT_EQ(app.ButtonLabels.LabelRows, 4);
    EXPECT_EQ(app.ButtonLabels.Cell(0, 0)->Text, "Second");
    EXPECT_EQ(app.ButtonLabels.Cell(10, 0)->Text, "") << "a label of the first panel is left";
}

// The title and the footer print in Courier.
TEST_F(LabelPrintTest, TitleAndFooterInCourier)
{
    const auto panel = NumberedPanel("MKP-48", 16);
    Print(*panel, "labels-courier");
    const std::string fonts = RunPopplerTool("pdffonts", {pdf}).toStdString();
    const QFontInfo courier([] {
        QFont font(CLabelPrinter::kTitleFace);
        font.setStyleHint(QFont::Courier);
        return font;
    }());
    // The family without its foundry ("Nimbus Mono PS [urw]"), as the PDF names it.
    EXPECT_NE(fonts.find(courier.family().section(" [", 0, 0).remove(' ').toStdString()), std::string::npos)
        << "no " << courier.family().toStdString() << " among:\n" << fonts;
    EXPECT_TRUE(courier.fixedPitch()) << courier.family().toStdString();
}

}  // namespace
}  // namespace velk::test
