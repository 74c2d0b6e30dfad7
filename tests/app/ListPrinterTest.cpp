/*
 * Prints a destination list through the view's print job into a PDF file and holds the printer's
 * own pagination against the page objects found in that file. The fixture fills an editor's model,
 * builds its list and registers the printer with the view; the printer gets at the editor through
 * the callbacks it was constructed with. A second test calls the label entry point directly and
 * expects it to announce no pages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "ShellTestSupport.h"
#include "app/VelkApp.h"
#include "app/Navigation.h"
#include "app/printing/ListPrinter.h"
#include "app/views/VelkView.h"
#include "platform/Format.h"
#include "srcdest/SrcDestEditor.h"
#include "support/ScriptedPrompt.h"

namespace velk {
namespace {

// Pages of a PDF file: its page objects.
int PdfPages(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The character class keeps the page tree's "/Type /Pages" nodes out of the count: "/Type
    // /Page" followed by a line break matches, "/Type /Pages" does not.
    const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
}

// A destination list of 120 rows on 16 levels, every tenth with a tie pool, printed through the
// main view's print job onto A4 paper as PDF.
class ListPrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CQX7Editor& model = editor.Model();
        for (int level = 1; level <= 16; ++level)
            model.AddLevel({level, Format("LEVEL %d", level), "Analog Video", 1, "0", "", 4095});
        *model.TiePools.GetPool(0) = {2, 0x3, 0, 1, 5, "POOL2", -1};
        for (int i = 0; i < 120; ++i) {
            CSrcDestDeviceDef device;
            device.deviceIndex = i;
            device.name8 = Format("DST%d", i);
            device.name4 = Format("D%d", i % 100);
            device.inUse = 1;
            device.levelCount = 16;
            device.levels.fill(i);
            model.Destinations.AddDevice(device);
            // Indexes 0, 10, ... 110 get pool 2 in their first slot, so 12 of the 120 rows need a
            // second line.
            if (i % 10 == 0) {
                DestTiePool pools;
                pools.destIndex = i;
                pools.values[0] = 2;
                model.SetDestTiePool(pools);
            }
        }
        // The list is built only after the model is filled, so that it is made from all 120
        // destinations.
        editor.SetListType(8);
        editor.BuildList();
        app.Navigation.CurrentViewName = "srcdesteditor";
        view.SetPageRoutines(&printer);
    }

    test::SettingsSandbox sandbox;
    test::TestFolder folder;
    CVelkApp app;
    CVelkView view{app};
    CSrcDestEditor editor;
    // Declared after the editor, whose address its first callback returns, so the printer is
    // destroyed before the editor.
    CListPrinter printer{CListPrinter::Sources{[this] { return &editor; }, [] { return 0; }, [] { return 12; },
                                               [] { return std::string("/data/store"); }}};
};

TEST_F(ListPrinterTest, PdfHasThePaginatedPageCount)
{
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    const std::filesystem::path path = folder / "list.pdf";
    pdf.setOutputFileName(QString::fromStdString(path.string()));
    CPrintInfo info;
    info.Preview = true;
    ASSERT_TRUE(view.RunPrintJob(pdf, info));

    const CListPagination& pages = printer.Pagination();
    EXPECT_GE(pages.PagesAcross(), 2) << "16 level columns of 12 characters do not fit across A4";
    EXPECT_GE(pages.Bands().size(), 2u);
    // Rows with a pool take two lines: a band holds fewer rows than lines.
    EXPECT_LT(pages.Bands()[0].endRow, pages.RowsPerPage());
    EXPECT_EQ(info.MaxPage, pages.PageCount());
    EXPECT_EQ(PdfPages(path), pages.PageCount());
}

TEST_F(ListPrinterTest, OtherPrintedMatterWithoutItsRoutinesHasNoPages)
{
    CPrintInfo info;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(QString::fromStdString((folder / "labels.pdf").string()));
    QPainter painter(&pdf);
    // Called directly rather than through a print job, so MaxPage shows what this routine itself
    // leaves in the print info.
    printer.BeginLabelPrinting(painter, info);
    EXPECT_EQ(info.MaxPage, 0);
}

}  // namespace
}  // namespace velk
