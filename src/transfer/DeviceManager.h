#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "transfer/ConfSocket.h"
#include "transfer/DevMgrMsg.h"
#include "transfer/TSThread.h"

// The next command id of this run of the program (0, 1, 2, ...; back to 0 instead of turning
// negative), shared by every request.
int32_t NextCommandId();

// The transfer manager thread. For each posted request it writes one command file per
// configuration file into the run directory, connects to the device, sends the command
// packet and then reads the device's status records until every command reported 100 % or
// 30 minutes passed. Everything it has to say goes to the registered callback. A connection
// that fails (refused, closed or reset by the device, no answer in the 30 minutes) ends the
// rows of its unfinished commands as failed, with the cause, and a message naming the device;
// the program log names the device and every command it cut short.
class DeviceManager : public TSThread {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;

    static constexpr std::chrono::milliseconds kServiceInterval{500};
    static constexpr std::chrono::milliseconds kConnectionLimit{1800000};

    DeviceManager();
    ~DeviceManager() override;

    // Registered once, before the thread starts.
    void SetCallback(DevMgrCallback callback, void* context);
    // Where the "Restore Tie Lines" setting is read when a controller's command file is
    // written; off until set.
    void SetRestoreTieLinesQuery(std::function<bool()> query);
    // The elapsed-time clock of the 30-minute limit (tests give their own); set before start.
    void SetClock(Clock clock);

    // Queues a request; the manager owns it from now on and takes it at once (its pause between
    // cycles is cut short). Never fails.
    bool Post(std::unique_ptr<DevMgrMsg> request);
    // Waits until the manager has taken every request posted before the call off its queue
    // (their transfers are then under way on its thread), or the limit has passed; true when
    // taken. A manager that is not running takes nothing: false after the limit.
    bool WaitUntilTaken(std::chrono::milliseconds limit);
    // A general-status report with that text and no device name, delivered on the calling
    // thread.
    void SendGeneralStatus(const std::string& text);

    // One cycle of the body: handle the queued requests (none more once a stop is asked for),
    // then service the open connections.
    void ServiceOnce();
    size_t GetOpenConnectionCount() const { return openConnections_.load(); }
    // Every request posted with that tag (DevMgrMsgXferDevCfg::SetTag) has been handled and
    // every connection it opened has ended: the rows of their commands have had their last
    // report. A tag no request carries has ended. Any thread.
    bool HasEnded(uint64_t tag) const;

protected:
    int32_t Run() override;

private:
    // true when the request's connection stays open for its status records.
    bool Transfer(const DevMgrMsgXferDevCfg& request);
    // A request of that tag is done with (handled without a connection, or its connection
    // closed).
    void EndTagged(uint64_t tag);
    // Writes the command files and registers their command ids; names gets the command files
    // that were written, in file-map order.
    void WriteCommandFiles(const DevMgrMsgXferDevCfg& request, std::vector<std::string>& names,
                           CConfSocket& connection);
    void ServiceConnections();
    // The connection could not carry the packet: its commands fail with the cause and the
    // message list says "<device> Could Not Initialize Socket".
    void ReportNotSent(CConfSocket& connection, ConnectionFailure otherwise);
    // The packet was not sent (too big): its commands fail with the cause, which the message
    // list gives with the device's name.
    void ReportRefused(CConfSocket& connection, const std::string& whyNot);
    // The connection ended with commands unfinished: they fail with the cause, which the
    // message list gives with the device's name.
    void ReportLost(CConfSocket& connection, ConnectionFailure failure);
    std::unique_ptr<DevMgrMsg> TakeRequest();
    void Deliver(std::unique_ptr<DevMgrCBMsg> report);
    void ReportGeneral(const std::string& name, const std::string& text);
    bool RestoreTieLines() const;

    std::recursive_mutex callbackLock_;
    DevMgrCallback callback_ = nullptr;
    void* callbackContext_ = nullptr;
    mutable std::mutex queueLock_;
    std::deque<std::unique_ptr<DevMgrMsg>> queue_;
    // Requests posted and taken since the start, under queueLock_; taken_ tells WaitUntilTaken.
    uint64_t postedCount_ = 0;
    uint64_t takenCount_ = 0;
    std::condition_variable taken_;
    std::vector<std::unique_ptr<CConfSocket>> connections_;
    std::atomic<size_t> openConnections_{0};
    // By tag, the requests posted and not yet done with, under queueLock_.
    std::map<uint64_t, int> unfinished_;
    std::function<bool()> restoreTieLines_;
    Clock clock_;
};
