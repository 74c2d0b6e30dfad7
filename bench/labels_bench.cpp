// Panel label printing of the largest panel: the label table of a full MKP-192 (192 keys, every
// one a source, destination, device or function key with names from a full-size catalogue)
// built from its key list, and built and printed to a PDF file through the main view's print
// job with the label printer, as the program prints it.
//
// The MKP-192's key list is filled here by hand, as its editor would hold it: key groups and
// devices, the catalogues and a function catalogue. The label page draws, so the benchmark
// runs with a QApplication, on the offscreen platform unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include "BenchInstallation.h"
#include "app/VelkApp.h"
#include "app/Navigation.h"
#include "app/printing/labels/LabelFont.h"
#include "app/printing/labels/LabelLayouts.h"
#include "app/printing/labels/LabelPrinter.h"
#include "app/views/VelkView.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/FunctionList.h"
#include "platform/Format.h"

namespace {

using bench::Check;

constexpr int kKeys = 192;
constexpr int kDevices = 2000;

// A full MKP-192 as its editor would hold it: sources on the first of every four keys,
// destinations on the second, device keys on the third, catalogue functions on the fourth.
struct Mkp192 {
    CButtonList keys;
    CSrcDestDeviceList sources;
    CSrcDestDeviceList destinations;
    CFunctionList functions;
    CLabelPanel panel;

    Mkp192()
    {
        for (int i = 0; i < kDevices; ++i) {
            sources.AddDevice(bench::Device("CAM", i));
            destinations.AddDevice(bench::Device("MON", i));
        }
        for (int f = 0; f < 40; ++f)
            functions.AddFunction(velk::Format("FN%d", f), f, 9, f % 2 ? velk::Format("Salvo %d", f) : "Lev|Shift", 0, 0);
        functions.AddFunction("UNIT", 3, 6, "Unit 3", 0, 0);
        for (int k = 0; k < kKeys; ++k) {
            keys.AddButton({}, "STUDIO", "MCR", 0, 0, 0);
            switch (k % 4) {
            case 0: keys.SetFunctionGroup(k, 1); keys.SetUpperDevice(k, k * 10); break;
            case 1: keys.SetFunctionGroup(k, 2); keys.SetUpperDevice(k, k * 10); break;
            case 2: keys.SetFunctionGroup(k, 6); keys.SetFunctionNumber(k, 3); break;
            default: keys.SetFunctionGroup(k, 9); keys.SetFunctionNumber(k, k % 40); break;
            }
        }
        panel.model = "MKP-192";
        panel.deviceName = "MCR DESK 1";
        panel.buttons = &keys;
        panel.sources = &sources;
        panel.destinations = &destinations;
        panel.functions = &functions;
    }
};

void BM_BuildLabelTable(benchmark::State& state)
{
    const Mkp192 panel;
    const std::string face = LabelFontFace();
    CButtonLabelTable table;
    for (auto _ : state) {
        BuildLabelTable(panel.panel, table, face);
        benchmark::DoNotOptimize(table.LabelRows);
    }
    Check(table.LabelRows == 48, "the MKP-192's 48 label rows");
}
BENCHMARK(BM_BuildLabelTable)->Unit(benchmark::kMicrosecond);

// The whole print: the table built (none was stored), the page laid out and written to PDF.
void BM_BuildAndPrintToPdf(benchmark::State& state)
{
    const Mkp192 panel;
    CVelkApp app;
    app.Navigation.CurrentViewName = "MKP-192";
    CVelkView view(app);
    CLabelPrinter printer(app.ButtonLabels,
                          CLabelPrinter::Sources{[&] { return std::optional<CLabelPanel>(panel.panel); },
                                                 [] { return std::string("/data/store"); }});
    view.SetPageRoutines(&printer);
    QTemporaryDir folder;
    Check(folder.isValid(), "a temporary folder");
    for (auto _ : state) {
        app.ResetLabelPrintSettings();
        QPrinter paper(QPrinter::HighResolution);
        paper.setOutputFormat(QPrinter::PdfFormat);
        paper.setPageSize(QPageSize(QPageSize::A4));
        paper.setOutputFileName(folder.filePath("labels.pdf"));
        CPrintInfo info;
        info.Preview = true;
        Check(view.RunPrintJob(paper, info), "the print job");
    }
    Check(QFileInfo(folder.filePath("labels.pdf")).size() > 0, "the PDF file");
}
BENCHMARK(BM_BuildAndPrintToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    bench::SetBenchName("velk_labels_bench");
    return bench::RunWithApplication(argc, argv);
}
