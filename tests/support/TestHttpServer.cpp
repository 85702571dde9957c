/*
 * Serves canned HTTP answers on a loopback port and records each request whose head arrives whole.
 * The constructor opens the listener and starts the thread that runs Serve, which hands one
 * connection after another to Answer. The setters and readers share the answer and the request
 * list with that thread under the mutex. A byte written to the wake pipe ends its waits, so the
 * destructor can join it.
 */
#include "support/TestHttpServer.h"

#include "support/BoundedWait.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

// Waits for fd to become readable; false after timeoutMs (-1: none) or when
// wake is.
bool AwaitReadableOrWoken(int fd, int wake, int timeoutMs)
{
    pollfd waits[2] = {{.fd = fd, .events = POLLIN, .revents = 0},
                       {.fd = wake, .events = POLLIN, .revents = 0}};
    const int ready = poll(waits, 2, timeoutMs);
    // A hang-up counts as readable so that the following read sees the end of the stream. The wake
    // pipe wins when both are ready.
    return ready > 0 && (waits[0].revents & (POLLIN | POLLHUP)) && !(waits[1].revents & POLLIN);
}

std::string Lower(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

TestHttpServer::TestHttpServer()
{
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int pipeEnds[2] = {-1, -1};
    // The port is still zero at bind, so the system picks a free one, and getsockname reads it
    // back into the same address.
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("the test HTTP server cannot listen");
    port_ = ntohs(address.sin_port);
    wakeRead_ = pipeEnds[0];
    wakeWrite_ = pipeEnds[1];
    // The thread starts last because it reads the descriptors without the lock.
    thread_ = std::thread([this] { Serve(); });
}

TestHttpServer::~TestHttpServer()
{
    const char stop = 1;
    // Nobody reads this byte, so the pipe stays readable and stops every later wait too. The
    // descriptors are closed only after the join, as the thread still uses them.
    [[maybe_unused]] const ssize_t written = write(wakeWrite_, &stop, 1);
    thread_.join();
    close(listener_);
    close(wakeRead_);
    close(wakeWrite_);
}

std::string TestHttpServer::endpoint() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

void TestHttpServer::SetAnswer(std::string body)
{
    std::lock_guard guard(mutex_);
    answer_ = std::move(body);
}

void TestHttpServer::SetStatus(std::string statusLine)
{
    std::lock_guard guard(mutex_);
    statusLine_ = std::move(statusLine);
}

void TestHttpServer::NeverAnswer()
{
    std::lock_guard guard(mutex_);
    silent_ = true;
}

std::vector<TestHttpServer::Received> TestHttpServer::requests() const
{
    std::lock_guard guard(mutex_);
    return requests_;
}

size_t TestHttpServer::requestCount() const
{
    std::lock_guard guard(mutex_);
    return requests_.size();
}

void TestHttpServer::Serve()
{
    // The listener waits until the server stops; a connection's reads are
    // bounded.
    while (AwaitReadableOrWoken(listener_, wakeRead_, -1)) {
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        Answer(connection);
        close(connection);
    }
}

void TestHttpServer::Answer(int connection)
{
    std::string head;
    char buffer[4096];
    // A read may end anywhere, even inside the blank line, so the whole head is searched each
    // time. A client that stalls or closes before then is not recorded.
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (!AwaitReadableOrWoken(connection, wakeRead_, int(std::chrono::milliseconds(kWaitLimit).count())))
            return;
        const ssize_t count = read(connection, buffer, sizeof buffer);
        if (count <= 0)
            return;
        head.append(buffer, size_t(count));
    }
    Received received;
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t firstSpace = requestLine.find(' ');
    const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    received.method = requestLine.substr(0, firstSpace);
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
    // 4.
    received.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    // The loop ends where a line break stands right at the start of a line, which is the blank
    // line after the headers.
    for (size_t start = lineEnd + 2; (lineEnd = head.find("\r\n", start)) != start; start = lineEnd + 2) {
        const std::string line = head.substr(start, lineEnd - start);
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const size_t value = line.find_first_not_of(' ', colon + 1);
        received.headers[Lower(line.substr(0, colon))] = value == std::string::npos ? "" : line.substr(value);
    }
    std::string body;
    std::string statusLine;
    bool silent = false;
    {
        // The request is recorded before anything is sent, so a client that has its answer also
        // finds its request listed. Sending from copies keeps the lock free meanwhile.
        std::lock_guard guard(mutex_);
        requests_.push_back(std::move(received));
        body = answer_;
        statusLine = statusLine_;
        silent = silent_;
    }
    if (silent) {
        // This holds the only serving thread, so later connections are not accepted either until
        // the stop byte comes.
        pollfd stop{.fd = wakeRead_, .events = POLLIN, .revents = 0};
        poll(&stop, 1, -1);
        return;
    }
    const std::string location = statusLine.starts_with('3') ? "Location: http://elsewhere.test/\r\n" : "";
    const std::string answer = "HTTP/1.1 " + statusLine + "\r\nContent-Type: text/plain; charset=utf-8\r\n" +
                               location + "Content-Length: " + std::to_string(body.size()) +
                               "\r\nConnection: close\r\n\r\n" + body;
    for (size_t sent = 0; sent < answer.size();) {
        // send may take only part of the answer, hence the loop. MSG_NOSIGNAL turns a client that
        // has gone into an error instead of a SIGPIPE that could end the test process.
        const ssize_t count = send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return;
        sent += size_t(count);
    }
}
