#include "platform/notes/flashcard.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/files/FindObject.h"

#include <algorithm>
#include <vector>

namespace {

// From the name alone, so that a card keeps its id across processes and
// while other cards come and go; never 0, which stands for no object.
DWORD CardObjectId(std::u16string_view name)
{
    DWORD hash = 2166136261u;
    for (const char16_t unit : name) {
        hash ^= unit;
        hash *= 16777619u;
    }
    return hash | 0x80000000u;
}

std::vector<WIN32_FIND_DATAW> InsertedCards()
{
    std::vector<WIN32_FIND_DATAW> cards;
    for (const std::u16string& name : platform::Device::Current().storageCards()) {
        const std::u16string path = u"\\" + name;
        WIN32_FIND_DATAW data;
        const HANDLE found = FindFirstFileW(path.c_str(), &data);
        if (found == INVALID_HANDLE_VALUE)
            continue;
        FindClose(found);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            data.dwOID = CardObjectId(name);
            cards.push_back(data);
        }
    }
    return cards;
}

} // namespace

HANDLE FindFirstFlashCard(LPWIN32_FIND_DATAW data)
{
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_shared<platform::FindObject>(InsertedCards());
    if (!search->Next(*data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return INVALID_HANDLE_VALUE;
    }
    return platform::HandleTable::Instance().Add(search);
}

BOOL FindNextFlashCard(HANDLE find, LPWIN32_FIND_DATAW data)
{
    return FindNextFileW(find, data);
}

DWORD FlashCardCall(FlashCardCallback callback, DWORD cardObjectId, DWORD, LPVOID context)
{
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::vector<WIN32_FIND_DATAW> cards = InsertedCards();
    if (std::ranges::none_of(cards,
                             [&](const WIN32_FIND_DATAW& card) { return card.dwOID == cardObjectId; })) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return 0;
    }
    return callback(context);
}
