#pragma once

#include <QtGlobal>

#include <cstring>
#include <ctime>
#include <sys/socket.h>

// Reads from sockets that have SO_TIMESTAMPNS on: with the bytes comes the time the system took
// them in, which does not wait for the reading thread to be scheduled (tests' UDP peers, the
// benchmarks' relay tap).

// The clock of the system's receive stamps, in nanoseconds.
inline qint64 realtimeNanoseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// One recvmsg into `buffer`; `stampNs` gets the receive stamp of the newest bytes read, 0 when the
// system gave none.
inline ssize_t receiveStamped(int fd, char *buffer, size_t size, qint64 &stampNs)
{
    iovec part {buffer, size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(fd, &message, 0);
    stampNs = 0;
    for (cmsghdr *header = CMSG_FIRSTHDR(&message); got >= 0 && header;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_TIMESTAMPNS) {
            timespec stamp {};
            std::memcpy(&stamp, CMSG_DATA(header), sizeof stamp);
            stampNs = qint64(stamp.tv_sec) * 1'000'000'000 + stamp.tv_nsec;
        }
    }
    return got;
}
