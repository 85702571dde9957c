// The contact searches in their plainest form, step by step as the program's
// own rules state them and without anything prepared for speed: the tests hold
// the program's searches to the same results, and the benchmarks put their
// times side by side.
#pragma once

#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace Reference {

bool FindDigitsInText(PhoneNumber::SearchMode mode, PhoneNumber::TypedAs typedAs, std::u16string_view key,
                      std::u16string_view typed, DWORD& start, DWORD& end, std::u16string& matched);

// Every contact of the map scored, in map order.
ContactRecord* FindByNumber(std::u16string_view number);

// FindDigitsInText over each contact's own keys, field by field, in map order.
void SearchByKeys(std::u16string_view typed, std::span<const ContactsDatabase::KeySearch> fields,
                  PhoneNumber::TypedAs typedAs,
                  const std::function<void(const ContactsDatabase::KeyFound&)>& found);

} // namespace Reference
