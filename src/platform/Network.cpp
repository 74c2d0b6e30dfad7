#include "platform/Network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace velk {

std::vector<std::string> LocalIPv4Addresses()
{
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return addresses;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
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
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
            value = value * 10 + (text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        if (++fields == 4)
            return at == text.size();
        if (at >= text.size() || text[at] != '.')
            return false;
        ++at;
    }
}

}  // namespace velk
