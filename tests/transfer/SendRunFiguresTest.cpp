// A send run's figures on the status bar after its end: a submitted device whose transfer
// fails counts as failed.
#include <gtest/gtest.h>

#include "StatusReports.h"
#include "transfer/SendRunFigures.h"

namespace {

using velk::test::General;
using velk::test::Update;

CTransferDriver::SendRunCounts Counts(int submitted, int skipped, int failed, std::vector<std::string> files)
{
    CTransferDriver::SendRunCounts counts;
    counts.submitted = submitted;
    counts.skipped = skipped;
    counts.failed = failed;
    counts.files = std::move(files);
    return counts;
}

// Reports in the order the program-status page takes them, and the line after each.
TEST(SendRunFigures, ATransferThatFailsMovesItsDeviceFromSubmittedToFailed)
{
    CSendRunFigures figures;
    figures.Apply(*Update(4, 0, "p1"));  // a command of an earlier transfer
    figures.Start();
    EXPECT_EQ(figures.RunEndText(), "");
    // The controller's transfer fails while the run still walks the panels.
    figures.Apply(*Update(5, 0, "qx7"));
    figures.Apply(*Update(5, -1, "qx7", 0, "Failed: connection refused"));
    figures.End(Counts(3, 1, 0, {"qx7", "p1", "p2"}));
    EXPECT_EQ(figures.RunEndText(),
              "Sending configurations ended: 3 devices submitted for programming, 1 skipped, 0 failed");
    EXPECT_EQ(figures.Text(), "Sending configurations ended: 2 devices submitted for programming, 1 skipped, 1 failed");

    const struct {
        int id;
        int progress;
        const char* name;
        const char* line;
    } steps[] = {
        {6, 0, "p1", "2 devices submitted for programming, 1 skipped, 1 failed"},
        {7, 0, "p2", "2 devices submitted for programming, 1 skipped, 1 failed"},
        {6, -1, "p1", "1 device submitted for programming, 1 skipped, 2 failed"},
        {6, -1, "p1", "1 device submitted for programming, 1 skipped, 2 failed"},    // once a device
        {4, -1, "p1", "1 device submitted for programming, 1 skipped, 2 failed"},    // the earlier one
        {9, -1, "other", "1 device submitted for programming, 1 skipped, 2 failed"}, // not the run's
        {7, 100, "p2", "1 device submitted for programming, 1 skipped, 2 failed"},
        {6, 40, "p1", "2 devices submitted for programming, 1 skipped, 1 failed"},   // it went on after all
        {8, -1, "p2", "1 device submitted for programming, 1 skipped, 2 failed"},    // p2 sent again, failing
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.id);
        figures.Apply(*Update(step.id, step.progress, step.name));
        EXPECT_EQ(figures.Text(), std::string("Sending configurations ended: ") + step.line);
    }
    figures.Apply(*General("", "Submitted 2 programming command files"));
    EXPECT_EQ(figures.Text(), "Sending configurations ended: 1 device submitted for programming, 1 skipped, 2 failed");

    // The next run starts afresh.
    figures.Start();
    figures.End(Counts(1, 0, 0, {"p1"}));
    figures.Apply(*Update(6, -1, "p1"));  // a command of the run before
    EXPECT_EQ(figures.Text(), "Sending configurations ended: 1 device submitted for programming, 0 skipped, 0 failed");
}

}  // namespace
