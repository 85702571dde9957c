#include "platform/notes/flashcard.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/files/FindObject.h"

#include <vector>

namespace {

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
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            cards.push_back(data);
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
