/*
 * Runs the HTTP client calls against a server inside the test and checks both what the caller gets
 * back and what the server received. The device's host table sends the test host name to that
 * server, so a request passes through name lookup, connection and header building without leaving
 * the machine's test setup. Most tests open a request with OpenRequest, send it and drain it with
 * ReadAll; others stop earlier to check handle states, cancellation or refusal. The last error is
 * set to a marker before many expected failures, so that the code seen must come from the call.
 */
#include "platform/wininet/wininet.h"
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/NetworkService.h"
#include "support/BoundedThread.h"
#include "support/BoundedWait.h"
#include "support/DeviceTest.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The .test ending is reserved for testing and names no public host; the name leads somewhere only
// through the entry SetUp adds to the host table.
constexpr WCHAR kHost[] = u"news.example.test";

class WinInetTest : public DeviceTest {
protected:
    void SetUp() override
    {
        // The base has to run first, because the next line needs the device; server_ is a member
        // and so already exists by now.
        DeviceTest::SetUp();
        ASSERT_EQ(device().network().SetHost(kHost, platform::ToUtf16(server_.endpoint())), ERROR_SUCCESS);
    }

    // Opens a session, a connection and a request for the path; the request,
    // with the others closed.
    static HINTERNET OpenRequest(LPCWSTR path, DWORD flags = 0, LPCWSTR* accept = nullptr)
    {
        const HINTERNET session =
            InternetOpenW(u"Test Agent", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        EXPECT_NE(session, 0u);
        // Port 8080 is what the Host header shows later, while the connection itself goes to the
        // endpoint in the host table.
        const HINTERNET connection =
            InternetConnectW(session, kHost, 8080, u"", u"", INTERNET_SERVICE_HTTP, 0, 0);
        EXPECT_NE(connection, 0u);
        const HINTERNET request =
            HttpOpenRequestW(connection, u"GET", path, nullptr, nullptr, accept, flags, 0);
        EXPECT_NE(request, 0u);
        // The request must stay usable after its connection and session handles are closed; the
        // tests that call this helper rely on it.
        InternetCloseHandle(connection);
        InternetCloseHandle(session);
        return request;
    }

    // Reads in blocks until a successful read gives 0 bytes, which is how the end of the answer is
    // signalled.
    static std::string ReadAll(HINTERNET request, DWORD block)
    {
        std::string answer;
        std::string buffer(block, '\xff');
        // A nonzero start value, renewed before each read, shows that the call itself writes the
        // count. A read that fails without touching it also ends the loop, and the check below
        // then reports it.
        DWORD read = 0xdeadbeef;
        while (InternetReadFile(request, buffer.data(), block, &read) && read > 0) {
            EXPECT_LE(read, block);
            answer.append(buffer.data(), read);
            read = 0xdeadbeef;
        }
        EXPECT_EQ(read, 0u) << "the end reads as 0 bytes";
        return answer;
    }

    TestHttpServer server_;
};

TEST_F(WinInetTest, ARequestReachesTheEndpointTheHostTableNamesWithItsHeadersAndIsReadInTheCallersBlocks)
{
    server_.SetAnswer("a|b|link|second item");
    // The list ends at the null pointer; its entries arrive joined by a comma and a space in one
    // Accept header.
    LPCWSTR accept[] = {u"text/*", u"image/png", nullptr};
    const HINTERNET request = OpenRequest(u"/news?os=6&x=%41", INTERNET_FLAG_PRAGMA_NOCACHE, accept);
    constexpr WCHAR kHeaders[] = u"Content-Type: text/*\r\nX-Second: 2\r\n";
    // A length of -1 makes the call measure the zero-terminated header text itself.
    ASSERT_TRUE(HttpSendRequestW(request, kHeaders, DWORD(-1), nullptr, 0));
    // The answer is 20 bytes long, so blocks of 7 take at least three reads, and one more to see
    // the end.
    EXPECT_EQ(ReadAll(request, 7), "a|b|link|second item");

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    const TestHttpServer::Received& received = requests[0];
    EXPECT_EQ(received.method, "GET");
    // The target goes out as written: %41 is not decoded to the letter A.
    EXPECT_EQ(received.target, "/news?os=6&x=%41");
    EXPECT_EQ(received.headers.at("host"), "news.example.test:8080") << "the request still names the host";
    EXPECT_EQ(received.headers.at("user-agent"), "Test Agent");
    EXPECT_EQ(received.headers.at("accept"), "text/*, image/png");
    // Comes from INTERNET_FLAG_PRAGMA_NOCACHE, not from the headers passed to the send call.
    EXPECT_EQ(received.headers.at("pragma"), "no-cache");
    EXPECT_EQ(received.headers.at("content-type"), "text/*");
    EXPECT_EQ(received.headers.at("x-second"), "2");
    EXPECT_TRUE(InternetCloseHandle(request));
}

TEST_F(WinInetTest, TheAnswersStatusIsQueriedAndARedirectIsReadAsItCame)
{
    // A request that was never sent has no status, so the query fails because of the handle's
    // state.
    const HINTERNET unsent = OpenRequest(u"/");
    DWORD status = 0;
    DWORD size = sizeof status;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(
        HttpQueryInfoW(unsent, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    InternetCloseHandle(unsent);

    struct Case {
        const char* statusLine;
        DWORD status;
    };
    const Case cases[] = {{"200 OK", 200}, {"404 Not Found", 404}, {"302 Found", 302}};
    server_.SetAnswer("body");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.statusLine);
        server_.SetStatus(row.statusLine);
        const HINTERNET request = OpenRequest(u"/");
        ASSERT_TRUE(HttpSendRequestW(request, nullptr, 0, nullptr, 0)) << "any status is an answer";
        // Cleared for each row, so a query that writes nothing cannot pass with the previous row's
        // status.
        status = 0;
        size = sizeof status;
        ASSERT_TRUE(HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                                   nullptr));
        EXPECT_EQ(status, row.status);
        EXPECT_EQ(size, sizeof status);
        WCHAR text[8] = {};
        // Sizes are in bytes. Room for two characters is too little for a three-digit status, and
        // the failing call puts the needed size there: 4 characters with the terminator.
        size = 2 * sizeof(WCHAR);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE, text, &size, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        EXPECT_EQ(size, 4 * sizeof(WCHAR)) << "three digits and the terminator";
        size = sizeof text;
        ASSERT_TRUE(HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE, text, &size, nullptr));
        EXPECT_EQ(std::u16string(text), platform::ToUtf16(std::to_string(row.status)));
        // On success the size leaves the terminator out, so it is 3 characters, where the failure
        // above counted 4.
        EXPECT_EQ(size, 3 * sizeof(WCHAR));
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(HttpQueryInfoW(request, 1, text, &size, nullptr)) << "another part of the head";
        EXPECT_EQ(GetLastError(), ERROR_HTTP_HEADER_NOT_FOUND);
        EXPECT_EQ(ReadAll(request, 4096), "body");
        InternetCloseHandle(request);
    }
    // Three rows must give three requests; following the 302 would have added another.
    EXPECT_EQ(server_.requestCount(), std::size(cases)) << "the redirect was not followed";
}

// HttpSendRequestW blocks on its own thread, since the server never answers, until the handle is
// closed from this one. The blocked call must then return with the cancelled error.
TEST_F(WinInetTest, ClosingARequestWhileItIsSentCancelsIt)
{
    server_.NeverAnswer();
    const HINTERNET request = OpenRequest(u"/");
    DWORD error = 0;
    BoundedThread sending([&] {
        EXPECT_FALSE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
        // The last error belongs to the thread that made the call, so it has to be fetched here
        // and carried out in a variable.
        error = GetLastError();
    });
    // Closing before the request has reached the server would test an early close instead of
    // cancelling a send under way.
    ASSERT_TRUE(AwaitCondition([this] { return server_.requestCount() == 1; })) << "the request is sent";

    EXPECT_TRUE(InternetCloseHandle(request));
    // Joining first makes sure the thread has written the error before it is compared.
    sending.Join();

    EXPECT_EQ(error, ERROR_INTERNET_OPERATION_CANCELLED);
}

TEST_F(WinInetTest, NothingReachesTheNetworkWhileTheDeviceIsOfflineUnlessTheDataConnectionIsUp)
{
    server_.SetAnswer("x");
    platform::NetworkService& network = device().network();
    ASSERT_EQ(network.SetOnline(false), ERROR_SUCCESS);
    // This call gives the error code as its result, unlike the calls around it, which give FALSE
    // and set the last error.
    EXPECT_EQ(InternetAttemptConnect(0), ERROR_INTERNET_CANNOT_CONNECT);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(InternetCheckConnectionW(u"http://news.example.test/", FLAG_ICC_FORCE_CONNECTION, 0));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_CANNOT_CONNECT);
    HINTERNET request = OpenRequest(u"/");
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_CANNOT_CONNECT);
    DWORD read = 0xdeadbeef;
    char byte = 0;
    // The failed send left the request without an answer to read. The expected code differs from
    // the one just checked, so it must come from this call.
    EXPECT_FALSE(InternetReadFile(request, &byte, 1, &read)) << "nothing was received";
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    InternetCloseHandle(request);
    EXPECT_EQ(server_.requestCount(), 0u);

    // The device is still set offline; the data connection alone is enough to let requests
    // through.
    ASSERT_EQ(network.SetDataUp(true), ERROR_SUCCESS);
    EXPECT_EQ(InternetAttemptConnect(0), DWORD(ERROR_SUCCESS));
    EXPECT_TRUE(InternetCheckConnectionW(u"http://news.example.test/", FLAG_ICC_FORCE_CONNECTION, 0));
    request = OpenRequest(u"/");
    ASSERT_TRUE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(ReadAll(request, 4096), "x");
    InternetCloseHandle(request);
}

TEST_F(WinInetTest, AHostOutsideTheDevicesTableDoesNotResolve)
{
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(InternetCheckConnectionW(u"http://elsewhere.test/", FLAG_ICC_FORCE_CONNECTION, 0));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_NAME_NOT_RESOLVED);
    EXPECT_TRUE(InternetCheckConnectionW(u"http://elsewhere.test/", 0, 0))
        << "without forcing, connectivity alone";

    // Built by hand because OpenRequest always connects to kHost. The unknown name is reported
    // when the request is sent, which is where the failure is expected.
    const HINTERNET session = InternetOpenW(u"A", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    const HINTERNET connection =
        InternetConnectW(session, u"elsewhere.test", 80, u"", u"", INTERNET_SERVICE_HTTP, 0, 0);
    const HINTERNET request = HttpOpenRequestW(connection, u"GET", u"/", nullptr, nullptr, nullptr, 0, 0);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_NAME_NOT_RESOLVED);
    // Closes from the request up to the session; the failed send must leave all three handles open
    // for this.
    for (const HINTERNET handle : {request, connection, session})
        EXPECT_TRUE(InternetCloseHandle(handle));
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(WinInetTest, HandlesAreCheckedForTheirKind)
{
    const HINTERNET session = InternetOpenW(u"A", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    SetLastError(0xdeadbeef);
    // The session is a live handle of the wrong kind, since a request needs a connection. That
    // gives another error than a closed handle does further down.
    EXPECT_EQ(HttpOpenRequestW(session, u"GET", u"/", nullptr, nullptr, nullptr, 0, 0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(InternetConnectW(session, u"h", 80, u"", u"", 1, 0, 0), 0u) << "FTP";
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_TRUE(InternetCloseHandle(session));
    SetLastError(0xdeadbeef);
    // The second close finds no such handle, and opening a connection on the closed session is
    // refused the same way.
    EXPECT_FALSE(InternetCloseHandle(session));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(InternetConnectW(session, u"h", 80, u"", u"", INTERNET_SERVICE_HTTP, 0, 0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// The length fields choose how a part is returned. A buffer with its size gets a terminated copy,
// a null pointer with a nonzero length gets a pointer into the URL, and a null pointer with length
// 0 means the part is not wanted.
TEST_F(WinInetTest, CrackUrlGivesThePartsIntoBuffersOrPointsIntoTheUrl)
{
    constexpr WCHAR kUrl[] = u"http://user:pw@news.example.test:8080/news?os=6&mail=a@b";
    WCHAR host[64];
    WCHAR path[64];
    URL_COMPONENTSW parts{};
    parts.dwStructSize = kUrlComponentsSize;
    parts.lpszHostName = host;
    parts.dwHostNameLength = 64;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = 64;
    // With no buffer set, the 1 is just a request for the pointer, not a limit; the length comes
    // back as 4 for "user".
    parts.dwUserNameLength = 1;
    ASSERT_TRUE(InternetCrackUrlW(kUrl, 0, 0, &parts));
    EXPECT_EQ(std::u16string(host), u"news.example.test");
    // 17 characters, without the terminator that was also written to the buffer.
    EXPECT_EQ(parts.dwHostNameLength, 17u);
    // The @ in the query must not be taken for the one that ends the user name and password.
    EXPECT_EQ(std::u16string(path), u"/news?os=6&mail=a@b") << "the query stays with the path";
    EXPECT_EQ(parts.nPort, 8080);
    EXPECT_EQ(parts.nScheme, INTERNET_SCHEME_HTTP);
    ASSERT_EQ(parts.lpszUserName, kUrl + 7) << "pointed into the URL";
    EXPECT_EQ(parts.dwUserNameLength, 4u);
    EXPECT_EQ(parts.lpszScheme, nullptr) << "not asked for";

    URL_COMPONENTSW split{};
    split.dwStructSize = kUrlComponentsSize;
    split.dwUrlPathLength = 1;
    // Asking for the extra info splits it off the path, here at the #; in the first case it was
    // not asked for and the query stayed.
    split.dwExtraInfoLength = 1;
    ASSERT_TRUE(InternetCrackUrlW(u"https://h/p#top", 0, 0, &split));
    EXPECT_EQ(std::u16string(split.lpszUrlPath, split.dwUrlPathLength), u"/p");
    EXPECT_EQ(std::u16string(split.lpszExtraInfo, split.dwExtraInfoLength), u"#top");
    // The URL names no port, so the scheme's default is given.
    EXPECT_EQ(split.nPort, INTERNET_DEFAULT_HTTPS_PORT);

    WCHAR small[4];
    URL_COMPONENTSW tight{};
    tight.dwStructSize = kUrlComponentsSize;
    tight.lpszHostName = small;
    // "host" has four characters, so the terminator does not fit; the length reported back, 5,
    // includes it.
    tight.dwHostNameLength = 4;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(InternetCrackUrlW(u"http://host/", 0, 0, &tight));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(tight.dwHostNameLength, 5u) << "the room it needs";

    struct Refusal {
        const char* name;
        LPCWSTR url;
        // Put in dwStructSize, so that a row can also state a size the call does not accept.
        DWORD size;
        DWORD error;
    };
    const Refusal refusals[] = {
        {.name = "another scheme",
         .url = u"ftp://h/",
         .size = kUrlComponentsSize,
         .error = ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {.name = "no scheme",
         .url = u"h/p",
         .size = kUrlComponentsSize,
         .error = ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {.name = "no host",
         .url = u"http:///p",
         .size = kUrlComponentsSize,
         .error = ERROR_INTERNET_INVALID_URL},
        {.name = "a port past 65535",
         .url = u"http://h:70000/",
         .size = kUrlComponentsSize,
         .error = ERROR_INTERNET_INVALID_URL},
        {.name = "a wrong structure size", .url = u"http://h/", .size = 64, .error = ERROR_INVALID_PARAMETER},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // No part is asked for here; the URL and the structure size are checked all the same.
        URL_COMPONENTSW any{};
        any.dwStructSize = refusal.size;
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(InternetCrackUrlW(refusal.url, 0, 0, &any));
        EXPECT_EQ(GetLastError(), refusal.error);
    }
}

} // namespace
