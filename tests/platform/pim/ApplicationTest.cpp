#include "support/DeviceTest.h"

#include "platform/com/ComPtr.h"
#include "platform/pim/PimAvailability.h"
#include "platform/pim/pim.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using platform::ComPtr;
using platform::PimAvailability;

class ApplicationTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    }
    void TearDown() override
    {
        CoUninitialize();
        DeviceTest::TearDown();
    }
    HRESULT Create(REFIID iid, void** object)
    {
        return CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, iid, object);
    }
    ComPtr<IPOutlookApp> CreateApplication()
    {
        ComPtr<IPOutlookApp> application;
        EXPECT_EQ(Create(IID_IPOutlookApp, application.OutVoid()), S_OK);
        return application;
    }
    void SetAvailability(PimAvailability availability)
    {
        ASSERT_TRUE(platform::WritePimAvailability(device().stateFolder(), availability));
    }
};

constexpr IID kStreamIid = IID_IStream;

} // namespace

TEST_F(ApplicationTest, TheObjectAnswersItsInterfacesAsOneObject)
{
    struct Case {
        const char* name;
        const IID& iid;
        HRESULT result;
    };
    const Case cases[] = {
        {.name = "IUnknown", .iid = IID_IUnknown, .result = S_OK},
        {.name = "IDispatch", .iid = IID_IDispatch, .result = S_OK},
        {.name = "IPOutlookApp", .iid = IID_IPOutlookApp, .result = S_OK},
        {.name = "IStream", .iid = kStreamIid, .result = E_NOINTERFACE},
    };
    for (const Case& asked : cases) {
        SCOPED_TRACE(asked.name);
        void* made = reinterpret_cast<void*>(0x1234);
        const HRESULT result = Create(asked.iid, &made);
        EXPECT_EQ(result, asked.result);
        if (FAILED(result)) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ComPtr<IUnknown> object(static_cast<IUnknown*>(made));
        // Every interface leads back to the one IUnknown of the object.
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(object->QueryInterface(IID_IUnknown, unknown.OutVoid()), S_OK);
        ComPtr<IPOutlookApp> application;
        ASSERT_EQ(object->QueryInterface(IID_IPOutlookApp, application.OutVoid()), S_OK);
        ComPtr<IUnknown> again;
        ASSERT_EQ(application->QueryInterface(IID_IUnknown, again.OutVoid()), S_OK);
        EXPECT_EQ(unknown.get(), again.get());
    }
}

TEST_F(ApplicationTest, ReferencesAreCountedOnEveryInterface)
{
    ComPtr<IPOutlookApp> application = CreateApplication();
    ASSERT_TRUE(application);
    EXPECT_EQ(application->AddRef(), 2u);
    void* dispatch = nullptr;
    ASSERT_EQ(application->QueryInterface(IID_IDispatch, &dispatch), S_OK);
    EXPECT_EQ(static_cast<IDispatch*>(dispatch)->Release(), 2u);
    EXPECT_EQ(application->Release(), 1u);
}

TEST_F(ApplicationTest, LogonAndLogoffTellWhetherTheSessionChanged)
{
    ComPtr<IPOutlookApp> application = CreateApplication();
    ASSERT_TRUE(application);
    EXPECT_EQ(application->Logoff(), S_FALSE);
    EXPECT_EQ(application->Logon(0), S_OK);
    EXPECT_EQ(application->Logon(0), S_FALSE);
    EXPECT_EQ(application->Logoff(), S_OK);
    EXPECT_EQ(application->Logoff(), S_FALSE);
    EXPECT_EQ(application->Logon(0), S_OK);
}

TEST_F(ApplicationTest, TheDeviceSettingRefusesCreationOrLogon)
{
    SetAvailability(PimAvailability::CreationFails);
    void* made = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(Create(IID_IPOutlookApp, &made), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(made, nullptr);

    SetAvailability(PimAvailability::LogonFails);
    ComPtr<IPOutlookApp> application = CreateApplication();
    ASSERT_TRUE(application);
    EXPECT_EQ(application->Logon(0), E_FAIL);
    // A failed log-on leaves the session logged off.
    EXPECT_EQ(application->Logoff(), S_FALSE);

    // The setting is read at each log-on, not when the object was made.
    SetAvailability(PimAvailability::Available);
    EXPECT_EQ(application->Logon(0), S_OK);
}

TEST_F(ApplicationTest, AnUnreadableSettingLeavesTheModelAvailable)
{
    std::filesystem::create_directories(device().stateFolder());
    for (const char* text : {"", "sometimes", "creation-fails-not"}) {
        SCOPED_TRACE(text);
        std::ofstream(device().stateFolder() / "pim") << text;
        EXPECT_EQ(platform::ReadPimAvailability(device().stateFolder()), PimAvailability::Available);
    }
    std::filesystem::remove(device().stateFolder() / "pim");
    EXPECT_EQ(platform::ReadPimAvailability(device().stateFolder()), PimAvailability::Available);
}

TEST_F(ApplicationTest, LateBindingIsNotSimulated)
{
    ComPtr<IPOutlookApp> application = CreateApplication();
    ASSERT_TRUE(application);
    UINT count = 0xdeadbeef;
    EXPECT_EQ(application->GetTypeInfoCount(&count), E_NOTIMPL);
    EXPECT_EQ(count, 0u);
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(0x1234);
    EXPECT_EQ(application->GetTypeInfo(0, 0, &info), E_NOTIMPL);
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(application->Invoke(1, IID_IUnknown, 0, 1, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
}
