#pragma once

#include <functional>

namespace velk::test {

// What RunInOwnNetworkNamespace gives when this machine refuses a network namespace.
constexpr int kNamespaceRefused = 77;

// Runs the body in a child process inside a network namespace of its own (as root a network
// namespace is enough; otherwise a user namespace in which we are root), with loopback up and
// 255.255.255.255 routed to it, so that a roll call never leaves the machine. The child's exit
// code: the body's result (0 to 255), or kNamespaceRefused.
int RunInOwnNetworkNamespace(const std::function<int()>& body);

}  // namespace velk::test
