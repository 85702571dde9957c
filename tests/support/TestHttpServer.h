// A small HTTP server inside the test process, on a port of the loopback
// interface that it picks, answering every request with the answer the test
// set and recording what it received. It serves one connection at a time on
// a thread of its own; reading a request is bounded (kWaitLimit), so a client
// that stops sending cannot hold it up for ever.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestHttpServer {
public:
    struct Received {
        std::string method;
        // The path and query, as the request line gives them.
        std::string target;
        // By lower-case name.
        std::map<std::string, std::string> headers;
    };

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // "127.0.0.1:PORT", for the device's host table.
    std::string endpoint() const;
    // The body of every answer from now on, with its status line's code and
    // reason (200 OK unless set) and, for a redirect, a Location header.
    void SetAnswer(std::string body);
    void SetStatus(std::string statusLine);
    // From now on a request is recorded and never answered: its connection
    // stays open until the server stops, as a server that hangs would leave it.
    void NeverAnswer();
    std::vector<Received> requests() const;
    size_t requestCount() const;

private:
    void Serve();
    void Answer(int connection);

    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::string answer_;
    std::string statusLine_ = "200 OK";
    bool silent_ = false;
    std::vector<Received> requests_;
    std::thread thread_;
};
