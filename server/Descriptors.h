#pragma once
// The process's file descriptor budget: every connection holds one.
namespace srv {

// Descriptors the server keeps for itself (standard streams, epoll, eventfds,
// signalfd, listener, the database and its journal files, some to spare).
inline constexpr long long kReservedDescriptors = 32;

// Raises the soft limit on open descriptors to the hard one; returns the soft
// limit now in force (-1 when it cannot be read).
long long RaiseDescriptorLimit();

// The number of connections that fit beside the reserve in `fdLimit`
// descriptors: `wanted`, or less (at least 1). A negative limit is unknown.
int ConnectionsWithin(int wanted, long long fdLimit);

}  // namespace srv
