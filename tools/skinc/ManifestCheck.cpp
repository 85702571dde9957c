/*
 * CheckNames walks the source's entries and compares number and name with the manifest; Missing
 * goes the other way, walking the manifest's ranges and looking for each number in the source.
 * Only the first depends on the format version, through TableSize. A number that passes lies
 * inside its table, which lets the compiler index its tables with it.
 */
#include "skinc/ManifestCheck.h"

#include "skinwriter/SkinWriter.h"

#include <set>

namespace {

bool CheckEntry(SkinTable table, uint32_t number, const std::string& name, const SourcePlace& place,
                uint32_t version, std::vector<std::string>& errors)
{
    const std::string noun = SkinManifest::Noun(table);
    const std::string what = place.ToString() + ": " + noun + " " + std::to_string(number);
    const uint32_t size = ManifestCheck::TableSize(table, version);
    // A number out of range returns here, so an entry adds at most one message and the name is
    // looked up only for numbers in the table.
    if (number >= size) {
        if (size == 0)
            errors.push_back(what + ": a version " + std::to_string(version) + " skin has no " + noun + "s");
        else
            errors.push_back(what + " is beyond the " + std::to_string(size) + " " + noun +
                             "s of a version " + std::to_string(version) + " skin");
        return false;
    }
    std::string expected = SkinManifest::NameOf(table, number);
    if (expected.empty())
        expected = "-";
    if (name == expected)
        return true;
    if (expected == "-")
        errors.push_back(what + " has no name in the resource manifest; call it -, not " + name);
    else
        errors.push_back(what + " is " + expected + " in the resource manifest, not " + name);
    return false;
}

template <typename Entry>
bool CheckAll(SkinTable table, const std::vector<Entry>& entries, uint32_t version,
              std::vector<std::string>& errors)
{
    bool agreed = true;
    // CheckEntry stands left of && so that it runs, and reports, for each entry even after one has
    // failed.
    for (const Entry& entry : entries)
        agreed = CheckEntry(table, entry.number, entry.name, entry.place, version, errors) && agreed;
    return agreed;
}

template <typename Entry>
void AddMissing(SkinTable table, const std::vector<Entry>& entries, std::vector<std::string>& missing)
{
    std::set<uint32_t> present;
    for (const Entry& entry : entries)
        present.insert(entry.number);
    // A range with first 10 and count 3 is walked as 10, 11 and 12; optional images are passed
    // over.
    for (const SkinRange& range : SkinManifest::Ranges(table))
        for (uint32_t number = range.first; number < range.first + range.count; ++number)
            if (!present.contains(number) && !SkinManifest::IsOptional(table, number))
                missing.push_back(std::string(SkinManifest::Noun(table)) + " " + std::to_string(number) +
                                  " " + SkinManifest::NameOf(table, number) + ": " + range.role);
}

} // namespace

uint32_t ManifestCheck::TableSize(SkinTable table, uint32_t version)
{
    if (!SkinWriter::IsOldVersion(version))
        return SkinManifest::Size(table);
    // Old versions have their own image and colour counts and no colour sets, so there a colour
    // set of any number is refused.
    switch (table) {
    case SkinTable::Image:
        return SkinWriter::kOldImageCount;
    case SkinTable::Color:
        return SkinWriter::kOldColorCount;
    case SkinTable::ColorSet:
        return 0;
    }
    return 0;
}

bool ManifestCheck::CheckNames(const SkinSource& source, uint32_t version, std::vector<std::string>& errors)
{
    // Kept in variables, as chaining the calls with && would drop the later tables' messages after
    // a failure.
    const bool images = CheckAll(SkinTable::Image, source.images, version, errors);
    const bool colors = CheckAll(SkinTable::Color, source.colors, version, errors);
    const bool sets = CheckAll(SkinTable::ColorSet, source.colorSets, version, errors);
    return images && colors && sets;
}

std::vector<std::string> ManifestCheck::Missing(const SkinSource& source)
{
    std::vector<std::string> missing;
    AddMissing(SkinTable::Image, source.images, missing);
    AddMissing(SkinTable::Color, source.colors, missing);
    AddMissing(SkinTable::ColorSet, source.colorSets, missing);
    return missing;
}
