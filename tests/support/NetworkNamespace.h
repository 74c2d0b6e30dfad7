#pragma once

namespace velk::test {

// Moves the calling thread (and every thread and process it starts afterwards) into a network
// namespace of its own with loopback up and 255.255.255.255 routed to it, so that the roll
// call's broadcast never leaves the machine. As root a network namespace is enough; otherwise
// a user namespace in which we are root (which needs a single-threaded process). false when
// the machine refuses.
bool EnterOwnNetworkNamespace();

}  // namespace velk::test
