// HTTP through WinINet, over libcurl and the device's connections
// (NetworkService): host names resolve only through the device's host table
// (a name maps to a host address and port, whatever port the URL names),
// and every request fails while the device does not reach the Internet.
// Supported: http and https URLs, sessions, connections for the HTTP service,
// requests with any verb, accepted types, extra headers and a body, the
// request flags INTERNET_FLAG_PRAGMA_NOCACHE ("Pragma: no-cache") and
// INTERNET_FLAG_IGNORE_CERT_CN_INVALID; the other flags are taken and change
// nothing (connections are kept and nothing is cached anyway). An answer is
// received whole by HttpSendRequestW, up to 8 MiB (the rest is dropped), and
// read from it in the caller's blocks; of the answer's head only the status
// can be queried. Handles are independent: closing a session leaves the
// handles made from it usable. Closing a request while another thread sends
// it cancels the transfer, as it does on the device, so that a server that
// never answers holds no thread past its program's end (the send fails with
// ERROR_INTERNET_OPERATION_CANCELLED within about a second). Redirects are
// not followed: their answer is read as any other. Proxies, FTP and Gopher,
// callbacks,
// asynchronous operation, the cache, cookies and authentication are not
// simulated.
#pragma once

#include "platform/base/types.h"

using HINTERNET = HANDLE;
using INTERNET_PORT = WORD;

inline constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
inline constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;

inline constexpr DWORD INTERNET_SERVICE_HTTP = 3;

inline constexpr INTERNET_PORT INTERNET_INVALID_PORT_NUMBER = 0;
inline constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
inline constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;

enum INTERNET_SCHEME : int32_t {
    INTERNET_SCHEME_UNKNOWN = -1,
    INTERNET_SCHEME_HTTP = 3,
    INTERNET_SCHEME_HTTPS = 4,
};

inline constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;
inline constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000;
inline constexpr DWORD INTERNET_FLAG_SECURE = 0x00800000;
inline constexpr DWORD INTERNET_FLAG_KEEP_CONNECTION = 0x00400000;
inline constexpr DWORD INTERNET_FLAG_IGNORE_CERT_DATE_INVALID = 0x00002000;
inline constexpr DWORD INTERNET_FLAG_IGNORE_CERT_CN_INVALID = 0x00001000;
inline constexpr DWORD INTERNET_FLAG_PRAGMA_NOCACHE = 0x00000100;

inline constexpr DWORD FLAG_ICC_FORCE_CONNECTION = 0x00000001;

inline constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
inline constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000;

inline constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
inline constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
inline constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
inline constexpr DWORD ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
inline constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
inline constexpr DWORD ERROR_INTERNET_OPERATION_CANCELLED = 12017;
inline constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
inline constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_STATE = 12019;
inline constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
inline constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
inline constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;

struct URL_COMPONENTSW {
    DWORD dwStructSize;
    LPWSTR lpszScheme;
    DWORD dwSchemeLength;
    INTERNET_SCHEME nScheme;
    LPWSTR lpszHostName;
    DWORD dwHostNameLength;
    INTERNET_PORT nPort;
    LPWSTR lpszUserName;
    DWORD dwUserNameLength;
    LPWSTR lpszPassword;
    DWORD dwPasswordLength;
    LPWSTR lpszUrlPath;
    DWORD dwUrlPathLength;
    LPWSTR lpszExtraInfo;
    DWORD dwExtraInfoLength;
};
using LPURL_COMPONENTSW = URL_COMPONENTSW*;
// The size the program gives in dwStructSize.
inline constexpr DWORD kUrlComponentsSize = 60;

// ERROR_SUCCESS while the device reaches the Internet; it never dials.
DWORD InternetAttemptConnect(DWORD reserved);
// Whether the device reaches the Internet; with FLAG_ICC_FORCE_CONNECTION,
// also whether the URL's host resolves.
BOOL InternetCheckConnectionW(LPCWSTR url, DWORD flags, DWORD reserved);
// Splits an http or https URL (length 0: up to its terminator; flags must be
// 0). For each part a null pointer with a non-zero length is pointed into the
// URL, a buffer is filled with the part and its terminator, a zero length
// leaves the part out; the lengths come back without the terminator. Without
// the extra information asked for, it stays in the URL path.
// ERROR_INSUFFICIENT_BUFFER when a buffer is too small (its length is set to
// what it needs), ERROR_INTERNET_UNRECOGNIZED_SCHEME, ERROR_INTERNET_INVALID_URL.
BOOL InternetCrackUrlW(LPCWSTR url, DWORD urlLength, DWORD flags, LPURL_COMPONENTSW components);
HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD flags);
HINTERNET InternetConnectW(HINTERNET session, LPCWSTR serverName, INTERNET_PORT serverPort, LPCWSTR userName,
                           LPCWSTR password, DWORD service, DWORD flags, DWORD_PTR context);
// acceptTypes ends with a null pointer; version and referrer are taken as
// curl sends them (HTTP/1.1, no referrer).
HINTERNET HttpOpenRequestW(HINTERNET connection, LPCWSTR verb, LPCWSTR objectName, LPCWSTR version,
                           LPCWSTR referrer, LPCWSTR* acceptTypes, DWORD flags, DWORD_PTR context);
// headersLength (DWORD)-1 takes the headers up to their terminator. Any HTTP
// status is success.
BOOL HttpSendRequestW(HINTERNET request, LPCWSTR headers, DWORD headersLength, LPVOID optional,
                      DWORD optionalLength);
// The answer's status of a sent request: HTTP_QUERY_STATUS_CODE, with
// HTTP_QUERY_FLAG_NUMBER as a DWORD, else as text with its terminator
// (*bufferLength in bytes, without the terminator on return).
// ERROR_INSUFFICIENT_BUFFER with the size it needs; ERROR_HTTP_HEADER_NOT_FOUND
// for anything else; index is not used.
BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index);
// TRUE with *bytesRead 0 at the end of the answer.
BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead);
BOOL InternetCloseHandle(HINTERNET handle);
