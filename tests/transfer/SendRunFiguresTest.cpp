// A send run's figures on the status bar after its end: a submitted device whose transfer
// fails counts as failed, in its own run.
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

// A command's report as the transfer manager makes it for a request of that tag.
std::unique_ptr<DevMgrCBMsgDownloadUpdate> Tagged(uint64_t tag, int32_t id, int progress, const std::string& name,
                                                  const std::string& message = "msg")
{
    auto report = Update(id, progress, name, 1, message);
    report->SetTag(tag);
    return report;
}

// Reports in the order the program-status page takes them, and the line after each.
TEST(SendRunFigures, ATransferThatFailsMovesItsDeviceFromSubmittedToFailed)
{
    CSendRunFigures figures(2);
    EXPECT_EQ(figures.RunEndText(), "");
    // The controller's transfer fails while the run still walks the panels.
    figures.Apply(*Tagged(2, 5, 0, "qx7"));
    figures.Apply(*Tagged(2, 5, -1, "qx7", "Failed: connection refused"));
    figures.End(Counts(3, 1, 0, {"qx7", "p1", "p2"}));
    EXPECT_EQ(figures.RunEndText(),
              "Sending configurations ended: 3 devices submitted for programming, 1 skipped, 0 failed");
    EXPECT_EQ(figures.Text(), "Sending configurations ended: 2 devices submitted for programming, 1 skipped, 1 failed");

    const struct {
        uint64_t tag;
        int id;
        int progress;
        const char* name;
        const char* line;
    } steps[] = {
        {2, 6, 0, "p1", "2 devices submitted for programming, 1 skipped, 1 failed"},
        {2, 7, 0, "p2", "2 devices submitted for programming, 1 skipped, 1 failed"},
        {2, 6, -1, "p1", "1 device submitted for programming, 1 skipped, 2 failed"},
        {2, 6, -1, "p1", "1 device submitted for programming, 1 skipped, 2 failed"},    // once a device
        {1, 4, -1, "p2", "1 device submitted for programming, 1 skipped, 2 failed"},    // an earlier run's
        {3, 9, -1, "p2", "1 device submitted for programming, 1 skipped, 2 failed"},    // a later run's
        {0, 10, -1, "p2", "1 device submitted for programming, 1 skipped, 2 failed"},   // no run's
        {2, 11, -1, "other", "1 device submitted for programming, 1 skipped, 2 failed"}, // not its file
        {2, 7, 100, "p2", "1 device submitted for programming, 1 skipped, 2 failed"},
        {2, 6, 40, "p1", "2 devices submitted for programming, 1 skipped, 1 failed"},   // it went on after all
        {2, 8, -1, "p2", "1 device submitted for programming, 1 skipped, 2 failed"},    // p2 sent again, failing
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.id);
        figures.Apply(*Tagged(step.tag, step.id, step.progress, step.name));
        EXPECT_EQ(figures.Text(), std::string("Sending configurations ended: ") + step.line);
    }
    figures.Apply(*General("", "Submitted 2 programming command files"));
    EXPECT_EQ(figures.Text(), "Sending configurations ended: 1 device submitted for programming, 1 skipped, 2 failed");
}

// Two runs whose transfers overlap: a failure the first run's hanging transfer reports after the
// second run started counts in the first run, and only there.
TEST(SendRunFigures, OverlappingRunsEachCountTheirOwnCommands)
{
    CSendRunFigures first(1);
    CSendRunFigures second(2);
    const auto both = [&](const DevMgrCBMsg& report) {
        first.Apply(report);
        second.Apply(report);
    };
    both(*Tagged(1, 0, 0, "qx7"));
    first.End(Counts(1, 0, 0, {"qx7"}));
    both(*Tagged(2, 1, 0, "qx7"));
    both(*Tagged(2, 2, 0, "p1"));
    second.End(Counts(2, 1, 0, {"qx7", "p1"}));
    both(*Tagged(2, 1, 100, "qx7"));
    both(*Tagged(2, 2, 100, "p1"));
    EXPECT_EQ(second.Text(), "Sending configurations ended: 2 devices submitted for programming, 1 skipped, 0 failed");
    both(*Tagged(1, 0, -1, "qx7", "Failed: no answer"));
    EXPECT_EQ(first.Text(), "Sending configurations ended: 0 devices submitted for programming, 0 skipped, 1 failed");
    EXPECT_EQ(second.Text(), "Sending configurations ended: 2 devices submitted for programming, 1 skipped, 0 failed");
}

}  // namespace
