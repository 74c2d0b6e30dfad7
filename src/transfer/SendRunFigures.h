#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "transfer/TransferDriver.h"

class DevMgrCBMsg;

// The figures of the last send run as the status bar shows them once its transfers have ended:
// the devices submitted for programming, skipped and failed. The run ends before its transfers
// do; a submitted device whose command then fails (its row on the program-status page says
// "Failed") counts as failed from then on, and as submitted again when a later record of it
// goes on. A run's commands are those first reported after it started whose configuration
// files it submitted.
//
// Fed on the user-interface thread, with the transfer manager's reports in the order the
// program-status page takes them.
class CSendRunFigures {
public:
    // A run starts: the commands first reported from now on may be its own.
    void Start();
    // The run has ended with its own figures and the files it submitted.
    void End(const CTransferDriver::SendRunCounts& counts);
    // A transfer report; only per-command ones count.
    void Apply(const DevMgrCBMsg& report);
    bool HasEnded() const { return ended_; }
    // The run's end line with its figures now, and as the run said it (empty before an end).
    std::string Text() const;
    std::string RunEndText() const;

private:
    int FailedInTransfer() const;

    int32_t lastReportedId_ = -1;  // the highest command id reported so far
    int32_t firstRunId_ = 0;
    bool running_ = false;
    bool ended_ = false;
    // The commands first reported since the start: their file and whether they failed.
    std::map<int32_t, std::pair<std::string, bool>> commands_;
    CTransferDriver::SendRunCounts counts_;
    std::set<std::string> files_;
};
