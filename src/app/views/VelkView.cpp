/*
 * Drives printing and print preview for whatever view is current, and keeps the tab strip
 * stretched over the view's area. A print or preview command first passes OnPreparePrinting, which
 * picks the list or label page from the current view name and refuses when there is nothing to
 * print; RunPrintJob then calls begin, prepare, print and end in that order. The drawing itself is
 * left to the page routines, and without them no job is prepared. Preview and paper share
 * RunPrintJob, and both work on one lazily made QPrinter, so settings chosen in one dialog are
 * there for the next. The list type and list found while preparing are members that later steps
 * and the proposed file name read.
 */
#include "app/views/VelkView.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>

#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/Navigation.h"
#include "platform/QtPrompt.h"

namespace {

// Matched exactly and with case against the current view name. A model listed here is refused when
// its panel has no buttons in use; any other label view goes on without that check.
const std::array<const char*, 24> kLabelTableModels = {
    "MKP-64",  "MKP-128",  "MKP-192",  "MKP-48",    "MKP-32",    "MKP-72", "MKP-72-2", "MKP-36",
    "MKP-36-2", "MKP-XY",  "MKP-SX",   "MKP-MX",    "MKPMMA",    "MKPMMB", "MKPDTA",   "MKPDTB",
    "MKP-1",   "MKP-2",    "RLP-SX/16", "RLP-MX/16", "RLP-32",   "RLP-64/8", "RLP-XY/16", "RLP-2",
};

bool IsNoPrintView(const std::string& view)
{
    return CNavigation::IsMainView(view) || view == "viewprogdev";
}

// A missing list or one without a model counts as 0 rows, so PrepareList can refuse all the empty
// cases with one test.
int RowCount(const QAbstractItemView* list)
{
    return list && list->model() ? list->model()->rowCount() : 0;
}

}  // namespace

CVelkView::CVelkView(CVelkApp& app, QWidget* parent) : QWidget(parent), app_(app) {}

// The strip detaches itself from the navigation when it goes with this view.
CVelkView::~CVelkView() = default;

void CVelkView::OnInitialUpdate(QWidget* tabStrip)
{
    // Reset on every call, even when the strip is already in place and the rest is skipped.
    longNameMode_ = 0;
    if (tabStrip_ || !tabStrip)
        return;
    tabStrip_ = tabStrip;
    // From here Qt deletes the strip together with this view. Changing the parent also hides a
    // widget, which is why show() has to follow.
    tabStrip_->setParent(this);
    tabStrip_->setObjectName(QString::number(kTabStripId));
    tabStrip_->setGeometry(rect());
    tabStrip_->show();
    app_.FillMainTabs();
}

void CVelkView::resizeEvent(QResizeEvent*)
{
    // Resize events can arrive before OnInitialUpdate has handed over a strip.
    if (tabStrip_) {
        tabStrip_->setGeometry(rect());
        tabStrip_->update();
    }
}

QPrinter& CVelkView::Printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

bool CVelkView::HasLabelTable(const std::string& model)
{
    return std::find(kLabelTableModels.begin(), kLabelTableModels.end(), model) != kLabelTableModels.end();
}

QTransform CVelkView::ScreenToPrinter(double screenDpiX, double screenDpiY, double printerDpiX, double printerDpiY)
{
    return QTransform::fromScale(printerDpiX / screenDpiX, printerDpiY / screenDpiY);
}

int CVelkView::PanelButtonsInUse() const
{
    // Without the callback the count is 0, which makes every model in the label table unprintable.
    return sources_.PanelButtonsInUse ? sources_.PanelButtonsInUse() : 0;
}

// ---------------------------------------------------------------------------------------------
// Commands

void CVelkView::OnFilePrint(bool direct)
{
    CPrintInfo info;
    if (!OnPreparePrinting(info, direct))
        return;
    RunPrintJob(Printer(), info);
}

void CVelkView::OnFilePrintPreview()
{
    const std::string& view = app_.Navigation.CurrentViewName;
    if (IsNoPrintView(view))
        return;
    if (view == "srcdesteditor") {
        // The callback takes the type by reference and may change it; the local starts at the last
        // known type, so that one stays if the callback leaves it alone.
        int type = listEditorType_;
        if (sources_.SourceDestList)
            sources_.SourceDestList(type);
        listEditorType_ = type;
        // Cleared before asking, so a cancelled options box leaves mode 0 and not the choice of an
        // earlier preview.
        longNameMode_ = 0;
        if (!sources_.PrintListOptions)
            return;
        const std::optional<int> choice = sources_.PrintListOptions(type);
        if (!choice)
            return;
        longNameMode_ = *choice;
    } else if (view != "QX7-REV-02") {
        // Checked before the label editing opens, so nobody edits labels for a page that
        // OnPreparePrinting would then refuse.
        if (HasLabelTable(view) && PanelButtonsInUse() == 0)
            return;
        if (!sources_.EditDeviceLabels || sources_.EditDeviceLabels() == 0)
            return;
    }
    StandardPreview();
}

void CVelkView::OnFilePrintSetup()
{
    PrintSetupRequest setup(Printer());
    velk::RunDialog(setup);
}

void CVelkView::StandardPreview()
{
    CPrintInfo info;
    // Must be set before OnPreparePrinting: it is what keeps the print dialog from opening ahead
    // of the preview.
    info.Preview = true;
    if (!OnPreparePrinting(info))
        return;
    PrintPreviewRequest preview(*this, Printer(), info);
    preview.SetProposedFile(ProposedFile());
    velk::RunDialog(preview);
}

int CVelkView::PrintDialogRequest::RunModal()
{
    const QString proposed = QString::fromStdString(proposedFile_);
    // The job is named after the file without folder and last suffix: "studio-sources.pdf" gives
    // "studio-sources".
    if (!proposed.isEmpty())
        printer_.setDocName(QFileInfo(proposed).completeBaseName());
    QPrintDialog dialog(&printer_, velk::DialogOwner());
    // Qt's dialog proposes a file in the current or the home folder; the document's folder
    // is where a person looks for the printout.
    if (auto* field = dialog.findChild<QLineEdit*>("filename"); field && !proposed.isEmpty())
        field->setText(proposed);
    return dialog.exec() == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}

int CVelkView::PrintSetupRequest::RunModal()
{
    QPageSetupDialog dialog(&printer_, velk::DialogOwner());
    return dialog.exec() == QDialog::Accepted ? velk::IDOK : velk::IDCANCEL;
}

int CVelkView::PrintPreviewRequest::RunModal()
{
    QPrintPreviewDialog dialog(&printer_, velk::DialogOwner());
    // Qt emits this again whenever the preview must be redrawn, for example after a change of page
    // settings, so Render has to be repeatable.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [this](QPrinter* printer) { Render(*printer); });
    // The window's printer button asks through the program's print dialog, which proposes the
    // file File > Print proposes; Qt's own would propose one in the home folder.
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    auto* pages = dialog.findChild<QPrintPreviewWidget*>();
    for (QAction* action : dialog.findChildren<QAction*>()) {
        // The action is recognised only by its label, so printText must come from the same
        // translation context Qt uses for it.
        if (action->text() != printText || pages == nullptr)
            continue;
        // Removes Qt's own handler first; otherwise one click would open both print dialogs.
        QObject::disconnect(action, &QAction::triggered, &dialog, nullptr);
        QObject::connect(action, &QAction::triggered, &dialog, [this, &dialog, pages] {
            PrintDialogRequest request(printer_);
            request.SetProposedFile(proposedFile_);
            if (velk::RunDialog(request) != velk::IDOK)
                return;
            pages->print();
            dialog.accept();
        });
    }
    dialog.exec();
    return velk::IDOK;
}

void CVelkView::PrintPreviewRequest::Render(QPrinter& printer)
{
    // Every rendering is a job of its own, from the state the preview started with.
    CPrintInfo info = info_;
    view_.RunPrintJob(printer, info);
}

// ---------------------------------------------------------------------------------------------
// Print steps

bool CVelkView::OnPreparePrinting(CPrintInfo& info, bool direct)
{
    const std::string& view = app_.Navigation.CurrentViewName;
    if (IsNoPrintView(view) || !routines_)
        return false;
    if (view == "srcdesteditor") {
        int type = listEditorType_;
        QAbstractItemView* list = sources_.SourceDestList ? sources_.SourceDestList(type) : nullptr;
        // Stored before PrepareList, because the print dialog opened from there proposes a file
        // name that depends on this type.
        listEditorType_ = type;
        extraLineCount_ = 0;
        return PrepareList(list, info, direct);
    }
    if (view == "QX7-REV-02") {
        const int kind = app_.ControllerPrint.ControllerPrintKind();
        if (kind < 0 || kind > 3) {
            velk::ShowMessage("You can only print Pools and Tielines in this tab");
            return false;
        }
        return PrepareList(app_.ControllerPrint.ListOf(kind), info, direct);
    }
    if (HasLabelTable(view) && PanelButtonsInUse() == 0)
        return false;
    return DoPreparePrinting(info, direct);
}

bool CVelkView::PrepareList(QAbstractItemView* list, CPrintInfo& info, bool direct)
{
    // Set even when the job is then refused, so PrintList() never keeps pointing at the list of an
    // earlier job.
    printList_ = list;
    if (RowCount(list) == 0)
        return false;
    list->scrollToTop();
    return DoPreparePrinting(info, direct);
}

std::string CVelkView::ProposedPdfFile(const std::string& documentPath, const std::string& printed)
{
    const std::filesystem::path document(documentPath);
    const std::filesystem::path folder =
        documentPath.empty() ? std::filesystem::path(QDir::homePath().toStdString()) : document.parent_path();
    // An unsaved document has no stem, so printing its labels proposes "labels.pdf" in the home
    // folder, without a leading dash.
    const std::string stem = documentPath.empty() ? std::string() : document.stem().string();
    return (folder / ((stem.empty() ? printed : stem + "-" + printed) + ".pdf")).string();
}

std::string CVelkView::PrintedName() const
{
    const std::string& view = app_.Navigation.CurrentViewName;
    if (view == "srcdesteditor")
        return listEditorType_ == 8 ? "destinations" : "sources";
    if (view == "QX7-REV-02") {
        const int kind = app_.ControllerPrint.ControllerPrintKind();
        // Kinds other than 0 and 1 share the combined name.
        return kind == 0 ? "tielines" : kind == 1 ? "pools" : "pools-and-tielines";
    }
    return "labels";
}

bool CVelkView::DoPreparePrinting(CPrintInfo& info, bool direct)
{
    if (info.Preview || direct)
        return true;
    PrintDialogRequest dialog(Printer());
    dialog.SetProposedFile(ProposedFile());
    return velk::RunDialog(dialog) == velk::IDOK;
}

std::string CVelkView::ProposedFile() const
{
    const CVelkDoc* document = app_.GetDocument();
    return ProposedPdfFile(document ? document->GetPathName() : std::string(), PrintedName());
}

void CVelkView::OnBeginPrinting(QPainter& painter, CPrintInfo& info)
{
    const std::string& view = app_.Navigation.CurrentViewName;
    if (IsNoPrintView(view) || !routines_)
        return;
    if (view == "srcdesteditor")
        routines_->BeginListPrinting(painter, info);
    else if (view == "QX7-REV-02") {
        if (app_.ControllerPrint.ControllerPrintKind() >= 0 && app_.ControllerPrint.ControllerPrintKind() <= 3)
            routines_->BeginControllerPrinting(painter, info);
    } else
        routines_->BeginLabelPrinting(painter, info);
}

// Runs before each page. setWorldTransform replaces the old mapping instead of adding to it, so
// the scale does not build up from page to page. With a 96 dpi screen and a 600 dpi printer the
// factor is 6.25, and 96 screen pixels become 600 printer pixels, one inch on both.
void CVelkView::OnPrepareDC(QPainter& painter, CPrintInfo& info)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double screenX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double screenY = screen ? screen->logicalDotsPerInchY() : 96.0;
    const QPaintDevice* device = painter.device();
    painter.setWorldTransform(ScreenToPrinter(screenX, screenY, device->logicalDpiX(), device->logicalDpiY()));
    // With the page count unknown, one page is printed.
    info.ContinuePrinting = info.MaxPage != CPrintInfo::kUnknownMaxPage || info.CurrentPage == 1;
}

void CVelkView::OnPrint(QPainter* painter, CPrintInfo* info)
{
    if (!painter || !info || !routines_)
        return;
    const std::string& view = app_.Navigation.CurrentViewName;
    if (IsNoPrintView(view))
        return;
    if (view == "srcdesteditor")
        routines_->PrintListPage(*painter, *info);
    else if (view == "QX7-REV-02") {
        if (app_.ControllerPrint.ControllerPrintKind() >= 0)
            routines_->PrintControllerPage(*painter, *info);
    } else
        routines_->PrintLabelPage(*painter, *info);
}

void CVelkView::OnEndPrinting()
{
    if (routines_)
        routines_->EndPrinting();
}

bool CVelkView::RunPrintJob(QPrinter& printer, CPrintInfo& info)
{
    const std::string& view = app_.Navigation.CurrentViewName;
    // Done before painter.begin, since QPrinter does not take up some settings once painting has
    // started. Only label views need it.
    if (routines_ && !IsNoPrintView(view) && view != "srcdesteditor" && view != "QX7-REV-02")
        routines_->PrepareLabelPrinter(printer);
    QPainter painter;
    // Leaving here is balanced: OnBeginPrinting has not run yet, so no OnEndPrinting is owed.
    if (!painter.begin(&printer))
        return false;
    info.Printer = &printer;
    OnBeginPrinting(painter, info);
    // Read after OnBeginPrinting, so page limits written to info by the begin step count.
    int first = info.MinPage;
    int last = info.MaxPage;
    // fromPage() is 0 when no range was set. The chosen range is cut to the job's: pages 4 to 9 of
    // a job with pages 1 to 5 print 4 and 5, while 7 to 9 gives first 7 and last 5, and the loop
    // draws nothing. A preview keeps the job's full range.
    if (!info.Preview && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage());
    }
    for (info.CurrentPage = first; info.CurrentPage <= last; ++info.CurrentPage) {
        OnPrepareDC(painter, info);
        if (!info.ContinuePrinting)
            break;
        // The printer already stands on a fresh page after begin, so a new one is started only
        // between pages; doing it for the first would put out a blank sheet.
        if (info.CurrentPage != first)
            printer.newPage();
        // Pens, fonts and clipping that a page routine sets are undone before the next page.
        painter.save();
        OnPrint(&painter, &info);
        painter.restore();
    }
    painter.resetTransform();
    // Comes before painter.end(), while the print job is still open.
    OnEndPrinting();
    painter.end();
    // The caller's info may outlive this job, so it must not keep the printer's address.
    info.Printer = nullptr;
    return true;
}
