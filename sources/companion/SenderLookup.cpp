/*
 * Converts between the three sender fields and the marked text that carries them. In
 * "%name%=Al%number%=12%subject%=Hi" the number marker is found at 9 and the subject marker at 20,
 * so the fields are "Al", "12" and "Hi".
 */
#include "companion/SenderLookup.h"

namespace {

constexpr std::u16string_view kNameMarker = u"%name%=";
constexpr std::u16string_view kNumberMarker = u"%number%=";
constexpr std::u16string_view kSubjectMarker = u"%subject%=";

} // namespace

std::optional<SenderFields> ParseSenderFields(std::u16string_view text)
{
    // Text in front of the name marker is ignored.
    const size_t name = text.find(kNameMarker);
    if (name == std::u16string_view::npos)
        return std::nullopt;
    const size_t nameEnd = name + kNameMarker.size();
    const size_t number = text.find(kNumberMarker, nameEnd);
    if (number == std::u16string_view::npos)
        return std::nullopt;
    const size_t numberEnd = number + kNumberMarker.size();
    // Searching only past the number marker lets a name contain "%subject%=" without ending the
    // number early.
    const size_t subject = text.find(kSubjectMarker, numberEnd);
    if (subject == std::u16string_view::npos)
        return std::nullopt;
    return SenderFields{.name = std::u16string(text.substr(nameEnd, number - nameEnd)),
                        .number = std::u16string(text.substr(numberEnd, subject - numberEnd)),
                        .subject = std::u16string(text.substr(subject + kSubjectMarker.size()))};
}

std::u16string FormatSenderFields(const SenderFields& fields)
{
    return std::u16string(kNameMarker) + fields.name + std::u16string(kNumberMarker) + fields.number +
           std::u16string(kSubjectMarker) + fields.subject;
}
