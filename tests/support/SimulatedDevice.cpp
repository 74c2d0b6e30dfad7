/*
 * Plays a device on real sockets: it answers roll call datagrams, and takes transfers over TCP and
 * replies with status records. The Start functions prepare a socket and, except for StartRefusing,
 * make sure the one worker thread runs Loop, which polls both sockets and serves one event at a
 * time. Tests change the answers, the record script and the ending under mutex_, and read or wait
 * for what was received under the same mutex. Since a connection is served on the worker itself, a
 * roll call arriving meanwhile waits until it is done.
 */
#include "support/SimulatedDevice.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>

#include "platform/Format.h"

namespace velk::test {

namespace {

// How long ServeConnection waits for the program to close; past it, the transfer is left without
// its closed mark.
constexpr auto kConnectionLimit = std::chrono::seconds(20);

void PutBig16(Bytes& out, size_t at, uint16_t value)
{
    out[at] = static_cast<uint8_t>(value >> 8);
    out[at + 1] = static_cast<uint8_t>(value);
}

void PutBig32(Bytes& out, size_t at, uint32_t value)
{
    out[at] = static_cast<uint8_t>(value >> 24);
    out[at + 1] = static_cast<uint8_t>(value >> 16);
    out[at + 2] = static_cast<uint8_t>(value >> 8);
    out[at + 3] = static_cast<uint8_t>(value);
}

// Cuts the text to the field and writes no terminator: the zeros after a shorter text come from
// the buffer, which the callers fill with 0 first.
void PutText(Bytes& out, size_t at, const std::string& text, size_t field)
{
    for (size_t i = 0; i < text.size() && i < field; ++i)
        out[at + i] = static_cast<uint8_t>(text[i]);
}

uint16_t Big16(const Bytes& in, size_t at)
{
    return static_cast<uint16_t>(in[at] << 8 | in[at + 1]);
}

}  // namespace

// Numbers are big-endian. Model, address and name are each cut one byte short of the next field,
// so a zero always ends them: a model fills at most bytes 82 to 100, and 101 stays 0 before the
// address at 102.
Bytes RollCallAnswer::ToBytes() const
{
    Bytes reply(146, 0);
    PutBig16(reply, 78, static_cast<uint16_t>(family));
    PutBig16(reply, 80, static_cast<uint16_t>(type));
    PutText(reply, 82, model, 19);
    PutText(reply, 102, address, 19);
    PutBig32(reply, 122, static_cast<uint32_t>(port));
    PutText(reply, 126, name, 16);
    // One byte only: a node id of 256 or more loses its upper bits.
    reply[143] = static_cast<uint8_t>(nodeId);
    PutBig16(reply, 144, mask);
    return reply;
}

// Three big-endian numbers in 12 bytes, then 100 bytes of text. A message of 100 characters or
// more fills the field and has no zero after it.
Bytes StatusRecordBytes(int32_t commandId, int32_t operation, int32_t progress, const std::string& message)
{
    Bytes record(112, 0);
    PutBig32(record, 0, static_cast<uint32_t>(commandId));
    PutBig32(record, 4, static_cast<uint32_t>(operation));
    PutBig32(record, 8, static_cast<uint32_t>(progress));
    PutText(record, 12, message, 100);
    return record;
}

SimulatedDevice::SimulatedDevice() = default;

SimulatedDevice::~SimulatedDevice()
{
    // The worker uses the other members, so it has to be joined before they are destroyed. It sees
    // the flag between polls, or once the connection it is serving lets it go.
    stop_ = true;
    if (worker_.joinable())
        worker_.join();
}

bool SimulatedDevice::StartRollCall(const std::string& bindAddress, uint16_t port)
{
    // Set up in a local and moved in only when complete, so a failure leaves the device as it was
    // and a running loop never polls a half-made socket.
    Socket socket;
    if (!socket.Create(Socket::Kind::Datagram) || !socket.SetReuseAddress(true) || !socket.Bind(bindAddress, port))
        return false;
    {
        std::lock_guard guard(mutex_);
        rollCallPort_ = socket.LocalPort();
        rollCall_ = std::move(socket);
    }
    EnsureRunning();
    return true;
}

void SimulatedDevice::SetAnswers(std::vector<Bytes> datagrams)
{
    std::lock_guard guard(mutex_);
    answers_ = std::move(datagrams);
}

void SimulatedDevice::SetDevices(const std::vector<RollCallAnswer>& devices)
{
    std::vector<Bytes> datagrams;
    for (const auto& device : devices)
        datagrams.push_back(device.ToBytes());
    SetAnswers(std::move(datagrams));
}

void SimulatedDevice::SetAnswerRuns(size_t run, std::chrono::milliseconds gap)
{
    std::lock_guard guard(mutex_);
    answerRun_ = run;
    answerGap_ = gap;
}

int SimulatedDevice::RequestCount() const
{
    std::lock_guard guard(mutex_);
    return static_cast<int>(requests_.size());
}

std::vector<Bytes> SimulatedDevice::Requests() const
{
    std::lock_guard guard(mutex_);
    return requests_;
}

bool SimulatedDevice::StartTransfer(const std::filesystem::path& shareRoot)
{
    Socket socket;
    if (!socket.Create(Socket::Kind::Stream) || !socket.SetReuseAddress(true) || !socket.Bind("127.0.0.1", 0) ||
        !socket.Listen(4))
        return false;
    {
        std::lock_guard guard(mutex_);
        shareRoot_ = shareRoot;
        transferPort_ = socket.LocalPort();
        listener_ = std::move(socket);
    }
    EnsureRunning();
    return true;
}

// Loop accepts these connections and keeps them in unread_ without receiving from them. With the
// receive buffer this small the program's sends soon have nowhere to go, which lets a test see how
// it copes with a stalled device.
bool SimulatedDevice::StartNeverReading()
{
    Socket socket;
    // Set on the listener, both hold for the connections it takes: the window it offers and the
    // segment size it announces.
    const int smallest = 1;
    const int ethernetSegment = 1460;
    if (!socket.Create(Socket::Kind::Stream) || !socket.SetReuseAddress(true) ||
        !socket.SetReceiveBufferSize(smallest) ||
        ::setsockopt(socket.Handle(), IPPROTO_TCP, TCP_MAXSEG, &ethernetSegment, sizeof ethernetSegment) != 0 ||
        !socket.Bind("127.0.0.1", 0) || !socket.Listen(4))
        return false;
    {
        std::lock_guard guard(mutex_);
        neverReads_ = true;
        transferPort_ = socket.LocalPort();
        listener_ = std::move(socket);
    }
    EnsureRunning();
    return true;
}

bool SimulatedDevice::StartRefusing()
{
    // Bound, so that no one else takes the port, but never listening.
    Socket socket;
    if (!socket.Create(Socket::Kind::Stream) || !socket.Bind("127.0.0.1", 0))
        return false;
    // The socket must stay open in refusing_: it holds the port while connections to it are
    // refused. No worker is needed, as there is nothing to accept.
    std::lock_guard guard(mutex_);
    transferPort_ = socket.LocalPort();
    refusing_ = std::move(socket);
    return true;
}

void SimulatedDevice::SetEnding(Ending ending)
{
    std::lock_guard guard(mutex_);
    ending_ = ending;
}

void SimulatedDevice::SetRecordScript(RecordScript script)
{
    std::lock_guard guard(mutex_);
    script_ = std::move(script);
}

void SimulatedDevice::SetProgressSteps(std::vector<int> steps)
{
    // One chunk for each record, all commands at one step before the next step: steps 50 and 100
    // with ids 7 and 8 give 7 at 50, 8 at 50, 7 at 100, 8 at 100. The steps are captured by value
    // because the script runs later, on the worker.
    SetRecordScript([steps](const ReceivedTransfer& transfer) {
        std::vector<Bytes> chunks;
        for (int step : steps) {
            for (int id : transfer.commandIds)
                chunks.push_back(StatusRecordBytes(id, 1, step, Format("Step %d", step)));
        }
        return chunks;
    });
}

void SimulatedDevice::SetCompletedAtOnce(const std::string& message)
{
    // All records are joined into one chunk and go out in a single send, so the program has to
    // split them itself: three commands make 336 bytes.
    SetRecordScript([message](const ReceivedTransfer& transfer) {
        Bytes records;
        for (int id : transfer.commandIds) {
            const Bytes record = StatusRecordBytes(id, 1, 100, message);
            records.insert(records.end(), record.begin(), record.end());
        }
        return std::vector<Bytes>{records};
    });
}

std::vector<ReceivedTransfer> SimulatedDevice::Transfers() const
{
    std::lock_guard guard(mutex_);
    return transfers_;
}

int SimulatedDevice::ConnectionCount() const
{
    std::lock_guard guard(mutex_);
    return connections_;
}

bool SimulatedDevice::WaitForConnections(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock guard(mutex_);
    // The count covers the device's whole life, not just the time since the call, so connections
    // taken earlier satisfy it at once.
    return changed_.wait_for(guard, timeout, [&] { return connections_ >= count; });
}

bool SimulatedDevice::WaitForTransfers(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock guard(mutex_);
    return changed_.wait_for(guard, timeout, [&] { return transfers_.size() >= count; });
}

// Only a connection served with Ending::WaitForClose gets the closed mark, and only when the
// program ends it; with the other endings this runs into its timeout.
bool SimulatedDevice::WaitForClosed(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock guard(mutex_);
    return changed_.wait_for(guard, timeout, [&] {
        size_t closed = 0;
        for (const auto& transfer : transfers_)
            closed += transfer.closed ? 1 : 0;
        return closed >= count;
    });
}

void SimulatedDevice::EnsureRunning()
{
    // A worker whose lifetime has run out is still joinable until the destructor joins it, so a
    // later Start call does not bring the loop back.
    if (!worker_.joinable())
        worker_ = std::thread([this] { Loop(); });
}

void SimulatedDevice::Loop()
{
    const auto end = std::chrono::steady_clock::now() + lifetime_;
    while (!stop_ && std::chrono::steady_clock::now() < end) {
        pollfd entries[2];
        {
            // The sockets are set while the loop runs; their handles are read under the lock.
            std::lock_guard guard(mutex_);
            entries[0] = {rollCall_.Handle(), POLLIN, 0};
            entries[1] = {listener_.Handle(), POLLIN, 0};
        }
        // The 20 ms limit is also how soon an idle loop notices stop_ or a socket set after it
        // began.
        if (::poll(entries, 2, 20) <= 0)
            continue;
        if (entries[0].revents & POLLIN)
            AnswerRollCall();
        if (entries[1].revents & POLLIN) {
            Socket connection = listener_.Accept();
            std::unique_lock guard(mutex_);
            if (connection.IsOpen() && neverReads_) {
                unread_.push_back(std::move(connection));
                ++connections_;
                guard.unlock();
                changed_.notify_all();
            } else if (connection.IsOpen()) {
                // ServeConnection locks mutex_ itself and can take many seconds, so the lock is
                // given up first.
                guard.unlock();
                ServeConnection(std::move(connection));
            }
        }
    }
    // Its lifetime over, the device lets go of what it never read: a program still sending to it
    // is told so.
    std::lock_guard guard(mutex_);
    unread_.clear();
}

void SimulatedDevice::AnswerRollCall()
{
    Bytes request(1024);
    uint32_t from = 0;
    uint16_t fromPort = 0;
    const int got = rollCall_.ReceiveFrom(request.data(), request.size(), &from, &fromPort);
    // Only an error is ignored; an empty datagram counts as a request and is answered.
    if (got < 0)
        return;
    request.resize(static_cast<size_t>(got));
    std::vector<Bytes> answers;
    size_t run = 0;
    std::chrono::milliseconds gap{0};
    {
        // Everything needed is copied here, so that the sends and pauses below do not hold the
        // lock against the test.
        std::lock_guard guard(mutex_);
        requests_.push_back(request);
        answers = answers_;
        run = answerRun_;
        gap = answerGap_;
    }
    for (size_t i = 0; i < answers.size(); ++i) {
        // With a run of 2 and five answers the pauses fall before the third and the fifth. A run
        // of 0 sends them all without a pause.
        if (run > 0 && i > 0 && i % run == 0)
            std::this_thread::sleep_for(gap);
        rollCall_.SendTo(answers[i].data(), answers[i].size(), from, fromPort);
    }
    changed_.notify_all();
}

void SimulatedDevice::ServeConnection(Socket connection)
{
    // Two seconds at most for each receive, so a program that connects and sends nothing cannot
    // hold up the only worker for good.
    timeval limit{2, 0};
    ::setsockopt(connection.Handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ReceivedTransfer transfer;
    {
        std::lock_guard guard(mutex_);
        ++connections_;
    }
    // A packet that breaks off leaves no transfer behind, though its connection has been counted.
    if (!ReadPacket(connection, transfer))
        return;
    // Has to come before the script, which builds its records from the command ids found in these
    // files.
    ReadCommandFiles(transfer);
    RecordScript script;
    Ending ending;
    {
        std::lock_guard guard(mutex_);
        script = script_;
        ending = ending_;
    }
    // Without a script no record is sent; the transfer is still noted and ended as set.
    std::vector<Bytes> chunks = script ? script(transfer) : std::vector<Bytes>();
    for (const auto& chunk : chunks) {
        connection.Send(chunk.data(), chunk.size());
        transfer.lastRecordSent = std::chrono::steady_clock::now();
        // The pause makes it likely that the program receives each chunk by itself rather than
        // several run together.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The transfer counts as answered once the program's end of the connection holds every
    // record: its system has acknowledged them all.
    WaitUntilAcknowledged(connection);
    size_t index;
    {
        std::lock_guard guard(mutex_);
        transfers_.push_back(transfer);
        // What is stored is a copy, so the closing below must be marked through this index, not on
        // the local transfer.
        index = transfers_.size() - 1;
    }
    // Woken before the connection is ended: a test back from WaitForTransfers may still find it
    // open.
    changed_.notify_all();

    if (ending != Ending::WaitForClose) {
        // A linger time of 0 makes the close a reset.
        const linger reset{1, 0};
        if (ending == Ending::Reset)
            ::setsockopt(connection.Handle(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        connection.Close();
        return;
    }
    // Stay connected until the program closes the connection.
    const auto end = std::chrono::steady_clock::now() + kConnectionLimit;
    while (!stop_ && std::chrono::steady_clock::now() < end) {
        if (!connection.WaitReadable(20))
            continue;
        uint8_t scratch[256];
        // Whatever the program still sends is thrown away. 0 is an orderly close and a negative
        // result an error such as a reset; both count as closed.
        if (connection.Receive(scratch, sizeof scratch) <= 0) {
            std::lock_guard guard(mutex_);
            transfers_[index].closed = true;
            transfers_[index].closedAt = std::chrono::steady_clock::now();
            break;
        }
    }
    changed_.notify_all();
}

// SIOCOUTQ gives the bytes in the send queue that the peer has not acknowledged. Gives up after
// two seconds, or when the ioctl fails, without telling the caller which it was.
void SimulatedDevice::WaitUntilAcknowledged(Socket& connection)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int unacknowledged = 0;
    while (::ioctl(connection.Handle(), SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0 &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The header's last two bytes give the body's size. The body holds the path's size at 0, the
// number of names at 4, a table of name sizes from 6, then the path and the names with nothing
// between them. False means that bytes were missing; a body whose sizes do not add up still gives
// true, with the raw packet kept and as much parsed as fits.
bool SimulatedDevice::ReadPacket(Socket& connection, ReceivedTransfer& transfer)
{
    Bytes header(4);
    if (connection.Receive(header.data(), header.size(), true) != 4)
        return false;
    Bytes body(Big16(header, 2));
    if (!body.empty() && connection.Receive(body.data(), body.size(), true) != static_cast<int>(body.size()))
        return false;
    transfer.packet = header;
    transfer.packet.insert(transfer.packet.end(), body.begin(), body.end());
    if (body.size() < 6)
        return true;
    const size_t pathSize = Big16(body, 0);
    const size_t count = Big16(body, 4);
    // The path begins after the size table: with 2 names it is at 10, and a path of 5 bytes puts
    // the first name at 15.
    size_t at = 6 + 2 * count;
    if (at + pathSize > body.size())
        return true;
    transfer.devicePath.assign(body.begin() + at, body.begin() + at + pathSize);
    at += pathSize;
    for (size_t i = 0; i < count; ++i) {
        const size_t size = Big16(body, 6 + 2 * i);
        if (at + size > body.size())
            break;
        transfer.names.emplace_back(body.begin() + at, body.begin() + at + size);
        at += size;
    }
    return true;
}

// Adds one text and one id for each name, so the three lists share their indexes. A file that
// cannot be opened gives an empty text and the id -1.
void SimulatedDevice::ReadCommandFiles(ReceivedTransfer& transfer)
{
    for (const auto& name : transfer.names) {
        std::ifstream in(shareRoot_ / name, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        transfer.commandFiles.push_back(text);
        const size_t at = text.find("-id ");
        // Skips the four characters of "-id " and reads digits up to the first other character:
        // "-id 42 -x" gives 42. Only the first "-id " in a file counts.
        transfer.commandIds.push_back(at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 4));
    }
}

}  // namespace velk::test
