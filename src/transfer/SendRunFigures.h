#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "transfer/TransferDriver.h"

class DevMgrCBMsg;

// The figures of one send run as the status bar and the program log give them once its
// transfers have ended: the devices submitted for programming, skipped and failed. The run ends
// before its transfers do; a submitted device whose command then fails (its row on the
// program-status page says "Failed") counts as failed from then on, and as submitted again
// when a later record of it goes on. The run's commands are those its requests carried: their
// reports carry the run's tag (DevMgrMsgXferDevCfg::SetTag), so a run's late failure is
// counted in that run, whatever runs came after it.
//
// Fed on the user-interface thread, with the transfer manager's reports in the order the
// program-status page takes them.
class CSendRunFigures {
public:
    explicit CSendRunFigures(uint64_t tag) : tag_(tag) {}

    uint64_t Tag() const { return tag_; }
    // The run has ended with its own figures and the files it submitted.
    void End(const CTransferDriver::SendRunCounts& counts);
    // A transfer report; only the run's per-command ones count.
    void Apply(const DevMgrCBMsg& report);
    bool HasEnded() const { return ended_; }
    // The run's end line with its figures now, and as the run said it (empty before an end).
    std::string Text() const;
    std::string RunEndText() const;

private:
    int FailedInTransfer() const;

    uint64_t tag_;
    bool ended_ = false;
    // The run's commands: their file and whether they failed.
    std::map<int32_t, std::pair<std::string, bool>> commands_;
    CTransferDriver::SendRunCounts counts_;
    std::set<std::string> files_;
};
