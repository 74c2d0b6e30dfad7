#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct sockaddr_in;

namespace velk {

// The Windows Sockets error numbers. The program shows them in its texts ("... 0x274d ..."
// for a refused connection), so POSIX errno values are mapped onto them.
enum : int {
    WSAEINTR = 10004,
    WSAEBADF = 10009,
    WSAEACCES = 10013,
    WSAEFAULT = 10014,
    WSAEINVAL = 10022,
    WSAEMFILE = 10024,
    WSAEWOULDBLOCK = 10035,
    WSAEINPROGRESS = 10036,
    WSAEALREADY = 10037,
    WSAENOTSOCK = 10038,
    WSAEDESTADDRREQ = 10039,
    WSAEMSGSIZE = 10040,
    WSAEPROTOTYPE = 10041,
    WSAENOPROTOOPT = 10042,
    WSAEPROTONOSUPPORT = 10043,
    WSAESOCKTNOSUPPORT = 10044,
    WSAEOPNOTSUPP = 10045,
    WSAEPFNOSUPPORT = 10046,
    WSAEAFNOSUPPORT = 10047,
    WSAEADDRINUSE = 10048,
    WSAEADDRNOTAVAIL = 10049,
    WSAENETDOWN = 10050,
    WSAENETUNREACH = 10051,
    WSAENETRESET = 10052,
    WSAECONNABORTED = 10053,
    WSAECONNRESET = 10054,
    WSAENOBUFS = 10055,
    WSAEISCONN = 10056,
    WSAENOTCONN = 10057,
    WSAESHUTDOWN = 10058,
    WSAETIMEDOUT = 10060,
    WSAECONNREFUSED = 10061,
    WSAEHOSTDOWN = 10064,
    WSAEHOSTUNREACH = 10065,
    WSANOTINITIALISED = 10093,
};

// The Windows Sockets number of a POSIX errno value; an errno without a counterpart keeps
// its own number.
int WsaErrorFromErrno(int error);

// The explanation the program shows when a stream socket cannot be created
// ("Unknown cause" for a number it does not name).
std::string SocketCreateErrorText(int wsaError);
// The explanation the program shows when a connection fails; empty for a number it does not
// name. The one for WSAEADDRNOTAVAIL names the address and port.
std::string SocketConnectErrorText(int wsaError, const std::string& address, int port);

// A dotted IPv4 text as inet_addr reads it, in network byte order: a text that is no valid
// address gives the all-ones address 255.255.255.255.
uint32_t ParseIPv4Address(const std::string& text);

// One POSIX socket (IPv4), closed when the object goes away. Every failing call returns -1 or
// false and leaves the Windows Sockets number of its cause in LastError().
class Socket {
public:
    enum class Kind { Datagram, Stream };

    Socket() = default;
    ~Socket();
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool Create(Kind kind);
    bool IsOpen() const { return fd_ >= 0; }
    int Handle() const { return fd_; }
    int LastError() const { return lastError_; }
    // The system's words for the last failure ("Network is unreachable"); empty when the last
    // failure had no system error behind it.
    std::string LastErrorText() const;
    // Closes the handle; errors are ignored. Closing a closed socket does nothing.
    void Close();

    bool SetBroadcast(bool on);
    bool SetReuseAddress(bool on);
    bool SetReceiveBufferSize(int bytes);
    // The same past the system's limit for ordinary programs (net.core.rmem_max); only a
    // program allowed to administer the network may (false otherwise, nothing changed).
    bool ForceReceiveBufferSize(int bytes);
    // The receive buffer the system gave, as it counts it (Linux doubles what was asked, for
    // its bookkeeping); -1 on failure.
    int ReceiveBufferSize();
    bool SetLingerOff();
    bool SetNonBlocking(bool on);
    // Shuts both directions down; errors are ignored.
    void Shutdown();

    bool Bind(const std::string& address, uint16_t port);
    // The local port the system gave the socket, 0 when it has none.
    uint16_t LocalPort() const;

    // Datagrams. The address is in network byte order (ParseIPv4Address).
    int SendTo(const void* data, size_t size, uint32_t address, uint16_t port);
    // One datagram: its length, or -1. On a non-blocking socket with nothing waiting the
    // error is WSAEWOULDBLOCK. A datagram longer than size is consumed and fails with
    // WSAEMSGSIZE, as Windows Sockets does; it is never cut silently. Its sender is given then
    // too.
    int ReceiveFrom(void* data, size_t size, uint32_t* fromAddress = nullptr, uint16_t* fromPort = nullptr);

    // Streams. Connect blocks until the connection is made or refused (the system's own
    // time-out applies). A text that is no dotted address fails with WSAEINVAL. While it
    // waits it asks abandon (when given) every 100 ms; once that says yes it gives up and
    // fails with WSAEINTR, so that a thread being stopped need not wait for the time-out.
    bool Connect(const std::string& address, uint16_t port, const std::function<bool()>& abandon = {});
    bool Listen(int backlog);
    // A connection taken from a listening socket; not open on failure.
    Socket Accept();
    // One send call (never raising SIGPIPE): the bytes sent, or -1.
    int Send(const void* data, size_t size);
    // Sends the whole of data (never raising SIGPIPE), waiting while the peer takes no more, but
    // no longer than limit in all; while it waits it asks abandon (when given) every 100 ms. true
    // once all went; otherwise sent says how much did, and the error is WSAETIMEDOUT for the
    // limit, WSAEINTR for abandon, or the system's. A peer that accepted the connection and
    // reads nothing thus never holds the sender for good.
    bool SendAll(const void* data, size_t size, std::chrono::milliseconds limit,
                 const std::function<bool()>& abandon, size_t& sent);
    // One receive call: the bytes read, 0 when the peer closed, or -1. With waitAll it waits
    // until size bytes came or the peer closed.
    int Receive(void* data, size_t size, bool waitAll = false);
    // Bytes waiting to be read (FIONREAD), or -1.
    int PendingBytes();
    // Waits up to timeoutMs for something to read (or a closed peer): true when there is.
    bool WaitReadable(int timeoutMs);

private:
    int Fail();
    bool WaitForConnect(const sockaddr_in& to, const std::function<bool()>& abandon);
    // Waits in slices of 100 ms until the socket can be written to: 1 when it can, 0 when
    // abandon said yes (WSAEINTR) or the deadline passed (WSAETIMEDOUT), -1 on failure.
    int WaitWritable(std::chrono::steady_clock::time_point deadline, const std::function<bool()>& abandon);

    int fd_ = -1;
    int lastError_ = 0;
    int systemError_ = 0;  // the errno behind lastError_, 0 when none
};

}  // namespace velk
