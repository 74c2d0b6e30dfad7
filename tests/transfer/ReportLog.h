/*
 * Stores the reports handed to Callback and lets a test count them, read them by kind or take them
 * out. One mutex guards the list, so reports may arrive on one thread while another reads. The
 * readers return copies, which stay valid after the lock is released.
 */
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "transfer/DevMgrMsg.h"

namespace velk::test {

// Collects the transfer manager's reports, from any thread.
class ReportLog {
public:
    // The context must be the ReportLog itself and must outlive the sender's calls. The log takes
    // over the report.
    static void Callback(void* context, std::unique_ptr<DevMgrCBMsg> report)
    {
        auto* log = static_cast<ReportLog*>(context);
        std::lock_guard guard(log->mutex_);
        log->reports_.push_back(std::move(report));
    }

    size_t Count() const
    {
        std::lock_guard guard(mutex_);
        return reports_.size();
    }

    // General reports as "name|text" ("-" for none).
    std::vector<std::string> General() const
    {
        std::lock_guard guard(mutex_);
        std::vector<std::string> lines;
        for (const auto& report : reports_) {
            if (const auto* general = dynamic_cast<const DevMgrCBMsgGeneralStatus*>(report.get()))
                lines.push_back(general->GetName().value_or("-") + "|" + general->GetText().value_or("-"));
        }
        return lines;
    }

    std::vector<std::pair<std::string, StatusRecord>> Updates() const
    {
        std::lock_guard guard(mutex_);
        std::vector<std::pair<std::string, StatusRecord>> updates;
        for (const auto& report : reports_) {
            // Reports of other kinds are passed over, so the result can be shorter than Count.
            if (const auto* update = dynamic_cast<const DevMgrCBMsgDownloadUpdate*>(report.get()))
                updates.emplace_back(update->GetName().value_or(""), update->GetRecord());
        }
        return updates;
    }

    std::vector<std::unique_ptr<DevMgrCBMsg>> Take()
    {
        std::lock_guard guard(mutex_);
        auto taken = std::move(reports_);
        // A moved-from vector has no promised content; clearing it makes the next Count start from
        // 0.
        reports_.clear();
        return taken;
    }

    // Waits (bounded) until count reports have come, calling poll between looks.
    template <typename Poll>
    bool WaitFor(size_t count, std::chrono::milliseconds timeout, Poll poll)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            // Called without the lock held, so poll may itself cause reports to be added.
            poll();
            if (Count() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A last look catches reports that came during the final sleep, and decides alone when the
        // timeout is zero.
        return Count() >= count;
    }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<DevMgrCBMsg>> reports_;
};

}  // namespace velk::test
