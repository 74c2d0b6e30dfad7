#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "model/DeviceDiscovery.h"
#include "platform/Socket.h"
#include "transfer/DiscoveredDeviceList.h"
#include "transfer/TSThread.h"
#include "transfer/TransferFormat.h"

// The roll-call thread. It broadcasts the 146-byte request to UDP port 5580 in three passes,
// gathers the replies into a fresh list and, when that differs from the shared list, adopts
// it and raises the refresh flags. Its socket's receive buffer holds the replies of thousands
// of devices answering one request at once (where the system allows it so much; the program
// log says when it does not). Other threads read the shared list only through the
// locked look-ups below.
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
        kWrongLength = -2,
        kEmptyDatagram = -3,
        kBadState = -5,
    };

    TSConnectorThread();
    ~TSConnectorThread() override;

    // The flags the main frame's timer polls; raised (set to 1) when the list changed.
    void SetRefreshFlags(std::atomic<int>* devicesChanged, std::atomic<int>* deviceTypesChanged);
    // Where the broadcast address text comes from (the document's); an empty text, or none
    // set, means "255.255.255.255".
    void SetBroadcastAddressSource(std::function<std::string()> source);
    // Set before start.
    void SetRollCallPort(uint16_t port) { port_ = port; }
    void SetTiming(const Timing& timing) { timing_ = timing; }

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

protected:
    int32_t Run() override;

private:
    int PollRollCall(CDiscoveredDeviceList& list);
    bool SendRollCallRequest();
    bool OpenRollCallSocket();
    void SizeReceiveBuffer();
    void CloseRollCallSocket();
    void ReadReply(const transfer_format::RollCallDatagram& reply, CDiscoveredDeviceList& list);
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
    bool smallBufferLogged_ = false;

    std::atomic<int>* devicesChanged_ = nullptr;
    std::atomic<int>* deviceTypesChanged_ = nullptr;
    std::function<std::string()> broadcastSource_;
    uint16_t port_ = transfer_format::kRollCallPort;
    Timing timing_;
};
