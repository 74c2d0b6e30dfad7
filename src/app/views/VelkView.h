#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QAbstractItemView>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include "app/printing/PrintRoutines.h"
#include "platform/Prompt.h"

class CVelkApp;
class QPrinter;

// What printing reads from the editors on screen and the document.
struct CPrintSources {
    // The source/destination editor's list, and its editor type (7 sources, 8 destinations).
    std::function<QAbstractItemView*(int& editorType)> SourceDestList;
    // The number of buttons in use in the button list of the panel editor shown.
    std::function<int()> PanelButtonsInUse;
    // "Printing Options" before a list preview: 1 long name and description, 0 levels; none
    // when cancelled.
    std::function<std::optional<int>(int editorType)> PrintListOptions;
    // The document's label editing before a label preview; nonzero to go on.
    std::function<int()> EditDeviceLabels;
};

// The main view: it holds the main tab strip over its whole area, and all printing and print
// preview of the program, dispatched by the current view name:
//   "srcdesteditor"        the source or destination list
//   "mainview", "viewprogdev" nothing
//   "QX7-REV-02"           the controller's pools and tie lines, when its dialog asked for them
//   any other name         the button labels of the panel being edited
// Every page is laid out in screen pixels and mapped to the printer's resolution.
class CVelkView : public QWidget {
public:
    // The system dialogs of printing, as the prompt shows them.
    class PrintDialogRequest : public velk::ModalDialog {
    public:
        static constexpr int kDialogId = 1538;
        explicit PrintDialogRequest(QPrinter& printer) : printer_(printer) {}
        int DialogId() const override { return kDialogId; }
        int RunModal() override;
        QPrinter& Printer() { return printer_; }
        // The file that "Print to File (PDF)" proposes; empty leaves the dialog's own.
        void SetProposedFile(std::string path) { proposedFile_ = std::move(path); }
        const std::string& ProposedFile() const { return proposedFile_; }

    private:
        QPrinter& printer_;
        std::string proposedFile_;
    };
    class PrintSetupRequest : public velk::ModalDialog {
    public:
        static constexpr int kDialogId = 1544;
        explicit PrintSetupRequest(QPrinter& printer) : printer_(printer) {}
        int DialogId() const override { return kDialogId; }
        int RunModal() override;

    private:
        QPrinter& printer_;
    };
    // The preview window; Render draws the pages onto a printer as the window does.
    class PrintPreviewRequest : public velk::ModalDialog {
    public:
        static constexpr int kDialogId = 30721;
        PrintPreviewRequest(CVelkView& view, QPrinter& printer, const CPrintInfo& info)
            : view_(view), printer_(printer), info_(info) {}
        int DialogId() const override { return kDialogId; }
        int RunModal() override;
        void Render(QPrinter& printer);
        // The file the print dialog of the window's printer button proposes.
        void SetProposedFile(std::string path) { proposedFile_ = std::move(path); }

    private:
        CVelkView& view_;
        QPrinter& printer_;
        CPrintInfo info_;
        std::string proposedFile_;
    };

    static constexpr int kTabStripId = 1050265;

    explicit CVelkView(CVelkApp& app, QWidget* parent = nullptr);
    ~CVelkView() override;

    // The first call places the main tab strip (made and attached by the start-up) over the
    // whole view and fills its tabs; later calls leave the strip the view has as it is.
    void OnInitialUpdate(QWidget* tabStrip);
    QWidget* TabStrip() const { return tabStrip_; }

    void SetPageRoutines(CPageRoutines* routines) { routines_ = routines; }
    bool HasPageRoutines() const { return routines_ != nullptr; }
    void SetPrintSources(CPrintSources sources) { sources_ = std::move(sources); }
    // The printer and its settings, kept from job to job.
    QPrinter& Printer();

    // Commands 57607 (with the print dialog) and 57608 (straight to the printer).
    void OnFilePrint(bool direct = false);
    // Command 57609.
    void OnFilePrintPreview();
    // Command 57606.
    void OnFilePrintSetup();

    // The print steps. OnPreparePrinting is false when there is nothing to print.
    bool OnPreparePrinting(CPrintInfo& info, bool direct = false);
    void OnBeginPrinting(QPainter& painter, CPrintInfo& info);
    void OnPrepareDC(QPainter& painter, CPrintInfo& info);
    void OnPrint(QPainter* painter, CPrintInfo* info);
    void OnEndPrinting();
    // Runs a whole job on the printer: begin, every page, end. False when the printer could
    // not be drawn on.
    bool RunPrintJob(QPrinter& printer, CPrintInfo& info);

    // One screen pixel in printer pixels: window extents the screen's pixels per inch,
    // viewport extents the printer's.
    static QTransform ScreenToPrinter(double screenDpiX, double screenDpiY, double printerDpiX, double printerDpiY);
    // The file a print to PDF proposes: in the document's folder (the home folder for a
    // document not saved yet), named after the document and what is printed
    // ("studio-sources.pdf").
    static std::string ProposedPdfFile(const std::string& documentPath, const std::string& printed);
    // What the current view prints, as a file name says it: "sources", "destinations",
    // "tielines", "pools", "pools-and-tielines" or "labels".
    std::string PrintedName() const;

    // The panel models whose label page is built from the panel's buttons.
    static bool HasLabelTable(const std::string& model);

    int LongNameMode() const { return longNameMode_; }
    int ListEditorType() const { return listEditorType_; }
    // The list control the current job prints (source/destination list, pools or tie lines).
    QAbstractItemView* PrintList() const { return printList_; }
    int ExtraLineCount() const { return extraLineCount_; }
    void SetExtraLineCount(int count) { extraLineCount_ = count; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool DoPreparePrinting(CPrintInfo& info, bool direct);
    bool PrepareList(QAbstractItemView* list, CPrintInfo& info, bool direct);
    // ProposedPdfFile for the open document and what the current view prints.
    std::string ProposedFile() const;
    void StandardPreview();
    int PanelButtonsInUse() const;

    CVelkApp& app_;
    int longNameMode_ = 0;
    int extraLineCount_ = 0;
    int listEditorType_ = 7;
    QPointer<QAbstractItemView> printList_;
    CPageRoutines* routines_ = nullptr;
    CPrintSources sources_;
    std::unique_ptr<QPrinter> printer_;
    QWidget* tabStrip_ = nullptr;
};
