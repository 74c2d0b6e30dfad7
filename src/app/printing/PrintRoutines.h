#pragma once

class QPainter;
class QPrinter;

// What one print job carries from step to step: the page range, the page being printed and
// whether to go on.
struct CPrintInfo {
    // The page count is not known until a begin step sets it.
    static constexpr int kUnknownMaxPage = 0xFFFF;

    int MinPage = 1;
    int MaxPage = kUnknownMaxPage;
    int CurrentPage = 1;
    // Cleared before a page ends the job; with the page count unknown only page 1 is printed.
    bool ContinuePrinting = true;
    bool Preview = false;
    // The printer being drawn on (for its page size and orientation); set for the begin and
    // page steps.
    QPrinter* Printer = nullptr;
};

// The page routines of the three kinds of printed matter: the source or destination list, a
// panel's button labels and the controller's pools and tie lines. The painter's unit is one
// screen pixel: the main view maps it to the printer before every page.
class CPageRoutines {
public:
    virtual ~CPageRoutines() = default;

    // Each begin step measures and sets the page count; each page step prints the page whose
    // number the info holds.
    virtual void BeginListPrinting(QPainter& painter, CPrintInfo& info) = 0;
    virtual void PrintListPage(QPainter& painter, CPrintInfo& info) = 0;
    // Before a label job's painter begins on the printer: the page orientation can change only
    // then. Nothing by default.
    virtual void PrepareLabelPrinter(QPrinter& printer) {}
    virtual void BeginLabelPrinting(QPainter& painter, CPrintInfo& info) = 0;
    virtual void PrintLabelPage(QPainter& painter, CPrintInfo& info) = 0;
    virtual void BeginControllerPrinting(QPainter& painter, CPrintInfo& info) = 0;
    virtual void PrintControllerPage(QPainter& painter, CPrintInfo& info) = 0;
    // Runs at the end of every job.
    virtual void EndPrinting() = 0;
};

// Page routines that draw some kinds of printed matter themselves and hand every other kind to
// the routines set with SetOtherRoutines, the next of a chain; at the chain's end (none set)
// those jobs have no pages. A routine a class overrides ends its own part by handing on where
// the next routines must see the step too (EndPrinting).
class CChainedPageRoutines : public CPageRoutines {
public:
    void SetOtherRoutines(CPageRoutines* other) { other_ = other; }

    void BeginListPrinting(QPainter& painter, CPrintInfo& info) override
    {
        if (other_)
            other_->BeginListPrinting(painter, info);
        else
            info.MaxPage = 0;
    }
    void PrintListPage(QPainter& painter, CPrintInfo& info) override
    {
        if (other_)
            other_->PrintListPage(painter, info);
    }
    void PrepareLabelPrinter(QPrinter& printer) override
    {
        if (other_)
            other_->PrepareLabelPrinter(printer);
    }
    void BeginLabelPrinting(QPainter& painter, CPrintInfo& info) override
    {
        if (other_)
            other_->BeginLabelPrinting(painter, info);
        else
            info.MaxPage = 0;
    }
    void PrintLabelPage(QPainter& painter, CPrintInfo& info) override
    {
        if (other_)
            other_->PrintLabelPage(painter, info);
    }
    void BeginControllerPrinting(QPainter& painter, CPrintInfo& info) override
    {
        if (other_)
            other_->BeginControllerPrinting(painter, info);
        else
            info.MaxPage = 0;
    }
    void PrintControllerPage(QPainter& painter, CPrintInfo& info) override
    {
        if (other_)
            other_->PrintControllerPage(painter, info);
    }
    void EndPrinting() override
    {
        if (other_)
            other_->EndPrinting();
    }

private:
    CPageRoutines* other_ = nullptr;
};
