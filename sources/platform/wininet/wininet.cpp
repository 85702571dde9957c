/*
 * Implements the WinINet calls for HTTP on top of libcurl and the device's network service.
 * Handles are made in a chain, session to connection to request, and each step copies what it
 * needs from the one before. HttpSendRequestW does the whole exchange at once: it asks the network
 * service for the host's endpoint, runs the transfer and leaves status and body in the request,
 * where HttpQueryInfoW and InternetReadFile find them. The handle table is shared under a mutex
 * that is not held during a transfer, so closing a request from another thread can stop it.
 */
#include "platform/wininet/wininet.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/device/NetworkService.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/ProcessState.h"
#include "platform/wininet/CurlFunctions.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

// 8,388,608 bytes. TakeAnswer cuts a longer body at this size, and Transfer still reports success
// for it.
constexpr size_t kMostAnswerBytes = 8u << 20;
// Both timeouts are long because easy_setopt is variadic and libcurl reads these options as long.
constexpr long kConnectTimeoutMs = 30000;
// Covers the whole transfer, connecting included, so a slow connect uses up part of it.
constexpr long kTransferTimeoutMs = 60000;

struct Session {
    std::string agent;
};

// Holds its own copy of the session's agent, so it goes on working after the session handle is
// closed.
struct Connection {
    std::string agent;
    std::u16string host;
    INTERNET_PORT port = 0;
};

// A request and, once sent, its answer. Agent, host and port are copies, so the connection handle
// may be closed first.
struct Request {
    std::string agent;
    std::u16string host;
    INTERNET_PORT port = 0;
    std::string verb;
    std::string path;
    std::vector<std::string> acceptTypes;
    DWORD flags = 0;
    // Set after a transfer that succeeded; until then HttpQueryInfoW and InternetReadFile refuse
    // the request.
    bool sent = false;
    // The answer's status code.
    long status = 0;
    // The body's bytes as received, all in memory before HttpSendRequestW returns.
    std::string answer;
    // Must not pass answer.size(), or the subtraction in InternetReadFile would wrap. Transfer
    // sets it to 0 whenever it clears the answer.
    size_t readOffset = 0;
    // Set when the handle is closed, which the transfer in progress looks at
    // as it runs.
    std::shared_ptr<std::atomic<bool>> closed = std::make_shared<std::atomic<bool>>(false);
};

using InternetObject = std::variant<Session, Connection, Request>;

// Held while a handle is added, looked up or removed, not while its object is used. Holding it
// through a transfer would keep InternetCloseHandle waiting, and the transfer could not be
// cancelled.
std::mutex g_mutex;
// Shared ownership lets a call go on with its object after another thread has closed the handle;
// the last holder frees it.
std::map<HINTERNET, std::shared_ptr<InternetObject>> g_handles;
platform::ProcessState::Holder g_handlesReset([] { g_handles.clear(); });

// Stores the object under a new handle value, which the caller owns until InternetCloseHandle.
HINTERNET AddHandle(InternetObject object)
{
    const HINTERNET handle = platform::HandleTable::NewValue();
    std::lock_guard guard(g_mutex);
    g_handles.emplace(handle, std::make_shared<InternetObject>(std::move(object)));
    return handle;
}

// The object of the kind asked for behind the handle; null with the last
// error set when there is none.
template <typename Kind> std::shared_ptr<InternetObject> Lookup(HINTERNET handle)
{
    // The lock ends with this function, so what protects the caller afterwards is the shared_ptr
    // it gets, which it must keep for as long as it uses a reference into the object.
    std::lock_guard guard(g_mutex);
    const auto found = g_handles.find(handle);
    if (found == g_handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Checking the kind here is what lets callers use std::get<Kind> without it throwing.
    if (!std::holds_alternative<Kind>(*found->second)) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return found->second;
}

// Null counts as empty text, so optional strings can be passed straight in.
std::string Utf8(LPCWSTR text)
{
    return text ? platform::ToUtf8(text) : std::string();
}

// A network service that fails to answer counts as not connected.
bool Connected()
{
    bool connected = false;
    return platform::Device::Current().network().Connected(connected) == ERROR_SUCCESS && connected;
}

// The views point into the URL given to SplitUrl and are valid only as long as that text. On
// failure some parts may already be filled, so callers drop them all.
struct UrlParts {
    INTERNET_SCHEME scheme = INTERNET_SCHEME_UNKNOWN;
    std::u16string_view schemeName;
    std::u16string_view user;
    std::u16string_view password;
    std::u16string_view host;
    INTERNET_PORT port = 0;
    std::u16string_view path;
    std::u16string_view extra;
};

// Splits scheme://[user[:password]@]host[:port][/path][?extra or #extra].
DWORD SplitUrl(std::u16string_view url, UrlParts& parts)
{
    const size_t colon = url.find(u"://");
    if (colon == std::u16string_view::npos)
        return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    parts.schemeName = url.substr(0, colon);
    if (platform::EqualsNoCase(parts.schemeName, u"http")) {
        parts.scheme = INTERNET_SCHEME_HTTP;
        // The scheme's default port stands unless the authority names one below.
        parts.port = INTERNET_DEFAULT_HTTP_PORT;
    } else if (platform::EqualsNoCase(parts.schemeName, u"https")) {
        parts.scheme = INTERNET_SCHEME_HTTPS;
        parts.port = INTERNET_DEFAULT_HTTPS_PORT;
    } else {
        return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    }
    std::u16string_view rest = url.substr(colon + 3);
    // The authority ends at the first of these, so an '@' or ':' later in the path or query is not
    // taken for credentials or a port.
    const size_t authorityEnd = rest.find_first_of(u"/?#");
    std::u16string_view authority = rest.substr(0, authorityEnd);
    rest = authorityEnd == std::u16string_view::npos ? std::u16string_view() : rest.substr(authorityEnd);
    // Splitting at the last '@' keeps one inside the password, and splitting the credentials at
    // their first ':' keeps later colons there too: "me:a:b@c@host" gives user "me", password
    // "a:b@c" and host "host".
    if (const size_t at = authority.rfind(u'@'); at != std::u16string_view::npos) {
        const std::u16string_view credentials = authority.substr(0, at);
        const size_t split = credentials.find(u':');
        parts.user = credentials.substr(0, split);
        if (split != std::u16string_view::npos)
            parts.password = credentials.substr(split + 1);
        authority.remove_prefix(at + 1);
    }
    // Looked for only after the credentials are cut off, as their colon would otherwise pass for
    // the port's in "me:pw@host".
    if (const size_t portColon = authority.rfind(u':'); portColon != std::u16string_view::npos) {
        const std::u16string_view digits = authority.substr(portColon + 1);
        // Five digits reach 99999 at most, so the sum below cannot overflow before it is checked
        // against 0xFFFF. "host:" with nothing after the colon is refused.
        if (digits.empty() || digits.size() > 5)
            return ERROR_INTERNET_INVALID_URL;
        DWORD port = 0;
        for (const char16_t digit : digits) {
            if (digit < u'0' || digit > u'9')
                return ERROR_INTERNET_INVALID_URL;
            port = port * 10 + DWORD(digit - u'0');
        }
        // For example 70000 has five digits but does not fit INTERNET_PORT, and the cast would
        // turn it into 4464.
        if (port > 0xFFFF)
            return ERROR_INTERNET_INVALID_URL;
        parts.port = INTERNET_PORT(port);
        authority = authority.substr(0, portColon);
    }
    // Catches a URL with nothing between the slashes and the path, and also one with only
    // credentials or only a port.
    if (authority.empty())
        return ERROR_INTERNET_INVALID_URL;
    parts.host = authority;
    // Whichever comes first starts the extra part, which keeps its mark and runs to the end:
    // "/a?x=1#f" gives path "/a" and extra "?x=1#f".
    const size_t extra = rest.find_first_of(u"?#");
    parts.path = rest.substr(0, extra);
    if (extra != std::u16string_view::npos)
        parts.extra = rest.substr(extra);
    return ERROR_SUCCESS;
}

// Gives one part as the caller asked for it; false when its buffer is too
// small, whose length then says what it needs.
bool GivePart(std::u16string_view part, LPWSTR& pointer, DWORD& length)
{
    // Length 0 means the caller does not want this part; its pointer is left alone.
    if (length == 0)
        return true;
    // A null pointer with a nonzero length asks for a pointer into the caller's own URL. The part
    // is not null-terminated there, so the caller must go by the length.
    if (!pointer) {
        pointer = const_cast<LPWSTR>(part.data());
        length = DWORD(part.size());
        return true;
    }
    // The buffer needs room for the terminator, but the length given back on success leaves it
    // out. For the four characters "host", a length of 4 fails and becomes 5, while 5 copies the
    // text and becomes 4.
    if (length <= part.size()) {
        length = DWORD(part.size() + 1);
        return false;
    }
    std::copy(part.begin(), part.end(), pointer);
    pointer[part.size()] = 0;
    length = DWORD(part.size());
    return true;
}

// libcurl's write callback, called for each piece of the body as it arrives. Taking fewer bytes
// than were offered makes libcurl end the transfer with CURLE_WRITE_ERROR.
size_t TakeAnswer(char* data, size_t size, size_t count, void* user)
{
    auto* answer = static_cast<std::string*>(user);
    const size_t bytes = size * count;
    // With 8,388,000 bytes held and 1,000 arriving, 608 are kept and 0 is returned. A body of
    // exactly the limit does not come here.
    if (answer->size() + bytes > kMostAnswerBytes) {
        answer->append(data, kMostAnswerBytes - answer->size());
        return 0;
    }
    answer->append(data, bytes);
    return bytes;
}

// The extra headers, one a line.
std::vector<std::string> HeaderLines(LPCWSTR headers, DWORD length)
{
    std::vector<std::string> lines;
    if (!headers)
        return lines;
    // A length of -1 means the headers are null-terminated; otherwise the length counts
    // characters.
    const std::u16string_view text =
        length == DWORD(-1) ? std::u16string_view(headers) : std::u16string_view(headers, length);
    // "A: 1\r\nB: 2\r\n" gives two lines: the first ends at 4, the next starts at 6 and ends at
    // 10, and start then reaches 12, the size. Empty lines are skipped.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u"\r\n", start);
        if (end == std::u16string_view::npos)
            end = text.size();
        if (end > start)
            lines.push_back(platform::ToUtf8(text.substr(start, end - start)));
        start = end + 2;
    }
    return lines;
}

// Ends the transfer once its request's handle is closed; libcurl asks at
// least once a second while it waits for the server.
int StopWhenClosed(void* closed, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero result makes easy_perform return CURLE_ABORTED_BY_CALLBACK, which CurlError
    // reports as a cancelled operation.
    return static_cast<const std::atomic<bool>*>(closed)->load() ? 1 : 0;
}

// Codes without a case of their own, such as a failed TLS handshake, all become a connection
// abort.
DWORD CurlError(CURLcode code)
{
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
        return ERROR_INTERNET_OPERATION_CANCELLED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
    case CURLE_OUT_OF_MEMORY:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    }
}

// Runs the request against the endpoint the device's table gives its host.
DWORD Transfer(Request& request, const std::string& endpoint, const std::vector<std::string>& extraHeaders,
               const std::string& body)
{
    const platform::CurlFunctions* const library = platform::CurlFunctions::Get();
    if (!library)
        return ERROR_INTERNET_INTERNAL_ERROR;
    // Declared before the two lists, so it is destroyed after them; the lists are needed only
    // until easy_perform returns.
    const std::unique_ptr<CURL, decltype(library->easy_cleanup)> curl(library->easy_init(),
                                                                      library->easy_cleanup);
    if (!curl)
        return ERROR_INTERNET_INTERNAL_ERROR;
    const bool secure = (request.flags & INTERNET_FLAG_SECURE) != 0;
    const std::string host = platform::ToUtf8(request.host);
    const std::string port = std::to_string(request.port);
    const std::string url = (secure ? "https://" : "http://") + host + ":" + port + request.path;
    // "name:port:address:port" sends the connection to the table's endpoint
    // while the request still names the host.
    const std::string connectTo = host + ":" + port + ":" + endpoint;
    // libcurl keeps the pointer to a list rather than a copy, so both lists are owned here until
    // the transfer is over.
    const std::unique_ptr<curl_slist, decltype(library->slist_free_all)> connectList(
        library->slist_append(nullptr, connectTo.c_str()), library->slist_free_all);
    curl_slist* headerList = nullptr;
    const auto addHeader = [&](const std::string& line) {
        headerList = library->slist_append(headerList, line.c_str());
    };
    if (!request.acceptTypes.empty()) {
        std::string accept = "Accept: ";
        // Types "text/html" and "image/png" give "Accept: text/html, image/png".
        for (size_t index = 0; index < request.acceptTypes.size(); ++index)
            accept += (index ? ", " : "") + request.acceptTypes[index];
        addHeader(accept);
    }
    if (request.flags & INTERNET_FLAG_PRAGMA_NOCACHE)
        addHeader("Pragma: no-cache");
    for (const std::string& line : extraHeaders)
        addHeader(line);
    const std::unique_ptr<curl_slist, decltype(library->slist_free_all)> headers(headerList,
                                                                                 library->slist_free_all);

    CURL* handle = curl.get();
    library->easy_setopt(handle, CURLOPT_URL, url.c_str());
    library->easy_setopt(handle, CURLOPT_CONNECT_TO, connectList.get());
    // Turns off proxies for every host, including one named in the environment, so the connection
    // goes to the endpoint from the table.
    library->easy_setopt(handle, CURLOPT_NOPROXY, "*");
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process when
    // several threads run transfers.
    library->easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    library->easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    library->easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    library->easy_setopt(handle, CURLOPT_TIMEOUT_MS, kTransferTimeoutMs);
    if (!request.agent.empty())
        library->easy_setopt(handle, CURLOPT_USERAGENT, request.agent.c_str());
    library->easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    // Drops the check of the host name against the certificate; the separate check of the
    // certificate's issuer keeps libcurl's default.
    if (request.flags & INTERNET_FLAG_IGNORE_CERT_CN_INVALID)
        library->easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
    // The comparison is case-sensitive: "get" goes to the last branch and is sent as written. A
    // body given with GET or HEAD is not sent.
    if (request.verb == "GET") {
        library->easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    } else if (request.verb == "HEAD") {
        library->easy_setopt(handle, CURLOPT_NOBODY, 1L);
    } else {
        library->easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
        // POST goes through here even when empty, so that it is sent with a body of length 0.
        if (!body.empty() || request.verb == "POST") {
            // libcurl does not copy this data, so body must live until easy_perform returns. The
            // explicit size lets it contain zero bytes.
            library->easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
            library->easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        }
    }
    // A request may be sent again; without this the new body would be appended to the old one.
    request.answer.clear();
    request.readOffset = 0;
    library->easy_setopt(handle, CURLOPT_WRITEFUNCTION, &TakeAnswer);
    library->easy_setopt(handle, CURLOPT_WRITEDATA, &request.answer);
    library->easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &StopWhenClosed);
    library->easy_setopt(handle, CURLOPT_XFERINFODATA, request.closed.get());
    // Progress reporting is off by default, and libcurl would then not call StopWhenClosed.
    library->easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = library->easy_perform(handle);
    // Read before the result is judged, because an answer cut at the limit counts as success and
    // needs its status too.
    library->easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &request.status);
    // The size tells our own cut in TakeAnswer from other write errors.
    if (code == CURLE_WRITE_ERROR && request.answer.size() == kMostAnswerBytes)
        return ERROR_SUCCESS;
    // An HTTP error status such as 404 is still CURLE_OK; the caller learns of it from
    // HttpQueryInfoW.
    return code == CURLE_OK ? ERROR_SUCCESS : CurlError(code);
}

} // namespace

DWORD InternetAttemptConnect(DWORD)
{
    return Connected() ? ERROR_SUCCESS : ERROR_INTERNET_CANNOT_CONNECT;
}

// Opens no connection. With FLAG_ICC_FORCE_CONNECTION and a URL it also checks that the URL can be
// split and its host resolved; otherwise being connected is enough.
BOOL InternetCheckConnectionW(LPCWSTR url, DWORD flags, DWORD)
{
    if (!Connected()) {
        SetLastError(ERROR_INTERNET_CANNOT_CONNECT);
        return FALSE;
    }
    if (!url || !(flags & FLAG_ICC_FORCE_CONNECTION))
        return TRUE;
    UrlParts parts;
    if (const DWORD status = SplitUrl(url, parts); status != ERROR_SUCCESS) {
        SetLastError(status);
        return FALSE;
    }
    std::u16string endpoint;
    if (platform::Device::Current().network().Resolve(parts.host, endpoint) != ERROR_SUCCESS) {
        SetLastError(ERROR_INTERNET_NAME_NOT_RESOLVED);
        return FALSE;
    }
    return TRUE;
}

// Splits the URL into the caller's structure, where each part's pointer and length say how it is
// wanted (see GivePart).
BOOL InternetCrackUrlW(LPCWSTR url, DWORD urlLength, DWORD flags, LPURL_COMPONENTSW components)
{
    if (!url || !components || components->dwStructSize != kUrlComponentsSize || flags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u16string_view text =
        urlLength ? std::u16string_view(url, urlLength) : std::u16string_view(url);
    UrlParts parts;
    if (const DWORD status = SplitUrl(text, parts); status != ERROR_SUCCESS) {
        SetLastError(status);
        return FALSE;
    }
    const bool extraAsked = components->dwExtraInfoLength != 0;
    const std::u16string_view path =
        extraAsked ? parts.path : text.substr(size_t(parts.path.data() - text.data()));
    bool fits = GivePart(parts.schemeName, components->lpszScheme, components->dwSchemeLength);
    // The call stands left of "&& fits" so that it runs even after an earlier part failed. One
    // call thus reports the needed length of every part that is too small.
    fits = GivePart(parts.host, components->lpszHostName, components->dwHostNameLength) && fits;
    fits = GivePart(parts.user, components->lpszUserName, components->dwUserNameLength) && fits;
    fits = GivePart(parts.password, components->lpszPassword, components->dwPasswordLength) && fits;
    fits = GivePart(path, components->lpszUrlPath, components->dwUrlPathLength) && fits;
    fits = GivePart(parts.extra, components->lpszExtraInfo, components->dwExtraInfoLength) && fits;
    // Set even when a buffer was too small.
    components->nScheme = parts.scheme;
    components->nPort = parts.port;
    if (!fits) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return TRUE;
}

// Only the preconfigured and direct access types are taken, and no flags, so asynchronous sessions
// are refused.
HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR, LPCWSTR, DWORD flags)
{
    if ((accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_DIRECT) ||
        flags != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    return AddHandle(Session{.agent = Utf8(agent)});
}

// Only records where requests will go; nothing is contacted until HttpSendRequestW. User name,
// password and context are ignored.
HINTERNET InternetConnectW(HINTERNET session, LPCWSTR serverName, INTERNET_PORT serverPort, LPCWSTR, LPCWSTR,
                           DWORD service, DWORD, DWORD_PTR)
{
    const auto object = Lookup<Session>(session);
    if (!object)
        return 0;
    if (!serverName || !*serverName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (service != INTERNET_SERVICE_HTTP) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    return AddHandle(Connection{
        .agent = std::get<Session>(*object).agent,
        .host = serverName,
        .port = serverPort == INTERNET_INVALID_PORT_NUMBER ? INTERNET_DEFAULT_HTTP_PORT : serverPort});
}

// Prepares a request without sending it. A missing verb means GET and a missing object name the
// root path.
HINTERNET HttpOpenRequestW(HINTERNET connection, LPCWSTR verb, LPCWSTR objectName, LPCWSTR, LPCWSTR,
                           LPCWSTR* acceptTypes, DWORD flags, DWORD_PTR)
{
    const auto object = Lookup<Connection>(connection);
    if (!object)
        return 0;
    const Connection& from = std::get<Connection>(*object);
    Request request{.agent = from.agent,
                    .host = from.host,
                    .port = from.port,
                    .verb = verb && *verb ? Utf8(verb) : "GET",
                    .path = objectName && *objectName ? Utf8(objectName) : "/",
                    .flags = flags};
    // Transfer puts the path right after the port, so "index.html" has to become "/index.html".
    // front() is valid because an empty name was replaced by "/".
    if (request.path.front() != '/')
        request.path.insert(0, 1, '/');
    // The array ends with a null pointer; a null array means no Accept header from here.
    for (LPCWSTR* type = acceptTypes; type && *type; ++type)
        request.acceptTypes.push_back(Utf8(*type));
    return AddHandle(std::move(request));
}

// Blocks until the transfer ends, fails or is cancelled. The local shared_ptr keeps the request
// alive if its handle is closed meanwhile.
BOOL HttpSendRequestW(HINTERNET request, LPCWSTR headers, DWORD headersLength, LPVOID optional,
                      DWORD optionalLength)
{
    const auto object = Lookup<Request>(request);
    if (!object)
        return FALSE;
    Request& sending = std::get<Request>(*object);
    if (!Connected()) {
        SetLastError(ERROR_INTERNET_CANNOT_CONNECT);
        return FALSE;
    }
    std::u16string endpoint;
    if (platform::Device::Current().network().Resolve(sending.host, endpoint) != ERROR_SUCCESS) {
        SetLastError(ERROR_INTERNET_NAME_NOT_RESOLVED);
        return FALSE;
    }
    // The body is taken by length, as bytes; with a null pointer it is empty whatever the length
    // says.
    const std::string body = optional ? std::string(static_cast<const char*>(optional), optionalLength) : "";
    const DWORD status =
        Transfer(sending, platform::ToUtf8(endpoint), HeaderLines(headers, headersLength), body);
    if (status != ERROR_SUCCESS) {
        SetLastError(status);
        return FALSE;
    }
    sending.sent = true;
    return TRUE;
}

// Answers only the status code, as a DWORD with HTTP_QUERY_FLAG_NUMBER and as text without it.
BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD)
{
    if (!bufferLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto object = Lookup<Request>(request);
    if (!object)
        return FALSE;
    const Request& queried = std::get<Request>(*object);
    if (!queried.sent) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    if ((infoLevel & ~HTTP_QUERY_FLAG_NUMBER) != HTTP_QUERY_STATUS_CODE) {
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return FALSE;
    }
    if (infoLevel & HTTP_QUERY_FLAG_NUMBER) {
        if (!buffer || *bufferLength < sizeof(DWORD)) {
            *bufferLength = sizeof(DWORD);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        const DWORD status = DWORD(queried.status);
        // Copied bytewise, so the caller's buffer need not be aligned for a DWORD.
        std::memcpy(buffer, &status, sizeof status);
        *bufferLength = sizeof status;
        return TRUE;
    }
    const std::u16string text = platform::ToUtf16(std::to_string(queried.status));
    const DWORD bytes = DWORD(text.size() * sizeof(char16_t));
    // Status 200 is 6 bytes of text and needs 8 with its terminator. A short buffer gets 8 back as
    // the length, a successful call 6.
    if (!buffer || *bufferLength < bytes + sizeof(char16_t)) {
        *bufferLength = bytes + sizeof(char16_t);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, text.c_str(), bytes + sizeof(char16_t));
    *bufferLength = bytes;
    return TRUE;
}

// Hands out the stored body piece by piece without touching the network.
BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead)
{
    if (!bytesRead || (!buffer && bytesToRead)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto object = Lookup<Request>(request);
    if (!object)
        return FALSE;
    Request& reading = std::get<Request>(*object);
    if (!reading.sent) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    // Reads of 4 from a 10-byte answer give 4, 4, 2 and then 0; success with 0 bytes tells the
    // caller that the body is finished.
    const size_t count = std::min<size_t>(bytesToRead, reading.answer.size() - reading.readOffset);
    std::memcpy(buffer, reading.answer.data() + reading.readOffset, count);
    reading.readOffset += count;
    *bytesRead = DWORD(count);
    return TRUE;
}

// Closes a handle of any kind. Connections and requests made from it keep their own handles and
// stay usable.
BOOL InternetCloseHandle(HINTERNET handle)
{
    std::lock_guard guard(g_mutex);
    const auto found = g_handles.find(handle);
    if (found == g_handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Set before the entry goes, for a transfer that may be running on another thread. That thread
    // still owns the object, sees the flag in StopWhenClosed and gives up.
    if (const auto* request = std::get_if<Request>(found->second.get()))
        request->closed->store(true);
    g_handles.erase(found);
    return TRUE;
}
