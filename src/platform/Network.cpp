/*
 * Answers questions about this machine's IPv4 addresses from the system's interface list, or from
 * its routing by way of an unsent datagram. The lookups report a failed system call as an empty
 * list, no value or false, so callers cannot tell it from a plain absence. IsDottedIPv4 only
 * parses text and asks the system nothing.
 */
#include "platform/Network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/Socket.h"

namespace velk {

std::vector<std::string> LocalIPv4Addresses()
{
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return addresses;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before its family is
        // read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            addresses.emplace_back(text);
    }
    freeifaddrs(list);
    return addresses;
}

std::optional<std::string> SourceAddressFor(const std::string& address)
{
    const uint32_t to = ParseIPv4Address(address);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    // Connecting a datagram socket only chooses the route and the source; it sends nothing.
    // The discard port: no port is ever used.
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = to;
    target.sin_port = htons(9);
    sockaddr_in source{};
    socklen_t length = sizeof source;
    const bool routed = to != INADDR_NONE &&
                        ::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0 &&
                        ::getsockname(fd, reinterpret_cast<sockaddr*>(&source), &length) == 0 &&
                        source.sin_addr.s_addr != INADDR_ANY;
    ::close(fd);
    char text[INET_ADDRSTRLEN];
    if (!routed || !inet_ntop(AF_INET, &source.sin_addr, text, sizeof text))
        return std::nullopt;
    return std::string(text);
}

bool IsLocalIPv4Address(const std::string& address)
{
    in_addr wanted{};
    if (inet_pton(AF_INET, address.c_str(), &wanted) != 1)
        return false;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        // Both values are in network byte order, so they compare without conversion.
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET)
            found = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr == wanted.s_addr;
    }
    freeifaddrs(list);
    return found;
}

std::string PrimaryIPv4Address()
{
    auto addresses = LocalIPv4Addresses();
    return addresses.empty() ? std::string("127.0.0.1") : addresses.front();
}

}  // namespace velk

namespace velk {

bool IsDottedIPv4(std::string_view text)
{
    int fields = 0;
    size_t at = 0;
    for (;;) {
        size_t digits = 0;
        int value = 0;
        // Up to four digits are taken, so that a field of four is seen and refused below. It also
        // keeps the value under 10000, and a long run of digits cannot overflow it.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
            value = value * 10 + (text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        // After the fourth field the text must end: "1.2.3.4.5" stops at the last dot and is
        // refused.
        if (++fields == 4)
            return at == text.size();
        if (at >= text.size() || text[at] != '.')
            return false;
        // A dot must be followed by another field. "1.2.3." comes round with no digits and fails
        // there.
        ++at;
    }
}

}  // namespace velk
