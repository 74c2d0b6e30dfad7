#pragma once

#include <string>
#include <vector>

namespace velk {

// The IPv4 addresses of this machine's network interfaces in dotted form, loopback skipped,
// in interface order. (A Debian host name resolves to 127.0.1.1, so the name is no use.)
std::vector<std::string> LocalIPv4Addresses();
// The first of them, or "127.0.0.1" when there is none.
std::string PrimaryIPv4Address();

}  // namespace velk
