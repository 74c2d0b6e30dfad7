#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "model/DeviceDiscovery.h"
#include "platform/Socket.h"
#include "transfer/DiscoveredDeviceList.h"
#include "transfer/TSThread.h"
#include "transfer/TransferFormat.h"

// The roll-call thread. It broadcasts the 146-byte request to UDP port 5580 in three passes,
// gathers the replies into a fresh list and, when that differs from the shared list, adopts
// it and raises the refresh flags. The replies of thousands of devices answering one request at
// once are all kept: the pass takes them off the socket while it pauses after the request and
// handles them after the pause, so none is lost where the system gives the socket's receive
// buffer less room than they need. Other threads read the shared list only through the
// locked look-ups below.
//
// A datagram of any length but a reply's is skipped, and its sender noted once in the program
// log: a faulty device hides none of the devices that answer after it. Two devices that answer
// to one name are listed as the first to answer, and said once per pair, with both addresses.
// A request that cannot be sent is said once, with why, until one can be sent again.
//
// Replies can still be lost: more of them at once than the pass's queue (16,384) and the socket's
// buffer hold. The system counts the datagrams it drops for the socket; a roll call that lost
// any says how many in the program log (the first of a run of such roll calls, and the sum once
// one loses none again) and tells the user once, through the loss notice, that the list of
// active devices may be incomplete and why.
class TSConnectorThread : public TSThread, public velk::DeviceDiscovery {
public:
    // A pass ends at the first empty poll more than replyWindowTicks ticks after its request
    // was sent; polls that find nothing are pauseBetweenPolls apart, roll calls
    // pauseBetweenRollCalls. Tests shorten all of them.
    struct Timing {
        std::chrono::milliseconds tick{1000};
        int replyWindowTicks = 3;
        std::chrono::milliseconds pauseBetweenPolls{250};
        std::chrono::milliseconds pauseBetweenRollCalls{1000};
    };

    // Status of the last pass.
    enum : int {
        kPassComplete = 1,
        kReceiveError = -1,
        kBadState = -5,
    };

    TSConnectorThread();
    ~TSConnectorThread() override;

    // The flags the main frame's timer polls; raised when the list changed.
    void SetRefreshFlags(std::atomic<bool>* devicesChanged, std::atomic<bool>* deviceTypesChanged);
    // Where the broadcast address text comes from (the document's); an empty text, or none
    // set, means "255.255.255.255".
    void SetBroadcastAddressSource(std::function<std::string()> source);
    // Set before start.
    void SetRollCallPort(uint16_t port) { port_ = port; }
    void SetTiming(const Timing& timing) { timing_ = timing; }
    // The receive buffer asked for the roll-call socket; tests ask for less.
    void SetReceiveBufferBytes(int bytes) { receiveBufferBytes_ = bytes; }
    // Called on the roll-call thread, once in the thread's life, with the text for the status
    // bar when a roll call first lost replies. Set before start.
    void SetLossNotice(std::function<void(const std::string&)> notice) { lossNotice_ = std::move(notice); }
    // Called on the roll-call thread, once in the thread's life, when the first roll call has had
    // its three passes and its list, changed or not, is the shared one: until then the list says
    // nothing of which devices are on the network. Not called when a stop cut that roll call
    // short. Set before start.
    void SetFirstRollCallNotice(std::function<void()> notice) { firstRollCallNotice_ = std::move(notice); }
    // Called on the roll-call thread with the text for the status bar when the request first
    // cannot be sent, and with an empty text once it can be sent again. Set before start.
    void SetSendNotice(std::function<void(const std::string&)> notice) { sendNotice_ = std::move(notice); }
    // Called on the roll-call thread, once per pair, with the line for the program-status page
    // that two devices answer to one name. Set before start.
    void SetDuplicateNameNotice(std::function<void(const std::string&)> notice)
    {
        duplicateNotice_ = std::move(notice);
    }

    // Locked look-ups; out is reset first.
    bool FindDevice(const std::string& name, CDeviceRecord& out) override;
    bool FindDeviceOfModel(const std::string& name, const std::string& model, int deviceType,
                           CDeviceRecord& out) override;
    void CopyDiscoveredList(CDiscoveredDeviceList& out);
    // The list-changed flag, cleared.
    bool TakeListChanged();
    bool TakeChangedFlag() { return TakeListChanged(); }
    // Raises the list-changed flag when fresh differs from the shared list.
    bool HasListChanged(const CDiscoveredDeviceList& fresh);

    // One roll call of three passes into list; returns early when a stop is requested.
    void RollCall(CDiscoveredDeviceList& list);
    int GetLastPassStatus() const { return status_; }

    // What the last roll call took in and lost, over its passes: the replies read (every reply
    // of the right length, a device's repeats included), the replies the system dropped for the
    // socket (its receive buffer full), and whether a pass's queue reached its bound. Kept by the
    // roll-call thread; read it on that thread, after RollCall.
    struct RollCallFigures {
        int replies = 0;
        int dropped = 0;
        bool queueFull = false;
    };
    const RollCallFigures& LastRollCallFigures() const { return figures_; }

protected:
    int32_t Run() override;

private:
    // One datagram as the socket gave it: its length, or -1 with the socket's error.
    struct Received {
        int got = 0;
        int error = 0;
        uint32_t from = 0;  // the sender, in network byte order
        uint16_t fromPort = 0;
        transfer_format::RollCallDatagram bytes{};

        bool WouldBlock() const { return got < 0 && error == velk::WSAEWOULDBLOCK; }
        bool IsReply() const { return got == static_cast<int>(transfer_format::kRollCallSize); }
        // A datagram of another length than a reply's, empty or longer ones too: skipped.
        bool IsWrongLength() const { return (got >= 0 && !IsReply()) || (got < 0 && error == velk::WSAEMSGSIZE); }
        // A receive error ends the pass.
        bool EndsPass() const { return !IsReply() && !IsWrongLength(); }
    };

    int PollRollCall(CDiscoveredDeviceList& list);
    // The pause between polls; while a request waits for its replies, the replies that arrive
    // are taken into held_. True when a stop was asked.
    bool PauseTakingReplies();
    bool IsTakingReplies() const;
    void TakeWaitingReplies();
    Received NextReply();
    Received ReceiveOne();
    bool SendRollCallRequest();
    bool OpenRollCallSocket();
    void SizeReceiveBuffer();
    void CloseRollCallSocket();
    void ReadReply(const transfer_format::RollCallDatagram& reply, CDiscoveredDeviceList& list);
    void NoteWrongLength(const Received& datagram);
    void NoteDuplicateName(const std::string& name, const std::string& listed, const std::string& other);
    // The request could (not) be sent: said when that changes.
    void NoteSendFailed(const std::string& why);
    void NoteSent();
    // The log lines and the notice of the roll call just made.
    void ReportLosses();
    uint32_t DestinationAddress() const;
    int64_t NowTicks() const;

    bool listChanged_ = false;
    std::recursive_mutex listLock_;
    CDiscoveredDeviceList list_;

    // Pass state; the roll-call thread's alone.
    int state_ = 0;
    int status_ = 0;
    velk::Socket socket_;
    int64_t sendTicks_ = 0;
    std::deque<Received> held_;  // taken off the socket during the pause, not yet handled
    bool smallBufferLogged_ = false;
    int grantedBufferBytes_ = 0;
    RollCallFigures figures_;
    // The roll calls in a row that lost replies, and how many they lost.
    int lossyRollCalls_ = 0;
    int lostInARow_ = 0;
    bool lossNoticeGiven_ = false;
    std::function<void(const std::string&)> lossNotice_;
    std::function<void()> firstRollCallNotice_;
    std::function<void(const std::string&)> sendNotice_;
    std::function<void(const std::string&)> duplicateNotice_;
    bool sendFailing_ = false;
    // Said once each, kept for the thread's life (bounded: kMostNoted).
    std::set<uint32_t> wrongLengthSenders_;
    std::set<std::string> duplicatePairs_;

    std::atomic<bool>* devicesChanged_ = nullptr;
    std::atomic<bool>* deviceTypesChanged_ = nullptr;
    std::function<std::string()> broadcastSource_;
    uint16_t port_ = transfer_format::kRollCallPort;
    Timing timing_;
    int receiveBufferBytes_ = 4 * 1024 * 1024;
};
