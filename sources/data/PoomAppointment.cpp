/*
 * Creates an appointment on a thread of its own and shows it in the platform's editor. A screen
 * first stores the texts under a mutex; the thread procedure copies them, starts COM, logs on, and
 * has the item built, saved, and fetched again by its id for display. The stored texts are the
 * only state the two threads share here, and they stay in place after the copy until they are set
 * again.
 */
#include "app/Log.h"
#include "data/Poom.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/time.h"
#include "platform/oleaut/oleaut.h"

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

struct AppointmentTexts {
    std::u16string subject;
    std::u16string body;
};
// Guards g_appointment between the thread that sets the texts and the one that copies them.
std::mutex g_appointmentMutex;
AppointmentTexts g_appointment;
platform::ProcessState::Holder g_appointmentReset([] { g_appointment = {}; });

// The appointment properties the editor shows: its subject and body, and its
// start and end as variant dates.
constexpr CEPROPID kSubjectProperty = platform::PropertyId(0x37, platform::CEVT_LPWSTR);
constexpr CEPROPID kBodyProperty = platform::PropertyId(0x38, platform::CEVT_LPWSTR);
constexpr CEPROPID kStartProperty = platform::PropertyId(0x4D, CEVT_R8);
constexpr CEPROPID kEndProperty = platform::PropertyId(0x4E, CEVT_R8);

// File times count in steps of 100 nanoseconds: 3,600 seconds of 10,000,000 steps each.
constexpr ULONGLONG kFileTimeHour = 36'000'000'000ull;
constexpr ULONGLONG kFileTimeMinute = 600'000'000ull;

// A made and logged-on application object; null when either step failed.
platform::ComPtr<IPOutlookApp> MakeApplication()
{
    // Owns the object from its creation, so a failed logon releases it on return.
    platform::ComPtr<IPOutlookApp> application;
    if (FAILED(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp,
                                application.OutVoid())) ||
        FAILED(application->Logon(0)))
        return {};
    return application;
}

// The next full hour of local time and a quarter of an hour after it, as
// variant dates; nothing when the clock's time cannot be converted.
std::optional<std::pair<DATE, DATE>> NextFullHour()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Cuts the time down to the current hour, to which one hour is then added: 14:25 becomes 14:00
    // and gives 15:00 to 15:15. At exactly 14:00 the result is 15:00 too.
    now.wMinute = 0;
    now.wSecond = 0;
    now.wMilliseconds = 0;
    FILETIME hour{};
    if (!SystemTimeToFileTime(&now, &hour))
        return std::nullopt;
    // Adding in file time carries over day, month and year ends: 23:40 on 31 December gives 0:00
    // on 1 January, where raising wHour would give an invalid 24.
    const ULONGLONG start = FileTimeToU64(hour) + kFileTimeHour;
    DATE dates[2] = {};
    for (const auto& [time, date] :
         {std::pair{start, &dates[0]}, std::pair{start + 15 * kFileTimeMinute, &dates[1]}}) {
        const FILETIME file = U64ToFileTime(time);
        SYSTEMTIME fields{};
        if (!FileTimeToSystemTime(&file, &fields) || !SystemTimeToVariantTime(&fields, date))
            return std::nullopt;
    }
    return std::pair{dates[0], dates[1]};
}

// The value only points into text, so the string must stay alive and unchanged until SetProps has
// run. MakeAppointment ensures this by holding its own copy of the texts.
CEPROPVAL TextValue(CEPROPID id, std::u16string& text)
{
    CEPROPVAL value{.propid = id};
    value.val.lpwstr = text.data();
    return value;
}

CEPROPVAL DateValue(CEPROPID id, DATE date)
{
    CEPROPVAL value{.propid = id};
    value.val.dblVal = date;
    return value;
}

void MakeAppointment(IPOutlookApp& application, AppointmentTexts texts)
{
    platform::ComPtr<IDispatch> made;
    platform::ComPtr<IItem> item;
    if (FAILED(application.CreateItem(olAppointmentItem, made.Out())) ||
        FAILED(made->QueryInterface(IID_IItem, item.OutVoid())))
        return;
    // Holds between none and four properties: empty texts are left out, and so are both times when
    // the clock could not be converted.
    std::vector<CEPROPVAL> values;
    if (!texts.subject.empty())
        values.push_back(TextValue(kSubjectProperty, texts.subject));
    if (!texts.body.empty())
        values.push_back(TextValue(kBodyProperty, texts.body));
    const auto times = NextFullHour();
    if (times) {
        values.push_back(DateValue(kStartProperty, times->first));
        values.push_back(DateValue(kEndProperty, times->second));
    }
    // The id is asked for after Save, and the saved item is then looked up by it.
    LONG id = 0;
    if (FAILED(item->SetProps(0, WORD(values.size()), values.data())) || FAILED(item->Save()) ||
        FAILED(item->get_Oid(&id)))
        return;
    platform::ComPtr<IDispatch> found;
    platform::ComPtr<IItem> saved;
    if (FAILED(application.GetItemFromOid(id, found.Out())) ||
        FAILED(found->QueryInterface(IID_IItem, saved.OutVoid())))
        return;
    // Any result but S_OK deletes the item, even another success code such as S_FALSE.
    if (saved->Display(0) != S_OK)
        saved->Delete();
}

} // namespace

void Poom::SetAppointmentTexts(std::u16string_view subject, std::u16string_view body)
{
    std::lock_guard guard(g_appointmentMutex);
    g_appointment = {std::u16string(subject), std::u16string(body)};
}

DWORD Poom::CreateAppointment(LPVOID)
{
    AppointmentTexts texts;
    {
        // The lock covers just the copy, so a screen can set new texts while the editor is still
        // open.
        std::lock_guard guard(g_appointmentMutex);
        texts = g_appointment;
    }
    // Only a successful start is paired with CoUninitialize below.
    const bool comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    try {
        // Lives inside the try block, so its reference is released before COM is shut down for the
        // thread.
        const platform::ComPtr<IPOutlookApp> application = MakeApplication();
        if (application) {
            MakeAppointment(*application.get(), std::move(texts));
            application->Logoff();
        } else {
            WriteLogWarning(u"> POOM initialize - failed!");
        }
    } catch (...) {
        // An exception that left a thread procedure would end the program, so it is logged and
        // dropped here.
        WriteLogWarning(u"P::CA");
    }
    if (comStarted)
        CoUninitialize();
    return 0;
}
