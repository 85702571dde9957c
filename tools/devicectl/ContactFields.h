// The contact fields devicectl names, with the store property each one is,
// and how their values are written on its command line and in its listings.
#pragma once

#include "platform/device/PimService.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

struct ContactField {
    const char* name;
    DWORD property;
};

// In the order a listing gives them.
std::span<const ContactField> ContactFields();
const ContactField* FindContactField(std::string_view name);

// A new contact without a file-as name gets the one the contacts object model
// gives it: "Last, First Middle", or the company without names.
void AddFileAs(platform::PimProperties& properties);
// The property of a NAME=VALUE argument: a text, a date as YYYY-MM-DD, or for
// the picture the bytes of a host file. Nothing, once standard error says
// why, when it cannot be read.
std::optional<platform::PimProperty> ContactFieldArgument(std::string_view argument);
// NAME=VALUE as an argument gives it; a picture as its size in bytes.
std::string DescribeContactField(const ContactField& field, const platform::PimProperty& property);
// A FILETIME as YYYY-MM-DD (UTC) or YYYY-MM-DDTHH:MM:SS when it has a time.
std::string DescribeFileTime(uint64_t fileTime);
