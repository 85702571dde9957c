/*
 * Loads the message rule library into the test's device and calls it from outside, through its
 * four exported functions and the COM objects they hand out. The fixture finds the exports;
 * Factory and Client build on them, and each returns an object whose single reference the test
 * must release. Reference counts are checked through what AddRef and Release return, so a stray
 * reference fails a test. Output values are filled with a marker first, to tell a value left alone
 * from one set to null. The last test covers registration by reading the registry itself.
 */
#include "support/DeviceTest.h"

#include "platform/device/MessagingService.h"
#include "platform/loader/loader.h"
#include "platform/mapi/mapi.h"
#include "platform/registry/registry.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The message rule library's COM surface and registration, as the messaging
// system and an installer call them.
namespace {

// The same id is spelled out as text in kClassKey and kRuleName, so the three must change
// together.
constexpr CLSID kRuleClient = {0xB17096DE, 0x2A0E, 0x45D3, {0xAB, 0x8A, 0x26, 0xE4, 0x09, 0x1F, 0x01, 0x8F}};
// Differs from the rule client's class in the last byte alone, so a comparison that stopped early
// would take one for the other.
constexpr CLSID kOtherClass = {0xB17096DE, 0x2A0E, 0x45D3, {0xAB, 0x8A, 0x26, 0xE4, 0x09, 0x1F, 0x01, 0x90}};
constexpr WCHAR kClassKey[] = u"\\CLSID\\{B17096DE-2A0E-45d3-AB8A-26E4091F018F}";
constexpr WCHAR kRulesKey[] = u"\\Software\\Microsoft\\Inbox\\Svc\\SMS\\Rules";
constexpr WCHAR kRuleName[] = u"{B17096DE-2A0E-45d3-AB8A-26E4091F018F}";
// An id that the factory does not know and has to refuse.
constexpr IID kOtherInterface = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
// Never followed, only compared: an output still holding it was not written, while a null was put
// there by the call.
void* const kUntouched = reinterpret_cast<void*>(uintptr_t(0xdeadbeef));

using RegistrationEntry = HRESULT (*)();

// Loads the library afresh for each test, so a lock count left by one test is not meant to reach
// the next.
class RuleLibraryTest : public DeviceTest {
protected:
    void SetUp() override
    {
        // Comes first, because Host needs the device that the base class sets up.
        DeviceTest::SetUp();
        std::filesystem::create_directories(Host(u"\\Windows"));
        // Places the built library in the device's Windows folder, where the load by bare name
        // below looks for it.
        std::filesystem::create_symlink(TOLVAR_SMSRULE_LIBRARY, Host(u"\\Windows\\TolvarSMSFix.dll"));
        library_ = LoadLibraryW(u"TolvarSMSFix.dll");
        ASSERT_NE(library_, 0u);
        getClassObject_ = Entry<LPFNGETCLASSOBJECT>(u"DllGetClassObject");
        canUnloadNow_ = Entry<LPFNCANUNLOADNOW>(u"DllCanUnloadNow");
        register_ = Entry<RegistrationEntry>(u"DllRegisterServer");
        unregister_ = Entry<RegistrationEntry>(u"DllUnregisterServer");
        // A failed assertion here skips the test body, so the tests can call the four entries
        // without checking them.
        ASSERT_TRUE(getClassObject_ && canUnloadNow_ && register_ && unregister_);
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp failed, so the library may never have been loaded. It is
        // released before the device it was loaded from goes away.
        if (library_)
            FreeLibrary(library_);
        DeviceTest::TearDown();
    }

    // The cast checks nothing: Function must match the signature of the export. It goes through
    // void (*)() because GCC exempts that type from its warning about casts between unlike
    // function types.
    template <typename Function> Function Entry(LPCWSTR name)
    {
        return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddressW(library_, name)));
    }

    // The check does not stop the test, so on failure this may return null and the caller has to
    // look before using it.
    IClassFactory* Factory()
    {
        void* factory = nullptr;
        EXPECT_EQ(getClassObject_(kRuleClient, IID_IClassFactory, &factory), S_OK);
        return static_cast<IClassFactory*>(factory);
    }

    // Releases the factory before returning, so the client has to live on without the factory that
    // made it.
    IMailRuleClient* Client()
    {
        IClassFactory* factory = Factory();
        void* client = nullptr;
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IMailRuleClient, &client), S_OK);
        factory->Release();
        return static_cast<IMailRuleClient*>(client);
    }

    HMODULE library_ = 0;
    LPFNGETCLASSOBJECT getClassObject_ = nullptr;
    LPFNCANUNLOADNOW canUnloadNow_ = nullptr;
    RegistrationEntry register_ = nullptr;
    RegistrationEntry unregister_ = nullptr;
};

// Without withOut the query is given no place for its answer, and only the result is checked.
struct QueryCase {
    const char* name;
    const IID* iid;
    bool withOut;
    HRESULT result;
};

// Each query on a fresh object; an answered interface is the object itself
// with one more reference.
void ExpectQueries(IUnknown& object, std::initializer_list<QueryCase> cases)
{
    // The object must come in with a single reference: a successful query raises the count to 2,
    // and the Release below has to report 1. That also leaves the count as it was for the next
    // row.
    for (const QueryCase& row : cases) {
        SCOPED_TRACE(row.name);
        void* out = kUntouched;
        EXPECT_EQ(object.QueryInterface(*row.iid, row.withOut ? &out : nullptr), row.result);
        if (!row.withOut)
            continue;
        if (row.result == S_OK) {
            // Each interface asked for is a base of the same object, so its pointer equals the
            // object's own.
            EXPECT_EQ(out, static_cast<void*>(&object));
            EXPECT_EQ(object.Release(), 1u);
        } else {
            // A refused query must clear the output, so that a caller who ignores the result does
            // not use an old pointer.
            EXPECT_EQ(out, nullptr);
        }
    }
}

// Checks what happens to the output as well as the result. A wrong interface clears it, while a
// wrong class is turned down before the output is touched.
TEST_F(RuleLibraryTest, TheClassObjectIsTheFactoryOfTheRuleClientsClassOnly)
{
    struct Case {
        const char* name;
        const CLSID* clsid;
        const IID* iid;
        bool withOut;
        HRESULT result;
    };
    const Case cases[] = {
        {"another class", &kOtherClass, &IID_IClassFactory, true, CLASS_E_CLASSNOTAVAILABLE},
        {"the factory", &kRuleClient, &IID_IClassFactory, true, S_OK},
        {"as IUnknown", &kRuleClient, &IID_IUnknown, true, S_OK},
        {"a rule client is no factory", &kRuleClient, &IID_IMailRuleClient, true, E_NOINTERFACE},
        {"no place for it", &kRuleClient, &IID_IClassFactory, false, E_INVALIDARG},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        void* out = kUntouched;
        EXPECT_EQ(getClassObject_(*row.clsid, *row.iid, row.withOut ? &out : nullptr), row.result);
        if (row.result == S_OK) {
            ASSERT_NE(out, nullptr);
            // Each request makes a new factory: a shared one would still have references after
            // this Release.
            EXPECT_EQ(static_cast<IUnknown*>(out)->Release(), 0u) << "the caller holds the only reference";
        } else if (row.result == E_NOINTERFACE) {
            EXPECT_EQ(out, nullptr);
        } else {
            // Covers the wrong class and the call without an output; in the latter the variable
            // was never passed, so it keeps its marker.
            EXPECT_EQ(out, kUntouched);
        }
    }
}

// Queries the factory, then has it make objects. Its count must be back at 1 after each part,
// which the Release at the end confirms by returning 0.
TEST_F(RuleLibraryTest, TheFactoryAnswersItsInterfacesAndMakesRuleClientsWithoutAggregation)
{
    IClassFactory* factory = Factory();
    ASSERT_NE(factory, nullptr);
    ExpectQueries(*factory, {{"IUnknown", &IID_IUnknown, true, S_OK},
                             {"IClassFactory", &IID_IClassFactory, true, S_OK},
                             {"a rule client's", &IID_IMailRuleClient, true, E_NOINTERFACE},
                             {"another", &kOtherInterface, true, E_NOINTERFACE},
                             {"no place for it", &IID_IUnknown, false, E_INVALIDARG}});
    // AddRef and Release return the new count, here up from 1 to 2 and back.
    EXPECT_EQ(factory->AddRef(), 2u);
    EXPECT_EQ(factory->Release(), 1u);

    struct Case {
        const char* name;
        IUnknown* outer;
        const IID* iid;
        HRESULT result;
    };
    // The factory serves as the outer object of the last row merely because it is a valid IUnknown
    // at hand. That request must fail before the output is written, so the marker stays.
    const Case cases[] = {
        {"a rule client", nullptr, &IID_IMailRuleClient, S_OK},
        {"as IUnknown", nullptr, &IID_IUnknown, S_OK},
        {"no factory", nullptr, &IID_IClassFactory, E_NOINTERFACE},
        {"aggregated", factory, &IID_IMailRuleClient, CLASS_E_NOAGGREGATION},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        void* made = kUntouched;
        EXPECT_EQ(factory->CreateInstance(row.outer, *row.iid, &made), row.result);
        if (row.result == S_OK)
            EXPECT_EQ(static_cast<IUnknown*>(made)->Release(), 0u);
        else if (row.result == E_NOINTERFACE)
            EXPECT_EQ(made, nullptr);
        else
            EXPECT_EQ(made, kUntouched);
    }
    // Zero shows that neither the clients made nor the refused aggregation kept a reference to the
    // factory.
    EXPECT_EQ(factory->Release(), 0u);
}

TEST_F(RuleLibraryTest, TheLibraryMayUnloadWhileNoLockIsHeldWhateverObjectsLive)
{
    IClassFactory* factory = Factory();
    ASSERT_NE(factory, nullptr);
    // A factory is alive at this point and the library still agrees to be unloaded.
    EXPECT_EQ(canUnloadNow_(), S_OK) << "only the lock count counts";
    struct Step {
        BOOL lock;
        HRESULT canUnload;
    };
    // Two locks and two unlocks take the count through 1, 2, 1 and 0. After the third step one
    // lock is still held, which a simple flag in place of a count would miss.
    for (const Step step :
         {Step{TRUE, S_FALSE}, Step{TRUE, S_FALSE}, Step{FALSE, S_FALSE}, Step{FALSE, S_OK}}) {
        EXPECT_EQ(factory->LockServer(step.lock), S_OK);
        EXPECT_EQ(canUnloadNow_(), step.canUnload);
    }
    factory->Release();
}

TEST_F(RuleLibraryTest, TheRuleClientAsksForWriteAccess)
{
    IMailRuleClient* client = Client();
    ASSERT_NE(client, nullptr);
    ExpectQueries(*client, {{"IUnknown", &IID_IUnknown, true, S_OK},
                            {"IMailRuleClient", &IID_IMailRuleClient, true, S_OK},
                            {"no factory", &IID_IClassFactory, true, E_NOINTERFACE},
                            {"no place for it", &IID_IMailRuleClient, false, E_INVALIDARG}});
    // Starts as a value that is no access right, so an Initialize that returned S_OK without
    // filling it in would fail the next check.
    auto access = MRCACCESS(0xdeadbeef);
    EXPECT_EQ(client->Initialize(nullptr, &access), S_OK);
    EXPECT_EQ(access, MRC_ACCESS_WRITE);
    // Zero shows that Initialize took no lasting reference to the client.
    EXPECT_EQ(client->Release(), 0u);
}

// Counts what reaches the main window's class in this process.
int g_sent = 0;
LRESULT CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only this message counts as a request to the program. The others, such as those sent while
    // the window is created, go uncounted, and all of them go on to the default handling.
    if (message == WM_COPYDATA)
        ++g_sent;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Gives the client a message it cannot open, once for want of a store and once because the id
// matches nothing. Both must end in S_OK with the message passed on, and the window that stands in
// for the program must not be sent anything.
TEST_F(RuleLibraryTest, AMessageThatCannotBeReadIsHandledAndAsksTheProgramNothing)
{
    // The counter is global, so it starts again from zero here.
    g_sent = 0;
    // A window of this class must exist: without one, nothing could arrive and the count of zero
    // at the end would prove nothing.
    const WNDCLASSW windowClass{.lpfnWndProc = CountingProc, .lpszClassName = u"QLTolvar"};
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    const HWND main = CreateWindowExW(0, u"QLTolvar", u"Tolvar", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_NE(main, 0u);
    // MAPI has to be initialized before the logon, and is shut down after the objects got from it
    // are released.
    ASSERT_EQ(MAPIInitialize(nullptr), S_OK);
    IMAPISession* session = nullptr;
    ASSERT_EQ(MAPILogonEx(0, nullptr, nullptr, MAPI_UNICODE, &session), S_OK);
    // The store's entry id is taken from the device's messaging service, and the store is then
    // opened through MAPI with it.
    std::vector<platform::StoreInfo> stores;
    ASSERT_EQ(device().messaging().Stores(stores), ERROR_SUCCESS);
    IMsgStore* store = nullptr;
    ASSERT_EQ(session->OpenMsgStore(0, ULONG(stores[0].entryId.size()),
                                    reinterpret_cast<LPENTRYID>(stores[0].entryId.data()), nullptr, 0,
                                    &store),
              S_OK);
    // A message id of the store that names no message.
    std::vector<BYTE> missing{0, 0, 0, 0, 0x10, 1, 0, 0, 0, 99, 0, 0, 0};
    std::vector<BYTE> inbox = stores[0].folders[0];

    IMailRuleClient* client = Client();
    ASSERT_NE(client, nullptr);
    struct Case {
        const char* name;
        IMsgStore* store;
    };
    // Both rows pass the same message and folder ids; just the store differs.
    for (const Case& row : {Case{"no store", nullptr}, Case{"no such message", store}}) {
        SCOPED_TRACE(row.name);
        // Filled with a value that is no answer, so that a call which set nothing is noticed.
        auto handled = MRCHANDLED(0xdeadbeef);
        ULONG event = fnevNewMail;
        EXPECT_EQ(client->ProcessMessage(row.store, ULONG(missing.size()),
                                         reinterpret_cast<LPENTRYID>(missing.data()), ULONG(inbox.size()),
                                         reinterpret_cast<LPENTRYID>(inbox.data()), &event, &handled),
                  S_OK);
        EXPECT_EQ(handled, MRC_HANDLED_CONTINUE);
    }
    EXPECT_EQ(g_sent, 0);
    // The client, the store and the session are released before MAPI is shut down.
    client->Release();
    store->Release();
    session->Release();
    MAPIUninitialize();
    DestroyWindow(main);
}

// Reads the library name under the class key. The two failures have texts of their own, so a test
// that fails tells a missing key from a malformed value.
std::u16string ClassServer()
{
    HKEY key = 0;
    const std::u16string path = std::u16string(kClassKey) + u"\\InprocServer32";
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, 0, &key) != ERROR_SUCCESS)
        return u"(none)";
    // Zeroed, so a shorter value is terminated even if it was stored without its null.
    WCHAR text[64] = {};
    DWORD type = 0;
    DWORD size = sizeof text;
    const LONG status = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    // The stored size must count the terminating null: TolvarSMSFix.dll has 16 characters, so (16
    // + 1) * 2 = 34 bytes.
    if (status != ERROR_SUCCESS || type != REG_SZ ||
        size != (std::u16string(text).size() + 1) * sizeof(WCHAR))
        return u"(unreadable)";
    return text;
}

// The rule's DWORD; -1 without one.
int64_t Rule()
{
    // A missing key and a missing value both come out as -1, so the caller sees no difference
    // between them.
    HKEY key = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRulesKey, 0, 0, &key) != ERROR_SUCCESS)
        return -1;
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof value;
    const LONG status =
        RegQueryValueExW(key, kRuleName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // The wider signed type keeps -1 apart from every DWORD, 0xFFFFFFFF included.
    return status == ERROR_SUCCESS && type == REG_DWORD ? int64_t(value) : -1;
}

TEST_F(RuleLibraryTest, RegistrationWritesTheClassAndTheRuleAndUnregistrationTakesThemAway)
{
    struct Step {
        const char* name;
        bool registers;
        HRESULT result;
        std::u16string server;
        int64_t rule;
    };
    // The order matters, as each step starts from the registry the one before it left. Registering
    // twice must end in the same state as once, and unregistering must succeed even when there is
    // nothing to remove.
    const Step steps[] = {
        {"unregistered before anything", false, S_OK, u"(none)", -1},
        {"registered", true, S_OK, u"TolvarSMSFix.dll", 1},
        {"registered again", true, S_OK, u"TolvarSMSFix.dll", 1},
        {"unregistered", false, S_OK, u"(none)", -1},
        {"unregistered with the rule already gone", false, S_OK, u"(none)", -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The registry is read after every call, not just at the end, so a failure names the step
        // that caused it.
        EXPECT_EQ(step.registers ? register_() : unregister_(), step.result);
        EXPECT_EQ(ClassServer(), step.server);
        EXPECT_EQ(Rule(), step.rule);
    }
}

} // namespace
