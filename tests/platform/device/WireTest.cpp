#include "platform/device/wire/ClockWire.h"
#include "platform/device/wire/ControlWire.h"
#include "platform/device/wire/FrameSocket.h"
#include "platform/device/wire/NotificationWire.h"
#include "platform/device/wire/ObjectWire.h"
#include "platform/device/wire/ProcessWire.h"
#include "platform/device/wire/RegistryWire.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/device/wire/WindowWire.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include "support/BoundedThread.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace platform::wire;

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of the heap in use.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

TEST(Wire, PrimitivesRoundTripInTheirEncoding)
{
    WireWriter writer;
    const std::vector<uint8_t> block = {9, 8, 7};
    writer.U8(0xAB).U32(0x01020304).U64(0x1122334455667788ull).I64(-2).Bytes(block).Text(u"h\u00E9");
    const std::vector<uint8_t> expected = {
        0xAB, 4,    3,    2, 1, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 3, 0, 0,    0,    9,    8,    7,    2,    0,    0,    0,    'h',  0,    0xE9, 0};
    EXPECT_EQ(writer.data(), expected);

    WireReader reader(writer.data());
    uint8_t small = 0;
    uint32_t word = 0;
    uint64_t wide = 0;
    int64_t negative = 0;
    std::vector<uint8_t> bytes;
    std::u16string text;
    EXPECT_TRUE(reader.U8(small) && reader.U32(word) && reader.U64(wide) && reader.I64(negative) &&
                reader.Bytes(bytes) && reader.Text(text));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(small, 0xAB);
    EXPECT_EQ(word, 0x01020304u);
    EXPECT_EQ(wide, 0x1122334455667788ull);
    EXPECT_EQ(negative, -2);
    EXPECT_EQ(bytes, block);
    EXPECT_EQ(text, u"h\u00E9");
}

TEST(Wire, DamagedPayloadsFailWithoutReadingPastTheirEnd)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> payload;
    };
    const Case cases[] = {
        {.name = "empty", .payload = {}},
        {.name = "length cut short", .payload = {3, 0}},
        {.name = "length far beyond the payload", .payload = {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}},
        {.name = "odd unit", .payload = {1, 0, 0, 0, 'a'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WireReader reader(c.payload);
        std::u16string text = u"sentinel";
        EXPECT_FALSE(reader.Text(text));
        EXPECT_EQ(text, u"sentinel");
        EXPECT_FALSE(reader.ok());
        uint8_t value = 0;
        EXPECT_FALSE(reader.U8(value)) << "a failed reader stays failed";
    }
    const std::vector<uint8_t> extra = {1, 0, 0, 0, 2};
    WireReader reader(extra);
    uint32_t value = 0;
    EXPECT_TRUE(reader.U32(value));
    EXPECT_TRUE(reader.ok());
    EXPECT_FALSE(reader.AtEnd()) << "bytes left over";
}

TEST(Wire, FlagsAreOneByteAndNothingButZeroOrOneReads)
{
    WireWriter writer;
    writer.Flag(true).Flag(false);
    EXPECT_EQ(writer.data(), (std::vector<uint8_t>{1, 0}));

    struct Case {
        const char* name;
        std::vector<uint8_t> payload;
        bool read;
        bool value;
    };
    const Case cases[] = {
        {.name = "zero", .payload = {0}, .read = true, .value = false},
        {.name = "one", .payload = {1}, .read = true, .value = true},
        {.name = "two", .payload = {2}, .read = false, .value = true},
        {.name = "all bits", .payload = {0xFF}, .read = false, .value = true},
        {.name = "nothing", .payload = {}, .read = false, .value = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WireReader reader(c.payload);
        bool value = true;
        EXPECT_EQ(reader.Flag(value), c.read);
        EXPECT_EQ(value, c.value) << "a refused byte leaves the flag as it was";
        EXPECT_EQ(reader.ok(), c.read) << "a refused byte fails the reader";
    }
}

TEST(Wire, ListsAreCountedAndACountBeyondThePayloadFails)
{
    const auto writeNumber = [](WireWriter& w, uint32_t number) { w.U32(number); };
    const auto readNumber = [](WireReader& r, uint32_t& number) { return r.U32(number); };
    WireWriter writer;
    writer.List(std::vector<uint32_t>{7, 0x01020304}, writeNumber).List(std::vector<uint32_t>{}, writeNumber);
    EXPECT_EQ(writer.data(), (std::vector<uint8_t>{2, 0, 0, 0, 7, 0, 0, 0, 4, 3, 2, 1, 0, 0, 0, 0}));

    WireReader reader(writer.data());
    std::vector<uint32_t> first = {0xdeadbeef};
    std::vector<uint32_t> second = {0xdeadbeef};
    EXPECT_TRUE(reader.List(first, readNumber) && reader.List(second, readNumber));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(first, (std::vector<uint32_t>{7, 0x01020304}));
    EXPECT_TRUE(second.empty()) << "an empty list replaces what was there";

    const std::vector<uint8_t> overlong = {0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0};
    WireReader cut(overlong);
    std::vector<uint32_t> items;
    EXPECT_FALSE(cut.List(items, readNumber));
    EXPECT_FALSE(cut.ok());
    EXPECT_EQ(items, std::vector<uint32_t>{7}) << "it stops at the first item that is not there";
}

TEST(Wire, OptionalValuesAreLedByAFlag)
{
    const auto writeText = [](WireWriter& w, const std::u16string& text) { w.Text(text); };
    const auto readText = [](WireReader& r, std::u16string& text) { return r.Text(text); };
    const std::u16string there = u"x";
    WireWriter writer;
    writer.Optional(&there, writeText)
        .Optional(static_cast<const std::u16string*>(nullptr), writeText)
        .Optional(std::optional<std::u16string>(), writeText);
    EXPECT_EQ(writer.data(), (std::vector<uint8_t>{1, 1, 0, 0, 0, 'x', 0, 0, 0}));

    WireReader reader(writer.data());
    std::optional<std::u16string> first;
    std::optional<std::u16string> second = u"sentinel";
    std::optional<std::u16string> third = u"sentinel";
    EXPECT_TRUE(reader.Optional(first, readText) && reader.Optional(second, readText) &&
                reader.Optional(third, readText));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(first, u"x");
    EXPECT_FALSE(second) << "an absent value empties what was there";
    EXPECT_FALSE(third);

    const std::vector<uint8_t> badFlag = {2, 1, 0, 0, 0, 'x', 0};
    WireReader bad(badFlag);
    std::optional<std::u16string> value = u"sentinel";
    EXPECT_FALSE(bad.Optional(value, readText));
    EXPECT_EQ(value, u"sentinel");
}

TEST(Wire, EveryMessageStartsWithItsServiceAndItsKind)
{
    struct Case {
        const char* name;
        WireWriter message;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {.name = "registry call", .message = ServiceMessage(RegistryCall::Watch), .bytes = {1, 10}},
        {.name = "registry push", .message = ServiceMessage(RegistryPush::Changed), .bytes = {1, 1}},
        {.name = "device control", .message = ServiceMessage(ControlCall::Stop), .bytes = {2, 1}},
        {.name = "session", .message = ServiceMessage(SessionCall::Attach), .bytes = {3, 2}},
        {.name = "clock note", .message = ServiceMessage(ClockCall::Ack), .bytes = {4, 6}},
        {.name = "object push", .message = ServiceMessage(ObjectPush::Grant), .bytes = {5, 1}},
        {.name = "window call", .message = ServiceMessage(WindowCall::SendMessage), .bytes = {6, 47}},
        {.name = "window note", .message = ServiceMessage(WindowNote::PaintChanged), .bytes = {6, 4}},
        {.name = "process push", .message = ServiceMessage(ProcessPush::End), .bytes = {7, 2}},
        {.name = "process note", .message = ServiceMessage(ProcessNote::Exiting), .bytes = {7, 2}},
        {.name = "notification call",
         .message = ServiceMessage(NotificationCall::RaiseEvent),
         .bytes = {8, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message.data(), c.bytes);
    }
}

TEST(FrameSocket, FramesCrossAConnectionWhole)
{
    auto ends = FrameSocket::Pair();
    ASSERT_TRUE(ends);
    auto& [a, b] = *ends;
    const std::vector<uint8_t> large(200000, 0x5A);
    std::thread sender([&] {
        EXPECT_TRUE(a.Send(large));
        EXPECT_TRUE(a.Send(std::vector<uint8_t>{}));
    });
    const auto first = b.Receive();
    const auto second = b.Receive();
    sender.join();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, large);
    EXPECT_TRUE(second->empty());
}

TEST(FrameSocket, AFrameLeavesInOneWriteAndWhatAFullSocketLeftFollows)
{
    {
        // A packet socket keeps the bounds of each write: one packet is one
        // write of the sender.
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
        FrameSocket sender(ends[0]);
        FrameSocket receiver(ends[1]);
        ASSERT_TRUE(sender.Send(std::vector<uint8_t>{7, 8, 9}));
        uint8_t packet[64];
        const ssize_t received = ::recv(receiver.descriptor(), packet, sizeof packet, MSG_DONTWAIT);
        ASSERT_EQ(received, 7) << "the length and the payload in one write";
        EXPECT_EQ(std::vector<uint8_t>(packet, packet + received),
                  (std::vector<uint8_t>{3, 0, 0, 0, 7, 8, 9}));
    }
    {
        auto ends = FrameSocket::Pair();
        ASSERT_TRUE(ends);
        auto& [a, b] = *ends;
        const int small = 4096;
        ASSERT_EQ(::setsockopt(a.descriptor(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
        std::vector<uint8_t> large(1 << 20);
        for (size_t i = 0; i < large.size(); ++i)
            large[i] = uint8_t(i * 7);
        std::thread sender([&] { EXPECT_TRUE(a.Send(large)); });
        const auto received = b.Receive();
        sender.join();
        ASSERT_TRUE(received);
        EXPECT_EQ(*received, large) << "every piece in its place after writes the socket cut short";
    }
}

TEST(FrameSocket, OversizedOrCutFramesFailAndCloseTheConnection)
{
    {
        auto ends = FrameSocket::Pair();
        ASSERT_TRUE(ends);
        auto& [a, b] = *ends;
        const uint8_t huge[4] = {0xFF, 0xFF, 0xFF, 0x7F};
        ASSERT_EQ(::send(a.descriptor(), huge, sizeof huge, 0), 4);
        EXPECT_FALSE(b.Receive(1024));
        EXPECT_FALSE(b.valid());
    }
    {
        auto ends = FrameSocket::Pair();
        ASSERT_TRUE(ends);
        auto& [a, b] = *ends;
        const uint8_t cut[6] = {10, 0, 0, 0, 1, 2};
        ASSERT_EQ(::send(a.descriptor(), cut, sizeof cut, 0), 6);
        a.Close();
        EXPECT_FALSE(b.Receive()) << "the peer went away in the middle of the frame";
        EXPECT_FALSE(b.Send(std::vector<uint8_t>{1})) << "a closed connection sends nothing";
    }
    {
        auto ends = FrameSocket::Pair();
        ASSERT_TRUE(ends);
        auto& [a, b] = *ends;
        b.Close();
        EXPECT_FALSE(a.Send(std::vector<uint8_t>(100000, 1))) << "no SIGPIPE, just a failure";
    }
}

TEST(FrameSocket, AFrameTakesMemoryAsItsBytesArriveNotAsItsLengthSays)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "counts the heap through the address sanitizer";
#else
    auto ends = FrameSocket::Pair();
    ASSERT_TRUE(ends);
    auto& [a, b] = *ends;
    // The longest frame there may be, of which only a little comes.
    const uint8_t length[4] = {0, 0, 0, 1};
    const std::vector<uint8_t> start(1000, 7);
    ASSERT_EQ(::send(a.descriptor(), length, sizeof length, 0), 4);
    ASSERT_EQ(::send(a.descriptor(), start.data(), start.size(), 0), ssize_t(start.size()));
    const size_t before = __sanitizer_get_current_allocated_bytes();
    std::optional<std::vector<uint8_t>> received;
    BoundedThread receiver([&] { received = b.Receive(); });
    ASSERT_TRUE(AwaitCondition([&] {
        int unread = 0;
        return ::ioctl(b.descriptor(), FIONREAD, &unread) == 0 && unread == 0;
    }));
    EXPECT_LT(__sanitizer_get_current_allocated_bytes() - before, 1024u * 1024u);
    a.Close();
    receiver.Join();
    EXPECT_FALSE(received);
#endif
}

TEST(FrameSocket, APeerThatStopsInTheMiddleOfAFrameIsGivenUpOn)
{
    // The limit is real time, as a stalled peer's is; it is kept short.
    constexpr std::chrono::milliseconds kStall{20};
    struct Case {
        const char* where;
        std::vector<uint8_t> sent;
    };
    const Case cases[] = {
        {"in the length", {10, 0}},
        {"in the bytes", {10, 0, 0, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        auto ends = FrameSocket::Pair();
        ASSERT_TRUE(ends);
        auto& [a, b] = *ends;
        ASSERT_EQ(::send(a.descriptor(), c.sent.data(), c.sent.size(), 0), ssize_t(c.sent.size()));
        EXPECT_FALSE(b.Receive(kMaxFrameSize, kStall)) << c.where;
        EXPECT_FALSE(b.valid()) << c.where;
    }
    auto ends = FrameSocket::Pair();
    ASSERT_TRUE(ends);
    auto& [a, b] = *ends;
    ASSERT_TRUE(a.Send(std::vector<uint8_t>(100000, 3)));
    const auto whole = b.Receive(kMaxFrameSize, kStall);
    ASSERT_TRUE(whole) << "a frame that comes without a pause";
    EXPECT_EQ(whole->size(), 100000u);
}

TEST(FrameSocket, ListenerAcceptsConnectionsOnItsSocketFile)
{
    char folder[] = "/tmp/tolvar-wire-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path path = std::filesystem::path(folder) / "device.sock";
    {
        auto listener = FrameListener::Listen(path);
        ASSERT_TRUE(listener);
        auto client = FrameSocket::Connect(path);
        ASSERT_TRUE(client);
        auto server = listener->Accept();
        ASSERT_TRUE(server);
        ASSERT_TRUE(client->Send(std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(server->Receive(), (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << "the listener removes its socket file";
    EXPECT_FALSE(FrameSocket::Connect(path));
    EXPECT_FALSE(FrameListener::Listen(std::filesystem::path(folder) / std::string(200, 'x')))
        << "a path too long for a socket address";
    std::filesystem::remove_all(folder);
}
