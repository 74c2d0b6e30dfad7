#pragma once

#include <functional>

namespace velk::test {

// What RunInOwnNetworkNamespace gives when this machine refuses a network namespace.
constexpr int kNamespaceRefused = 77;

// Moves the calling thread (and every thread and process it starts afterwards) into a network
// namespace of its own with loopback up and 255.255.255.255 routed to it, so that the roll
// call's broadcast never leaves the machine. As root a network namespace is enough; otherwise
// a user namespace in which we are root (which needs a single-threaded process). false when
// the machine refuses.
bool EnterOwnNetworkNamespace();

// Runs the body in a child process inside such a namespace, leaving the calling process where
// it is. The child's exit code: the body's result (0 to 255), or kNamespaceRefused.
int RunInOwnNetworkNamespace(const std::function<int()>& body);

}  // namespace velk::test
