// The search fields of the dial match list: the ids the settings' "T9Search"
// list names them by, the section each fills and how its key is searched.
#pragma once

#include "data/PhoneNumber.h"
#include "data/SearchKeys.h"

#include <array>
#include <cstdint>

struct DialMatchField {
    uint32_t id;
    // 1 to 6; 0 for a field searched without a section of its own.
    int section;
    SearchKeyIndex key;
    PhoneNumber::SearchMode mode;
};

inline constexpr uint32_t kDialPhonesFieldId = 2;

inline constexpr std::array<DialMatchField, 7> kDialMatchFields = {{
    {1, 1, kNameKey, PhoneNumber::SearchMode::WordStart},
    {2, 2, kPhonesKey, PhoneNumber::SearchMode::Number},
    {4, 3, kCompanyKey, PhoneNumber::SearchMode::WordStart},
    {8, 4, kInternetKey, PhoneNumber::SearchMode::Anywhere},
    {16, 5, kAddressKey, PhoneNumber::SearchMode::Anywhere},
    {32, 6, kNotesKey, PhoneNumber::SearchMode::Anywhere},
    {64, 0, kSpareKey, PhoneNumber::SearchMode::Anywhere},
}};

// Null for an id of no field.
inline const DialMatchField* DialMatchFieldOf(uint32_t id)
{
    for (const DialMatchField& field : kDialMatchFields)
        if (field.id == id)
            return &field;
    return nullptr;
}
