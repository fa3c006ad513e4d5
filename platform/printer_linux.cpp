#include "platform/platform.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <cups/cups.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace risala::platform {

namespace {

// The print system's library, opened the first time printing asks something of it rather
// than linked: linked, it and the libraries it pulls in (TLS, Kerberos, service discovery)
// would load at every start-up. By the time a chapter is printed Qt's own print support
// has opened the same library, so this finds it loaded and shares its state, the last
// call's status included. Kept open for the rest of the process.
class CupsLibrary {
public:
    static const CupsLibrary &instance()
    {
        static const CupsLibrary library;
        return library;
    }

    bool loaded() const { return m_loaded; }

    decltype(&cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&cupsGetOption) getOption = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsCopyDestInfo) copyDestInfo = nullptr;
    decltype(&cupsFindDestDefault) findDestDefault = nullptr;
    decltype(&cupsFreeDestInfo) freeDestInfo = nullptr;
    decltype(&ippGetResolution) getResolution = nullptr;
    decltype(&cupsLastError) lastError = nullptr;
    decltype(&cupsLastErrorString) lastErrorString = nullptr;
    decltype(&cupsServer) server = nullptr;
    decltype(&ippPort) port = nullptr;

private:
    CupsLibrary()
    {
        void *handle = dlopen("libcups.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!handle)
            return;
        m_loaded = resolve(handle, getNamedDest, "cupsGetNamedDest")
                   && resolve(handle, getOption, "cupsGetOption")
                   && resolve(handle, freeDests, "cupsFreeDests")
                   && resolve(handle, copyDestInfo, "cupsCopyDestInfo")
                   && resolve(handle, findDestDefault, "cupsFindDestDefault")
                   && resolve(handle, freeDestInfo, "cupsFreeDestInfo")
                   && resolve(handle, getResolution, "ippGetResolution")
                   && resolve(handle, lastError, "cupsLastError")
                   && resolve(handle, lastErrorString, "cupsLastErrorString")
                   && resolve(handle, server, "cupsServer") && resolve(handle, port, "ippPort");
    }

    template<typename Function>
    static bool resolve(void *handle, Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(dlsym(handle, name));
        return function != nullptr;
    }

    bool m_loaded = false;
};

// "600dpi" or "600x1200dpi", as a destination's own options spell it.
int horizontalDpiOf(const char *option)
{
    return option ? std::atoi(option) : 0;
}

class Socket {
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A connection, not yet complete, to the print server the print system names: a
// local socket's path, or a host with an optional port. -1 when there is none to make.
int connectToPrintServer(const CupsLibrary &cups)
{
    const QByteArray server = cups.server ? QByteArray(cups.server()) : QByteArray();
    if (server.isEmpty())
        return -1;
    constexpr int flags = SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC;
    if (server.startsWith('/')) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (std::size_t(server.size()) >= sizeof address.sun_path)
            return -1;
        std::memcpy(address.sun_path, server.constData(), std::size_t(server.size()));
        const int fd = ::socket(AF_UNIX, flags, 0);
        if (fd < 0)
            return -1;
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 && errno != EINPROGRESS
            && errno != EAGAIN) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    QByteArray host = server;
    QByteArray port = QByteArray::number(cups.port());
    if (host.startsWith('[')) {   // [address]:port
        const qsizetype close = host.indexOf(']');
        if (close < 0)
            return -1;
        if (host.mid(close + 1).startsWith(':'))
            port = host.mid(close + 2);
        host = host.mid(1, close - 1);
    } else if (host.count(':') == 1) {
        const qsizetype colon = host.indexOf(':');
        port = host.mid(colon + 1);
        host.truncate(colon);
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0 || !found)
        return -1;
    int fd = ::socket(found->ai_family, flags, 0);
    if (fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    return fd;
}

} // namespace

bool printServerAnswers(int milliseconds)
{
    const CupsLibrary &cups = CupsLibrary::instance();
    if (!cups.loaded())
        return true;
    const Socket socket(connectToPrintServer(cups));
    if (socket.get() < 0)
        return true;   // nothing to wait for: the print system finds no printer at once

    // The question is sent once the connection is made; any answer, or the server
    // closing the connection, ends the wait. Meanwhile the windows repaint and the
    // user's input waits until the wait is over.
    static const QByteArray question = "OPTIONS * HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
    QEventLoop loop;
    bool answered = false;
    qsizetype sent = 0;
    QSocketNotifier writable(socket.get(), QSocketNotifier::Write);
    QSocketNotifier readable(socket.get(), QSocketNotifier::Read);
    QObject::connect(&writable, &QSocketNotifier::activated, &loop, [&] {
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            answered = true;   // refused: no server to hang on
            loop.quit();
            return;
        }
        const ssize_t n = ::send(socket.get(), question.constData() + sent, std::size_t(question.size() - sent),
                                 MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            answered = true;
            loop.quit();
            return;
        }
        if (sent == question.size())
            writable.setEnabled(false);
    });
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
        answered = true;
        loop.quit();
    });
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    // What is already posted (a window's pending repaint among it) is delivered first:
    // the wait's own loop would not see it until something new is posted, and the
    // windows would not repaint during the wait.
    QCoreApplication::sendPostedEvents();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answered;
}

int printerResolution(const QString &printerName)
{
    const CupsLibrary &cups = CupsLibrary::instance();
    if (!cups.loaded())
        return 0;
    const QByteArray name = printerName.toLocal8Bit();
    cups_dest_t *dest = cups.getNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest)
        return 0;
    // The user's own choice for this destination first, then the printer's default.
    int dpi = horizontalDpiOf(cups.getOption("Resolution", dest->num_options, dest->options));
    if (dpi <= 0)
        dpi = horizontalDpiOf(cups.getOption("printer-resolution", dest->num_options, dest->options));
    if (dpi <= 0) {
        if (cups_dinfo_t *info = cups.copyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
            if (ipp_attribute_t *resolution =
                    cups.findDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
                int vertical = 0;
                ipp_res_t units = IPP_RES_PER_INCH;
                const int horizontal = cups.getResolution(resolution, 0, &vertical, &units);
                dpi = units == IPP_RES_PER_CM ? horizontal * 254 / 100 : horizontal;
            }
            cups.freeDestInfo(info);
        }
    }
    cups.freeDests(1, dest);
    return dpi > 0 ? dpi : 0;
}

QString printJobRefusal()
{
    // Qt's CUPS print engine hands the finished job to cupsPrintFile() and drops its
    // result; that call is the last one into the CUPS library, so its status is still
    // there to read.
    const CupsLibrary &cups = CupsLibrary::instance();
    if (!cups.loaded() || cups.lastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return {};
    return QString::fromUtf8(cups.lastErrorString());
}

} // namespace risala::platform
