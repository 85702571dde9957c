#include "support/DeviceTest.h"

#include "platform/com/ComPtr.h"
#include "platform/imaging/imaging.h"

#include <cstring>
#include <thread>

namespace {

class ComTest : public DeviceTest {
protected:
    void TearDown() override
    {
        while (initialised_-- > 0)
            CoUninitialize();
        DeviceTest::TearDown();
    }
    HRESULT Initialise(DWORD init)
    {
        const HRESULT result = CoInitializeEx(nullptr, init);
        if (SUCCEEDED(result))
            ++initialised_;
        return result;
    }

    int initialised_ = 0;
};

constexpr CLSID kUnknownClass = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

} // namespace

TEST_F(ComTest, EachThreadInitialisesOnceInOneModel)
{
    EXPECT_EQ(Initialise(COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(Initialise(COINIT_MULTITHREADED), S_FALSE);
    EXPECT_EQ(Initialise(COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
    int reserved = 0;
    EXPECT_EQ(CoInitializeEx(&reserved, COINIT_MULTITHREADED), E_INVALIDARG);
    EXPECT_EQ(CoInitializeEx(nullptr, 0x100), E_INVALIDARG);

    // Another thread starts afresh and may choose the other model.
    HRESULT other = E_FAIL;
    std::thread([&] {
        other = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        CoUninitialize();
    }).join();
    EXPECT_EQ(other, S_OK);

    // Balanced calls end it, and then the model may change.
    CoUninitialize();
    CoUninitialize();
    initialised_ = 0;
    EXPECT_EQ(Initialise(COINIT_APARTMENTTHREADED), S_OK);
}

TEST_F(ComTest, CreateInstanceMakesTheDevicesClasses)
{
    void* object = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(
        CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &object),
        CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);

    ASSERT_EQ(Initialise(COINIT_MULTITHREADED), S_OK);
    platform::ComPtr<IImagingFactory> factory;
    ASSERT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                               factory.OutVoid()),
              S_OK);
    ASSERT_TRUE(factory);
    // The reference count shows in what AddRef and Release return.
    EXPECT_EQ(factory->AddRef(), 2u);
    EXPECT_EQ(factory->Release(), 1u);

    platform::ComPtr<IUnknown> unknown;
    ASSERT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               unknown.OutVoid()),
              S_OK);
    platform::ComPtr<IImagingFactory> again;
    EXPECT_EQ(unknown->QueryInterface(IID_IImagingFactory, again.OutVoid()), S_OK);
    EXPECT_EQ(static_cast<void*>(again.get()), static_cast<void*>(unknown.get()));

    const struct {
        const char* name;
        CLSID clsid;
        IUnknown* outer;
        IID iid;
        HRESULT result;
    } refused[] = {
        {.name = "unknown class", .clsid = kUnknownClass, .iid = IID_IUnknown, .result = REGDB_E_CLASSNOTREG},
        {.name = "aggregation",
         .clsid = CLSID_ImagingFactory,
         .outer = unknown.get(),
         .iid = IID_IUnknown,
         .result = CLASS_E_NOAGGREGATION},
        {.name = "interface it lacks",
         .clsid = CLSID_ImagingFactory,
         .iid = IID_IImage,
         .result = E_NOINTERFACE},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        object = reinterpret_cast<void*>(0x1234);
        EXPECT_EQ(CoCreateInstance(c.clsid, c.outer, CLSCTX_INPROC_SERVER, c.iid, &object), c.result);
        EXPECT_EQ(object, nullptr);
    }
    EXPECT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr),
              E_POINTER);
}

namespace {

TEST(GuidTest, NewGuidsAreRandomVersionFourAndDiffer)
{
    GUID first{};
    GUID second{};
    ASSERT_EQ(CoCreateGuid(&first), S_OK);
    ASSERT_EQ(CoCreateGuid(&second), S_OK);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.Data3 >> 12, 4);
    EXPECT_EQ(first.Data4[0] & 0xC0, 0x80);
    EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

TEST(GuidTest, TheTextFormIsBracedCapitalHexAndNeedsItsWholeBuffer)
{
    const GUID guid{0x0123ABCD, 0x4567, 0x89EF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};
    WCHAR text[40];
    std::fill(std::begin(text), std::end(text), WCHAR(0xFFFF));
    EXPECT_EQ(StringFromGUID2(guid, text, 38), 0);
    EXPECT_EQ(text[0], WCHAR(0xFFFF));
    ASSERT_EQ(StringFromGUID2(guid, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{0123ABCD-4567-89EF-FEDC-BA9876543210}");
    EXPECT_EQ(text[39], WCHAR(0xFFFF));
}

TEST(GuidTest, AClassIdIsReadFromItsTextInEitherCaseAndNothingElse)
{
    const CLSID expected{0xB17096DE, 0x2A0E, 0x45D3, {0xAB, 0x8A, 0x26, 0xE4, 0x09, 0x1F, 0x01, 0x8F}};
    struct Case {
        const char* name;
        const WCHAR* text;
        HRESULT result;
    };
    const Case cases[] = {
        {.name = "capitals", .text = u"{B17096DE-2A0E-45D3-AB8A-26E4091F018F}", .result = S_OK},
        {.name = "one group in lower case",
         .text = u"{B17096DE-2A0E-45d3-AB8A-26E4091F018F}",
         .result = S_OK},
        {.name = "all lower case", .text = u"{b17096de-2a0e-45d3-ab8a-26e4091f018f}", .result = S_OK},
        {.name = "without braces",
         .text = u"B17096DE-2A0E-45D3-AB8A-26E4091F018F",
         .result = CO_E_CLASSSTRING},
        {.name = "cut short", .text = u"{B17096DE-2A0E-45D3-AB8A-26E4091F01", .result = CO_E_CLASSSTRING},
        {.name = "longer", .text = u"{B17096DE-2A0E-45D3-AB8A-26E4091F018F}x", .result = CO_E_CLASSSTRING},
        {.name = "not a digit",
         .text = u"{B17096DE-2A0E-45D3-AB8A-26E4091F018G}",
         .result = CO_E_CLASSSTRING},
        {.name = "a dash moved",
         .text = u"{B17096D-E2A0E-45D3-AB8A-26E4091F018F}",
         .result = CO_E_CLASSSTRING},
        {.name = "empty", .text = u"", .result = CO_E_CLASSSTRING},
        {.name = "none", .text = nullptr, .result = CO_E_CLASSSTRING},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        CLSID read;
        std::memset(&read, 0xFF, sizeof read);
        EXPECT_EQ(CLSIDFromString(row.text, &read), row.result);
        EXPECT_EQ(read, row.result == S_OK ? expected : CLSID{});
    }
    EXPECT_EQ(CLSIDFromString(u"{B17096DE-2A0E-45D3-AB8A-26E4091F018F}", nullptr), E_INVALIDARG);
}

} // namespace
