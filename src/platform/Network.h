#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk {

// The IPv4 addresses of this machine's network interfaces in dotted form, loopback skipped,
// in interface order. (A Debian host name resolves to 127.0.1.1, so the name is no use.)
std::vector<std::string> LocalIPv4Addresses();
// The first of them, or "127.0.0.1" when there is none.
std::string PrimaryIPv4Address();
// This machine's address that the system sends from to reach the given address: the source
// it would give a datagram to it (nothing is sent). None when it has no route there, or the
// text is no address.
std::optional<std::string> SourceAddressFor(const std::string& address);
// Whether the text is one of this machine's IPv4 addresses, loopback's included.
bool IsLocalIPv4Address(const std::string& address);
// Whether the text is a dotted IPv4 address: four fields of one to three decimal digits,
// each 0 to 255, and nothing else.
bool IsDottedIPv4(std::string_view text);

}  // namespace velk
