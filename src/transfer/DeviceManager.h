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
// the program log names the device and every command it cut short. When a connection ends, the
// log names in one line the commands the device itself failed (progress below 0).
//
// A stop ends every transfer at once: the commands the devices had not confirmed fail ("the
// program stopped before the device confirmed it"), the requests not sent fail as not sent, and
// the log names both, a line for each part; a request posted after the stop ends so at once.
//
// Every command of a request that does not go out in a packet the device took (its command file
// not written, the packet refused, not connected or not sent, the request still queued at a
// stop) ends in one place, EndUntaken: its row fails with the reason and the log names it, so
// that no device of a send run is counted as sent that was not.
class DeviceManager : public TSThread {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;

    static constexpr std::chrono::milliseconds kServiceInterval{500};
    static constexpr std::chrono::milliseconds kConnectionLimit{1800000};
    // A device on the network takes a whole command packet (50 KB at most) in a fraction of a
    // second: one that takes none of it, or no more, for this long reads nothing.
    static constexpr std::chrono::milliseconds kPacketSendLimit{10000};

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
    // cycles is cut short); after a stop it ends at once as not sent. Never fails.
    bool Post(std::unique_ptr<DevMgrMsg> request);
    // Waits until the manager has taken every request posted before the call off its queue
    // (their transfers are then under way on its thread), or the limit has passed; true when
    // taken. A manager that is not running takes nothing: false after the limit.
    bool WaitUntilTaken(std::chrono::milliseconds limit);
    // A general-status report with that text and no device name, delivered on the calling
    // thread.
    void SendGeneralStatus(const std::string& text);
    // A row of a command that never came to the manager (a send run's device that failed
    // before its request was posted), ended failed with the text: a per-command report with a
    // new command id, operation 1 and progress -1, delivered on the calling thread.
    void SendCommandFailed(const std::string& name, const std::string& text);

    // One cycle of the body: handle the queued requests (none more once a stop is asked for),
    // then service the open connections. When the thread stops, the connections still open are
    // closed (what the devices had not confirmed fails, and the log names it) and the requests
    // still queued end as not sent.
    void ServiceOnce();
    size_t GetOpenConnectionCount() const { return openConnections_.load(); }
    // Every request posted with that tag (DevMgrMsgXferDevCfg::SetTag) has been handled and
    // every connection it opened has ended: the rows of their commands have had their last
    // report. A tag no request carries has ended. Any thread.
    bool HasEnded(uint64_t tag) const;

protected:
    int32_t Run() override;

private:
    static bool IsHandledKind(const DevMgrMsgXferDevCfg& request);
    // The request's connection, its commands not yet registered.
    std::unique_ptr<CConfSocket> NewConnection(const DevMgrMsgXferDevCfg& request);
    // true when the request's connection stays open for its status records. Whatever it did not
    // send, it leaves to EndUntaken with the reason.
    bool Transfer(const DevMgrMsgXferDevCfg& request, CConfSocket& connection);
    // The one way out for a command that did not go out in a packet the device took: each ends
    // failed in its row with its reason, and the log names the request's device and each of them.
    void EndUntaken(CConfSocket& connection);
    // A stop: the open connections closed, their unconfirmed commands failed, the queued
    // requests ended as not sent; requests posted from now on end at once (until a new start).
    void EndAtStop();
    // A request that no device will be told: each of its commands ends as not sent.
    void EndNotSent(std::unique_ptr<DevMgrMsg> request);
    // A connection done with: the log names what the device failed, then it is closed and its
    // request's tag done with.
    void EndConnection(CConfSocket& connection);
    // A request of that tag is done with (handled without a connection, or its connection
    // closed).
    void EndTagged(uint64_t tag);
    // Writes the command files and registers their command ids, a file not written left out of
    // the packet (with the system's words for why); names gets the command files that were
    // written, in file-map order. After a stop is asked it writes no more.
    void WriteCommandFiles(const DevMgrMsgXferDevCfg& request, std::vector<std::string>& names,
                           CConfSocket& connection);
    void ServiceConnections();
    // The connection could not carry the packet: the message list says "<device> Could Not
    // Initialize Socket", then its address, how many devices' commands the packet carried and
    // the cause, which its commands fail with.
    void ReportNotSent(CConfSocket& connection, ConnectionFailure otherwise);
    // The packet was not sent (too big): the message list gives the cause with the device's
    // name, and its commands fail with it.
    void ReportRefused(CConfSocket& connection, const std::string& whyNot);
    // The connection ended with commands unfinished: they fail with the cause, which the
    // message list gives with the device's name.
    void ReportLost(CConfSocket& connection, ConnectionFailure failure);
    std::unique_ptr<DevMgrMsg> TakeRequest();
    void Deliver(std::unique_ptr<DevMgrCBMsg> report);
    // Without the callback lock: the caller is not the manager's thread.
    void DeliverOnCallersThread(std::unique_ptr<DevMgrCBMsg> report);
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
    // The thread has stopped and ended what was queued: a request posted now ends at once.
    bool stopped_ = false;
    std::condition_variable taken_;
    std::vector<std::unique_ptr<CConfSocket>> connections_;
    std::atomic<size_t> openConnections_{0};
    // By tag, the requests posted and not yet done with, under queueLock_.
    std::map<uint64_t, int> unfinished_;
    std::function<bool()> restoreTieLines_;
    Clock clock_;
};
