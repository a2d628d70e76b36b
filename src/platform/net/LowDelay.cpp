#include "platform/net/LowDelay.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace orvo {

namespace {

constexpr const char *lowDelayProperty = "orvo.lowDelay";

bool isTcpTo(int fd, quint16 port)
{
    int type = 0;
    socklen_t typeLength = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_STREAM)
        return false;
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0)
        return false;
    if (peer.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(peer).sin_port) == port;
    if (peer.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(peer).sin6_port) == port;
    return false;
}

bool lowerDelay(int fd, quint16 port)
{
    if (!isTcpTo(fd, port))
        return false;
    const int on = 1;
    return setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
}

} // namespace

int sendWithoutDelayTo(quint16 port)
{
    // The process's descriptors as the system lists them; where it lists
    // none, the low ones a desktop program holds. A descriptor another thread
    // closes or reuses meanwhile is at worst another of our own connections.
    int found = 0;
    if (DIR *fds = opendir("/proc/self/fd")) {
        const int own = dirfd(fds);
        while (const dirent *entry = readdir(fds)) {
            char *end = nullptr;
            const long fd = std::strtol(entry->d_name, &end, 10);
            if (end == entry->d_name || *end != '\0' || fd == own)
                continue;
            found += lowerDelay(int(fd), port) ? 1 : 0;
        }
        closedir(fds);
        return found;
    }
    const long limit = std::min(sysconf(_SC_OPEN_MAX), 4096L);
    for (int fd = 0; fd < limit; ++fd)
        found += lowerDelay(fd, port) ? 1 : 0;
    return found;
}

void sendWithoutDelay(QNetworkAccessManager &network)
{
    if (network.property(lowDelayProperty).toBool())
        return;
    network.setProperty(lowDelayProperty, true);
    // Qt's HTTP thread waits for this signal's handlers, so the connection's
    // first request is written after the change.
    QObject::connect(&network, &QNetworkAccessManager::encrypted, &network, [](QNetworkReply *reply) {
        sendWithoutDelayTo(quint16(reply->url().port(443)));
    });
}

} // namespace orvo
