#include "transfer/TSConnectorThread.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdint>
#include <linux/sock_diag.h>
#include <sys/socket.h>
#include <thread>
#include <utility>

#include "platform/Format.h"
#include "platform/ProgramLog.h"

namespace {

constexpr const char* kAllOnes = "255.255.255.255";
constexpr size_t kAddressChars = 20;

// The replies to one request arrive together and wait in the socket's receive buffer until the
// pass takes them; one the buffer has no room for is lost. The system charges each waiting
// reply its whole network buffer, not its 146 bytes: about 830 bytes on loopback, 2 KB and
// more from a network card, so an ordinary program's limit (net.core.rmem_max, 208 KB on
// Debian) holds a few hundred. The pass takes the replies off the socket while it pauses;
// the buffer only has to hold those that come while the thread waits for the processor.
// The 4 MB asked (receiveBufferBytes_; the system doubles it for its bookkeeping) hold the
// replies of 4000 devices.
constexpr const char* kSmallBufferLog =
    "The roll call's receive buffer is %d bytes, not the %d asked: the system limits it (net.core.rmem_max). "
    "Of many devices that answer at the same moment, some may not be found while the computer is busy.";

// A bound on the replies held for one pass, far above the largest installation, so that a
// flood of datagrams cannot take the program's memory. Replies past it wait in the socket's
// buffer, and those it has no room for are dropped by the system, which counts them.
constexpr size_t kMostHeldReplies = 16384;

constexpr const char* kLostRepliesLog =
    "The roll call lost %d replies: the system dropped them, the socket's receive buffer (%d bytes) being full%s. "
    "The list of active devices may be incomplete. Roll calls that go on losing replies are counted until one "
    "loses none.";
constexpr const char* kQueueFullLog = " once the roll call's own queue held its most (16384 replies)";
constexpr const char* kNoLossAgainLog =
    "The roll call lost no replies again; %d replies were lost over the %d roll calls before it.";
// What the status bar says, once: the list of active devices looks complete, so the user is told
// it may not be; the figures go to the program log.
constexpr const char* kLossNotice =
    "The list of active devices may be incomplete: the roll call lost %d replies, more devices answering at once "
    "than the computer could take in (see velk.log).";

// The datagrams the system has dropped for the socket since it was made, for want of room in
// its receive buffer; 0 when the system does not say. Read at any time, unlike the count that
// SO_RXQ_OVFL hands out with each later datagram, so that drops after the last reply count too.
int DroppedDatagrams(int fd)
{
    uint32_t info[SK_MEMINFO_VARS] = {};
    socklen_t size = sizeof info;
    if (getsockopt(fd, SOL_SOCKET, SO_MEMINFO, info, &size) != 0 || size <= SK_MEMINFO_DROPS * sizeof info[0])
        return 0;
    return static_cast<int>(info[SK_MEMINFO_DROPS]);
}
// What the log and the status say of a faulty or doubled device, or of a request that cannot
// go. The senders and pairs said are kept, up to a bound against a flood of made-up ones.
constexpr size_t kMostNoted = 1024;
constexpr const char* kWrongLengthLog =
    "A roll-call datagram of %s from %s:%u was skipped: a reply has 146 bytes. Others from that address that are "
    "not replies are skipped without a word.";
constexpr const char* kDuplicateNameText =
    "Two devices answer the roll call to the name %s, at %s and at %s: the first to answer is listed and sent its "
    "configuration, the other is not. Give each a name of its own.";
constexpr const char* kCannotSendText =
    "The roll call cannot be sent to %s: %s. The list of active devices is not brought up to date until it can.";
constexpr const char* kCanSendAgainLog = "The roll call can be sent again.";

std::string DottedText(uint32_t address)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr in{};
    in.s_addr = address;
    inet_ntop(AF_INET, &in, text, sizeof text);
    return text;
}

// How long the pause waits on the socket at a time before it looks for a stop again.
constexpr auto kStopCheck = std::chrono::milliseconds(20);

}  // namespace

TSConnectorThread::TSConnectorThread() = default;

TSConnectorThread::~TSConnectorThread()
{
    Stop(true);
}

void TSConnectorThread::SetRefreshFlags(std::atomic<bool>* devicesChanged, std::atomic<bool>* deviceTypesChanged)
{
    devicesChanged_ = devicesChanged;
    deviceTypesChanged_ = deviceTypesChanged;
}

void TSConnectorThread::SetBroadcastAddressSource(std::function<std::string()> source)
{
    broadcastSource_ = std::move(source);
}

bool TSConnectorThread::FindDevice(const std::string& name, CDeviceRecord& out)
{
    std::lock_guard guard(listLock_);
    return list_.Lookup(name, out);
}

bool TSConnectorThread::FindDeviceOfModel(const std::string& name, const std::string& model, int deviceType,
                                          CDeviceRecord& out)
{
    std::lock_guard guard(listLock_);
    return list_.LookupOfModel(name, model, deviceType, out);
}

void TSConnectorThread::CopyDiscoveredList(CDiscoveredDeviceList& out)
{
    std::lock_guard guard(listLock_);
    out.Copy(list_);
}

bool TSConnectorThread::TakeListChanged()
{
    std::lock_guard guard(listLock_);
    return std::exchange(listChanged_, false);
}

bool TSConnectorThread::HasListChanged(const CDiscoveredDeviceList& fresh)
{
    std::lock_guard guard(listLock_);
    if (list_.IsSame(fresh))
        return false;
    listChanged_ = true;
    return true;
}

int32_t TSConnectorThread::Run()
{
    if (IsStopRequested())
        return 0;
    do {
        CDiscoveredDeviceList found;
        RollCall(found);
        if (HasListChanged(found)) {
            {
                std::lock_guard guard(listLock_);
                list_.Copy(found);
            }
            if (devicesChanged_)
                *devicesChanged_ = true;
            if (deviceTypesChanged_)
                *deviceTypesChanged_ = true;
        }
        if (firstRollCallNotice_ && !IsStopRequested())
            std::exchange(firstRollCallNotice_, nullptr)();
    } while (!WaitForStop(timing_.pauseBetweenRollCalls));
    return 0;
}

void TSConnectorThread::RollCall(CDiscoveredDeviceList& list)
{
    list.Clear();
    figures_ = {};
    for (int pass = 0; pass < 3; ++pass) {
        CloseRollCallSocket();
        state_ = 0;
        status_ = 0;
        sendTicks_ = NowTicks();
        for (;;) {
            const int step = PollRollCall(list);
            if (step == 2)
                continue;
            if (PauseTakingReplies() || step != 0)
                break;
        }
        // A pass cut short by a stop leaves its socket open.
        CloseRollCallSocket();
        if (IsStopRequested())
            break;
    }
    ReportLosses();
}

void TSConnectorThread::ReportLosses()
{
    if (figures_.dropped == 0) {
        if (lossyRollCalls_ > 0)
            velk::WriteProgramLog(velk::Format(kNoLossAgainLog, lostInARow_, lossyRollCalls_));
        lossyRollCalls_ = 0;
        lostInARow_ = 0;
        return;
    }
    if (lossyRollCalls_++ == 0)
        velk::WriteProgramLog(velk::Format(kLostRepliesLog, figures_.dropped, grantedBufferBytes_,
                                           figures_.queueFull ? kQueueFullLog : ""));
    lostInARow_ += figures_.dropped;
    if (!lossNoticeGiven_ && lossNotice_) {
        lossNoticeGiven_ = true;
        lossNotice_(velk::Format(kLossNotice, figures_.dropped));
    }
}

int TSConnectorThread::PollRollCall(CDiscoveredDeviceList& list)
{
    switch (state_) {
    case 0:
        state_ = 1;
        [[fallthrough]];
    case 1:
        if (SendRollCallRequest()) {
            state_ = 2;
            sendTicks_ = NowTicks();
        }
        return 0;
    case 2: {
        const Received next = NextReply();
        if (next.WouldBlock()) {
            if (NowTicks() - sendTicks_ <= timing_.replyWindowTicks)
                return 0;
            CloseRollCallSocket();
            state_ = 3;
            status_ = kPassComplete;
            return 1;
        }
        if (next.IsReply()) {
            ++figures_.replies;
            ReadReply(next.bytes, list);
            return 2;
        }
        // One faulty device must not hide the replies that come after its datagram.
        if (next.IsWrongLength()) {
            NoteWrongLength(next);
            return 2;
        }
        // A receive error ends the pass.
        CloseRollCallSocket();
        status_ = kReceiveError;
        state_ = 4;
        return -1;
    }
    case 3:
        return 1;
    default:
        CloseRollCallSocket();
        status_ = kBadState;
        state_ = 4;
        return 0;
    }
}

bool TSConnectorThread::PauseTakingReplies()
{
    using std::chrono::milliseconds;
    const auto end = std::chrono::steady_clock::now() + timing_.pauseBetweenPolls;
    for (;;) {
        const auto left =
            std::max(std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now()), milliseconds::zero());
        if (!IsTakingReplies())
            return WaitForStop(left);
        if (left == milliseconds::zero())
            return IsStopRequested();
        if (socket_.WaitReadable(static_cast<int>(std::min(left, kStopCheck).count())))
            TakeWaitingReplies();
        if (IsStopRequested())
            return true;
    }
}

// While the request waits for its replies, until a datagram that ends the pass or the bound.
bool TSConnectorThread::IsTakingReplies() const
{
    if (state_ != 2 || !socket_.IsOpen() || held_.size() >= kMostHeldReplies)
        return false;
    return held_.empty() || !held_.back().EndsPass();
}

// Takes what waits on the socket, up to a receive error: that one ends the pass when it is
// handled, so nothing after it is taken.
void TSConnectorThread::TakeWaitingReplies()
{
    while (held_.size() < kMostHeldReplies) {
        const Received next = ReceiveOne();
        if (next.WouldBlock())
            return;
        held_.push_back(next);
        if (next.EndsPass())
            return;
    }
    figures_.queueFull = true;
}

// The replies taken during the pause first, in the order they came, then the socket's.
TSConnectorThread::Received TSConnectorThread::NextReply()
{
    if (!held_.empty()) {
        const Received next = held_.front();
        held_.pop_front();
        return next;
    }
    return ReceiveOne();
}

TSConnectorThread::Received TSConnectorThread::ReceiveOne()
{
    Received next;
    next.got = socket_.ReceiveFrom(next.bytes.data(), next.bytes.size(), &next.from, &next.fromPort);
    next.error = next.got < 0 ? socket_.LastError() : 0;
    return next;
}

bool TSConnectorThread::SendRollCallRequest()
{
    if (!socket_.IsOpen() && !OpenRollCallSocket())
        return false;
    const auto request = transfer_format::BuildRollCallRequest();
    const int sent = socket_.SendTo(request.data(), request.size(), DestinationAddress(), port_);
    if (sent != static_cast<int>(request.size())) {
        NoteSendFailed(sent < 0 ? socket_.LastErrorText() : "only part of the request was sent");
        CloseRollCallSocket();
        return false;
    }
    NoteSent();
    return true;
}

void TSConnectorThread::NoteSendFailed(const std::string& why)
{
    if (std::exchange(sendFailing_, true))
        return;
    const std::string text = velk::Format(kCannotSendText, DottedText(DestinationAddress()).c_str(),
                                          why.empty() ? "the system refused it" : why.c_str());
    velk::WriteProgramLog(text);
    if (sendNotice_)
        sendNotice_(text);
}

void TSConnectorThread::NoteSent()
{
    if (!std::exchange(sendFailing_, false))
        return;
    velk::WriteProgramLog(kCanSendAgainLog);
    if (sendNotice_)
        sendNotice_(std::string());
}

// Not bound: the system picks the local port with the first send, and the replies come to it.
bool TSConnectorThread::OpenRollCallSocket()
{
    if (!socket_.Create(velk::Socket::Kind::Datagram)) {
        NoteSendFailed(socket_.LastErrorText());
        return false;
    }
    SizeReceiveBuffer();
    const bool broadcast = socket_.SetBroadcast(true);
    if (broadcast)
        socket_.SetReuseAddress(true);
    if (!broadcast || !socket_.SetNonBlocking(true)) {
        NoteSendFailed(socket_.LastErrorText());
        CloseRollCallSocket();
        return false;
    }
    return true;
}

// A program allowed to administer the network gets the whole buffer; any other gets what the
// system allows, and the log says so once.
void TSConnectorThread::SizeReceiveBuffer()
{
    if (!socket_.ForceReceiveBufferSize(receiveBufferBytes_))
        socket_.SetReceiveBufferSize(receiveBufferBytes_);
    const int granted = socket_.ReceiveBufferSize();
    grantedBufferBytes_ = granted;
    if (granted >= 0 && granted < receiveBufferBytes_ && !smallBufferLogged_) {
        smallBufferLogged_ = true;
        velk::WriteProgramLog(velk::Format(kSmallBufferLog, granted, receiveBufferBytes_));
    }
}

void TSConnectorThread::CloseRollCallSocket()
{
    held_.clear();
    if (!socket_.IsOpen())
        return;
    figures_.dropped += DroppedDatagrams(socket_.Handle());
    socket_.SetLingerOff();
    socket_.Shutdown();
    socket_.Close();
}

void TSConnectorThread::ReadReply(const transfer_format::RollCallDatagram& reply, CDiscoveredDeviceList& list)
{
    const auto record = transfer_format::ParseRollCallReply(reply);
    if (!record)
        return;
    // The first reply of a device in a roll call wins; another device of that name is told.
    if (const int listed = list.FindByName(record->name); listed >= 0) {
        if (list.GetAt(listed).address != record->address)
            NoteDuplicateName(record->name, list.GetAt(listed).address, record->address);
        return;
    }
    list.Append(*record);
}

void TSConnectorThread::NoteWrongLength(const Received& datagram)
{
    if (wrongLengthSenders_.size() >= kMostNoted || !wrongLengthSenders_.insert(datagram.from).second)
        return;
    const std::string length =
        datagram.got >= 0 ? velk::Format("%d bytes", datagram.got) : std::string("more than 146 bytes");
    velk::WriteProgramLog(
        velk::Format(kWrongLengthLog, length.c_str(), DottedText(datagram.from).c_str(), datagram.fromPort));
}

void TSConnectorThread::NoteDuplicateName(const std::string& name, const std::string& listed,
                                          const std::string& other)
{
    const auto [low, high] = std::minmax(listed, other);
    if (duplicatePairs_.size() >= kMostNoted || !duplicatePairs_.insert(name + '\n' + low + '\n' + high).second)
        return;
    const std::string text = velk::Format(kDuplicateNameText, name.c_str(), listed.c_str(), other.c_str());
    velk::WriteProgramLog(text);
    if (duplicateNotice_)
        duplicateNotice_(text);
}

uint32_t TSConnectorThread::DestinationAddress() const
{
    std::string text = broadcastSource_ ? broadcastSource_() : std::string();
    if (text.empty())
        text = kAllOnes;
    return velk::ParseIPv4Address(text.substr(0, kAddressChars));
}

int64_t TSConnectorThread::NowTicks() const
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return now / timing_.tick;
}
