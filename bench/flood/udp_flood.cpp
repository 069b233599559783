// Floods a UDP port on loopback with datagrams that are no reply, for measuring what the app's log
// makes of a flood (not part of CI):
//
//   udp_flood PORT [SECONDS] [COUNT] [ADDRESS]
//
// Sends COUNT datagrams (default 5,000,000) spread evenly over SECONDS (default 60) to ADDRESS
// (default 127.0.0.1; loopback only), then prints how many went out and in how long. The datagrams
// cycle through what a set-up port may hear: short noise, bytes that are not UTF-8, an app's own
// packet, a header of another type and, one in a thousand, 60,000 bytes of text.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: udp_flood PORT [SECONDS] [COUNT] [ADDRESS]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const double seconds = argc > 2 ? std::atof(argv[2]) : 60.0;
    const long long count = argc > 3 ? std::atoll(argv[3]) : 5'000'000;
    const char *address = argc > 4 ? argv[4] : "127.0.0.1";

    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    if (inet_pton(AF_INET, address, &to.sin_addr) != 1 || (ntohl(to.sin_addr.s_addr) >> 24) != 127) {
        std::fprintf(stderr, "udp_flood: loopback addresses (127.0.0.0/8) only\n");
        return 2;
    }
    const std::string zeros(32, '0');
    const std::vector<std::string> kinds {"noise", "\xff\xfe$0MA0000T000P101",
        "$0AM0000T000P002ZVAB12345678PASS" + zeros + "\n", "$0MA0000T000X999ZVAB12345678PASS" + zeros + "\n"};
    const std::string big(60000, 'x');

    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        std::perror("socket");
        return 1;
    }
    constexpr int kBatch = 64;
    std::vector<mmsghdr> messages(kBatch);
    std::vector<iovec> parts(kBatch);
    const auto start = std::chrono::steady_clock::now();
    long long sent = 0;
    while (sent < count) {
        const int n = int(std::min<long long>(kBatch, count - sent));
        for (int i = 0; i < n; ++i) {
            const long long k = sent + i;
            const std::string &datagram = k % 1000 == 999 ? big : kinds[size_t(k) % kinds.size()];
            parts[size_t(i)] = {const_cast<char *>(datagram.data()), datagram.size()};
            messages[size_t(i)] = {};
            messages[size_t(i)].msg_hdr.msg_name = &to;
            messages[size_t(i)].msg_hdr.msg_namelen = sizeof to;
            messages[size_t(i)].msg_hdr.msg_iov = &parts[size_t(i)];
            messages[size_t(i)].msg_hdr.msg_iovlen = 1;
        }
        // A full buffer or nobody listening loses datagrams, as a flood does: they count as sent.
        sendmmsg(fd, messages.data(), unsigned(n), 0);
        sent += n;
        const auto due = start + std::chrono::duration<double>(seconds * double(sent) / double(count));
        std::this_thread::sleep_until(std::chrono::time_point_cast<std::chrono::steady_clock::duration>(due));
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("sent %lld datagrams to %s:%d in %.1f s\n", sent, address, port, took);
    close(fd);
    return 0;
}
