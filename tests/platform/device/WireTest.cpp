#include "platform/device/wire/FrameSocket.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace platform::wire;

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
