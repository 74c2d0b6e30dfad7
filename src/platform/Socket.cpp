/*
 * Wraps one IPv4 socket descriptor and reports failures with Winsock error numbers, translated
 * from errno. Create gives the object a descriptor, which it owns until Close, a move or its
 * destruction; binding, connecting and transfers then work on it. A failing system call goes
 * through Fail, which keeps both the errno and its translation, while failures the class decides
 * itself set the Winsock number and a system error of 0. Waits that a caller may give up, in
 * Connect and SendAll, share WaitWritable, which polls in short slices and asks the abandon
 * callback between them.
 */
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <utility>

#include "platform/Format.h"

namespace velk {

// Several errno values may share one answer: EPIPE and ECONNRESET both become WSAECONNRESET, so a
// write to a closed connection reads like a reset. A number without a case comes back unchanged, 0
// included, so the result is not necessarily a Winsock number.
int WsaErrorFromErrno(int error)
{
    switch (error) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAEBADF;
    case EACCES: case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;  // EWOULDBLOCK is the same number on Linux
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: case EPIPE: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return error;
    }
}

std::string SocketCreateErrorText(int wsaError)
{
    switch (wsaError) {
    case WSAEMFILE: return "No more file descriptors are available.";
    case WSAEINPROGRESS: return "A blocking Windows Sockets operation is in progress.";
    case WSAEPROTOTYPE: return "The specified port is the wrong type for this socket.";
    case WSAEPROTONOSUPPORT: return "The specified port is not supported.";
    case WSAESOCKTNOSUPPORT: return "The specified socket type is not supported in this address family.";
    case WSAEAFNOSUPPORT: return "The specified address family is not supported.";
    case WSAENETDOWN: return "The Windows Sockets implementation detected that the network subsystem failed.";
    case WSAENOBUFS: return "No buffer space is available. The socket cannot be created.";
    case WSANOTINITIALISED: return "A successful AfxSocketInit must occur before using this API.";
    default: return "Unknown cause";
    }
}

// Each text starts with a colon, ready to follow a prefix of the caller's. A number without a
// case, such as the WSAEINTR of an abandoned wait, gives an empty string, unlike
// SocketCreateErrorText, which falls back to a general phrase.
std::string SocketConnectErrorText(int wsaError, const std::string& address, int port)
{
    const char* format = nullptr;
    switch (wsaError) {
    case WSANOTINITIALISED:
        format = ": A successful AfxSocketInit must occur before using this API. WSANOTINITIALISED is 0x%x"; break;
    case WSAENETDOWN:
        format = ": The Windows Sockets implementation detected that the network subsystem failed.. WSAENETDOWN is 0x%x"; break;
    case WSAEADDRINUSE: format = ": The specified address is already in use. WSAEADDRINUSE is 0x%x"; break;
    case WSAEINPROGRESS: format = ": A blocking Windows Sockets call is in progress. WSAEINPROGRESS is 0x%x"; break;
    // This text takes the address and port instead of the error number, so it cannot share the
    // Format call at the end, which supplies just one integer.
    case WSAEADDRNOTAVAIL:
        return Format(": The specified address %s:%d is not available from the local machine", address.c_str(), port);
    case WSAEAFNOSUPPORT:
        format = ": in the specified family cannot be used with this socket. WSAEAFNOSUPPORT is 0x%x"; break;
    case WSAECONNREFUSED: format = ": The attempt to connect was rejected. WSAECONNREFUSED is 0x%x"; break;
    case WSAEDESTADDRREQ: format = ": A destination address is required. WSAEDESTADDRREQ is 0x%x"; break;
    case WSAEFAULT: format = ": The nSockAddrLen argument is incorrect. WSAEFAULT is 0x%x"; break;
    case WSAEINVAL: format = ": Invalid host address. WSAEINVAL is 0x%x"; break;
    case WSAEISCONN: format = ": The socket is already connected. WSAEISCONN is 0x%x"; break;
    case WSAEMFILE: format = ": No more file descriptors are available. WSAEMFILE is 0x%x"; break;
    case WSAENETUNREACH:
        format = ": The network cannot be reached from this host at this time. WSAENETUNREACH is 0x%x"; break;
    case WSAENOBUFS:
        format = ": No buffer space is available. The socket cannot be connected. WSAENOBUFS is 0x%x"; break;
    case WSAENOTSOCK: format = ": The descriptor is not a socket. WSAENOTSOCK is 0x%x"; break;
    case WSAETIMEDOUT:
        format = ": Attempt to connect timed out without establishing a connection. WSAETIMEDOUT is 0x%x"; break;
    case WSAEWOULDBLOCK:
        format = ": The socket is marked as nonblocking and the connection cannot be completed immediately. "
                 "WSAEWOULDBLOCK is 0x%x";
        break;
    default: return {};
    }
    return Format(format, wsaError);
}

uint32_t ParseIPv4Address(const std::string& text)
{
    in_addr address{};
    // inet_aton accepts what inet_addr accepts (also "10.1" and hexadecimal parts).
    if (text.empty() || inet_aton(text.c_str(), &address) == 0)
        return INADDR_NONE;
    return address.s_addr;
}

Socket::~Socket()
{
    Close();
}

// The source is left with -1, so its destructor closes nothing and the descriptor has one owner.
Socket::Socket(Socket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), lastError_(other.lastError_), systemError_(other.systemError_)
{
}

Socket& Socket::operator=(Socket&& other) noexcept
{
    // Without this test a self-assignment would close the descriptor it is about to keep.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        lastError_ = other.lastError_;
        systemError_ = other.systemError_;
    }
    return *this;
}

// Must run straight after the failing call, before anything else can change errno. It returns -1
// so that methods with an integer result can return it directly; those with a bool result use a
// comma expression to yield false instead.
int Socket::Fail()
{
    systemError_ = errno;
    lastError_ = WsaErrorFromErrno(systemError_);
    return -1;
}

// Empty when the last failure was decided by this class, such as a time-out or a malformed
// address; LastError's number is then the only account of it.
std::string Socket::LastErrorText() const
{
    return systemError_ != 0 ? std::string(std::strerror(systemError_)) : std::string();
}

bool Socket::Create(Kind kind)
{
    // An object that is used again gives up its earlier descriptor first, so that it is not
    // leaked; options set on that one do not carry over.
    Close();
    fd_ = ::socket(AF_INET, (kind == Kind::Datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return Fail(), false;
    return true;
}

void Socket::Close()
{
    // The member becomes -1 as the number is handed to the system, so a second Close, or the
    // destructor after it, does nothing. The system may reuse the number at once, and a late close
    // would hit another file.
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

namespace {

bool SetIntOption(int fd, int level, int name, int value)
{
    return ::setsockopt(fd, level, name, &value, sizeof value) == 0;
}

// The address is expected in network byte order, as inet_aton and inet_pton leave it, but the port
// in host order; converting the address here would swap its bytes twice.
sockaddr_in MakeAddress(uint32_t address, uint16_t port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    to.sin_port = htons(port);
    return to;
}

}  // namespace

bool Socket::SetBroadcast(bool on)
{
    // The right-hand side runs only when the option was refused, and while errno still holds the
    // reason; success leaves the previous error in place.
    return SetIntOption(fd_, SOL_SOCKET, SO_BROADCAST, on ? 1 : 0) || (Fail(), false);
}

bool Socket::SetReuseAddress(bool on)
{
    return SetIntOption(fd_, SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0) || (Fail(), false);
}

bool Socket::SetReceiveBufferSize(int bytes)
{
    return SetIntOption(fd_, SOL_SOCKET, SO_RCVBUF, bytes) || (Fail(), false);
}

// SO_RCVBUFFORCE may exceed the system-wide limit that SO_RCVBUF is held to, but needs a network
// administration privilege; without it the call fails and the buffer keeps its size.
bool Socket::ForceReceiveBufferSize(int bytes)
{
    return SetIntOption(fd_, SOL_SOCKET, SO_RCVBUFFORCE, bytes) || (Fail(), false);
}

// Linux reports twice the size that was set, since it counts its own bookkeeping: 65536 accepted
// by SetReceiveBufferSize reads back as 131072.
int Socket::ReceiveBufferSize()
{
    int bytes = 0;
    socklen_t size = sizeof bytes;
    if (::getsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, &size) != 0)
        return Fail();
    return bytes;
}

bool Socket::SetLingerOff()
{
    linger off{};
    return ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &off, sizeof off) == 0 || (Fail(), false);
}

bool Socket::SetNonBlocking(bool on)
{
    const int flags = ::fcntl(fd_, F_GETFL, 0);
    if (flags < 0)
        return Fail(), false;
    // The other status flags are carried over, since F_SETFL replaces the whole set.
    const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return ::fcntl(fd_, F_SETFL, wanted) == 0 || (Fail(), false);
}

// Ends both directions but keeps the descriptor, so its number cannot be reused for another file
// before Close.
void Socket::Shutdown()
{
    if (fd_ >= 0)
        ::shutdown(fd_, SHUT_RDWR);
}

bool Socket::Bind(const std::string& address, uint16_t port)
{
    in_addr parsed{};
    // inet_pton takes only the full dotted form: "10.1" is refused here, though Connect accepts it
    // as 10.0.0.1.
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) {
        lastError_ = WSAEINVAL;
        systemError_ = 0;
        return false;
    }
    const sockaddr_in local = MakeAddress(parsed.s_addr, port);
    return ::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 || (Fail(), false);
}

// After a Bind to port 0 this tells which port the system chose. A result of 0 means closed, not
// yet bound or failed, and no error is recorded.
uint16_t Socket::LocalPort() const
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

int Socket::SendTo(const void* data, size_t size, uint32_t address, uint16_t port)
{
    const sockaddr_in to = MakeAddress(address, port);
    ssize_t sent;
    do
        sent = ::sendto(fd_, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    while (sent < 0 && errno == EINTR);
    return sent < 0 ? Fail() : static_cast<int>(sent);
}

int Socket::ReceiveFrom(void* data, size_t size, uint32_t* fromAddress, uint16_t* fromPort)
{
    sockaddr_in from{};
    socklen_t length = sizeof from;
    ssize_t got;
    // MSG_TRUNC makes the call return the datagram's real length, so a longer one shows.
    do
        got = ::recvfrom(fd_, data, size, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &length);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return Fail();
    // The sender is filled in before the length check, so a caller learns who sent a datagram even
    // when it was too long.
    if (fromAddress)
        *fromAddress = from.sin_addr.s_addr;
    if (fromPort)
        *fromPort = ntohs(from.sin_port);
    // With a buffer of 100 bytes and a datagram of 300, got is 300 and the call fails. The
    // datagram is used up all the same: the buffer holds its first 100 bytes and the rest is gone.
    if (static_cast<size_t>(got) > size) {
        lastError_ = WSAEMSGSIZE;
        systemError_ = 0;
        return -1;
    }
    return static_cast<int>(got);
}

bool Socket::Connect(const std::string& address, uint16_t port, const std::function<bool()>& abandon)
{
    in_addr parsed{};
    // A device's address comes from its roll-call reply untrimmed: take it as inet_addr
    // would, trailing blanks included.
    if (inet_aton(address.c_str(), &parsed) == 0) {
        lastError_ = WSAEINVAL;
        systemError_ = 0;
        return false;
    }
    const sockaddr_in to = MakeAddress(parsed.s_addr, port);
    // The flags serve twice: they tell whether the caller made the socket non-blocking, in which
    // case an unfinished connect returns false with WSAEINPROGRESS and abandon is not consulted,
    // and they are what a blocking socket gets back after the wait.
    const int flags = ::fcntl(fd_, F_GETFL, 0);
    if (flags < 0)
        return Fail(), false;
    // A non-blocking socket's owner waits for the outcome itself.
    if (flags & O_NONBLOCK)
        return ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 || (Fail(), false);
    // The connect runs without blocking and is waited for in slices, so that the wait can be
    // given up; the system's own time-out still ends it. The socket blocks again afterwards.
    if (::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0)
        return Fail(), false;
    // The outcome is already stored in the error members when this returns, so the fcntl that
    // follows cannot disturb it.
    const bool connected = WaitForConnect(to, abandon);
    ::fcntl(fd_, F_SETFL, flags);
    return connected;
}

bool Socket::WaitForConnect(const sockaddr_in& to, const std::function<bool()>& abandon)
{
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0)
        return true;
    // Neither error ends the attempt: after a signal, too, the connection goes on being made in
    // the background, and calling connect again would not restart it.
    if (errno != EINPROGRESS && errno != EINTR)
        return Fail(), false;
    if (WaitWritable(std::chrono::steady_clock::time_point::max(), abandon) != 1)
        return false;
    // Writable means only that the attempt has ended. Whether it succeeded is in SO_ERROR, and as
    // errno is not set by that, the error is stored here without Fail.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return Fail(), false;
    if (error == 0)
        return true;
    systemError_ = error;
    lastError_ = WsaErrorFromErrno(error);
    return false;
}

// Returns 1 when the socket is ready, 0 when given up or out of time and -1 when poll fails. The
// callback may be empty; it is asked before the first poll and then about every 100 ms, and it
// wins over a deadline that has passed.
int Socket::WaitWritable(std::chrono::steady_clock::time_point deadline, const std::function<bool()>& abandon)
{
    constexpr std::chrono::milliseconds kSlice{100};
    pollfd entry{fd_, POLLOUT, 0};
    for (;;) {
        if (abandon && abandon()) {
            lastError_ = WSAEINTR;
            systemError_ = 0;
            return 0;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            lastError_ = WSAETIMEDOUT;
            systemError_ = 0;
            return 0;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // The added millisecond makes up for the rounding down: with 0.4 ms left the count is 0,
        // and a poll of 0 would spin until the deadline. With the endless deadline of a connect,
        // each slice is 101 ms.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min(left, kSlice).count()) + 1);
        // An error or hang-up also counts as ready; the caller meets it in its next send or in
        // SO_ERROR.
        if (ready > 0)
            return 1;
        if (ready < 0 && errno != EINTR)
            return Fail();
    }
}

bool Socket::Listen(int backlog)
{
    return ::listen(fd_, backlog) == 0 || (Fail(), false);
}

Socket Socket::Accept()
{
    Socket accepted;
    int fd;
    do
        fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        Fail();
    // On failure this is -1 and the caller gets a closed socket; the error is recorded in the
    // listening socket, not in the one returned.
    accepted.fd_ = fd;
    return accepted;
}

// May take fewer bytes than given; SendAll is the one that carries on with the rest. MSG_NOSIGNAL
// turns a closed connection into an error instead of a SIGPIPE, which would by default end the
// process.
int Socket::Send(const void* data, size_t size)
{
    ssize_t sent;
    do
        sent = ::send(fd_, data, size, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent < 0 ? Fail() : static_cast<int>(sent);
}

bool Socket::SendAll(const void* data, size_t size, std::chrono::milliseconds limit,
                     const std::function<bool()>& abandon, size_t& sent)
{
    // Fixed once for the whole transfer, so bytes that trickle out do not extend it. It is looked
    // at only when the peer's side is full and the call has to wait.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto* bytes = static_cast<const char*>(data);
    // Kept up to date on each pass, so after a failure the caller knows how many bytes the system
    // accepted, though not how many arrived.
    sent = 0;
    while (sent < size) {
        // Never blocking: what the peer does not take now is waited for where a stop is heard.
        const ssize_t now = ::send(fd_, bytes + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (now > 0) {
            sent += static_cast<size_t>(now);
            continue;
        }
        if (now < 0 && errno == EINTR)
            continue;
        if (now < 0 && errno != EAGAIN)
            return Fail(), false;
        if (WaitWritable(deadline, abandon) != 1)
            return false;
    }
    return true;
}

// A result of 0 for a non-zero size on a stream means the peer has closed its side. Even with
// waitAll the count can fall short, when the stream ends or a signal interrupts after some bytes.
int Socket::Receive(void* data, size_t size, bool waitAll)
{
    ssize_t got;
    do
        got = ::recv(fd_, data, size, waitAll ? MSG_WAITALL : 0);
    while (got < 0 && errno == EINTR);
    return got < 0 ? Fail() : static_cast<int>(got);
}

int Socket::PendingBytes()
{
    int pending = 0;
    if (::ioctl(fd_, FIONREAD, &pending) != 0)
        return Fail();
    return pending;
}

bool Socket::WaitReadable(int timeoutMs)
{
    pollfd entry{fd_, POLLIN, 0};
    int ready;
    do
        ready = ::poll(&entry, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    // A time-out and a failure both return false, but only a failure changes the recorded error.
    if (ready < 0)
        Fail();
    return ready > 0;
}

}  // namespace velk
