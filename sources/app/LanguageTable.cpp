/*
 * Turns a language file into a table of texts indexed by id and hands out copies of them. A load
 * parses the file into a map, spreads the map over a local vector, adds the English texts for ids
 * the file lacked, and only then moves the vector into g_table. Reading and parsing thus happen
 * without g_tableLock, and GetLanguageString finds either the old table or the new one.
 */
#include "app/LanguageTable.h"

#include "app/Log.h"
#include "app/PathHelpers.h"
#include "platform/base/wstring.h"
#include "platform/files/files.h"
#include "platform/kernel/ProcessState.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace {

std::mutex g_tableLock;
std::vector<std::u16string> g_table;
platform::ProcessState::Holder g_tableReset([] {
    std::lock_guard guard(g_tableLock);
    g_table.clear();
});

bool ReadUnits(std::u16string_view path, std::u16string& units)
{
    const std::u16string text(path);
    FILE* file = _wfopen(text.c_str(), u"rb");
    if (!file)
        return false;
    long length = 0;
    if (fseek(file, 0, SEEK_END) == 0)
        length = std::max(ftell(file), 0L);
    bool ok = fseek(file, 0, SEEK_SET) == 0;
    // An odd last byte is dropped, and a length that could not be found counts as 0, so such a
    // file reads as empty.
    std::vector<unsigned char> bytes(size_t(length / 2) * 2);
    ok = ok && fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    fclose(file);
    if (!ok)
        return false;
    units.resize(bytes.size() / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return true;
}

void ReplaceLineEnds(std::u16string& text)
{
    for (size_t at = text.find(u"\\n"); at != std::u16string::npos; at = text.find(u"\\n", at + 1))
        text.replace(at, 2, 1, u'\n');
}

void AddRecord(std::u16string_view record, std::map<int, std::u16string>& texts)
{
    // The first bar divides: "12|a|b" gives id 12 and the text "a|b". A record without a bar is
    // skipped.
    const size_t bar = record.find(u'|');
    if (bar == std::u16string_view::npos)
        return;
    const std::u16string idText(record.substr(0, bar));
    const long id = wcstol(idText.c_str(), nullptr, 10);
    // StoreTexts sizes the table by the largest id, so this bound keeps it to 65536 entries.
    if (id < 0 || id > kLanguageIdMax) {
        WriteLogWarning(u"Language string id %ld out of range", id);
        return;
    }
    std::u16string text(record.substr(bar + 1));
    ReplaceLineEnds(text);
    texts.emplace(int(id), std::move(text));
}

void StoreTexts(std::vector<std::u16string>& table, const std::map<int, std::u16string>& texts,
                const std::map<int, std::u16string>* given)
{
    for (const auto& [id, text] : texts) {
        // An id in given is skipped even when its text there is empty, so a deliberately blank
        // text does not turn English.
        if (given && given->contains(id))
            continue;
        if (size_t(id) >= table.size())
            table.resize(size_t(id) + 1);
        table[size_t(id)] = text;
    }
}

} // namespace

std::u16string GetLanguageString(int id)
{
    std::lock_guard guard(g_tableLock);
    if (id < 0 || size_t(id) >= g_table.size())
        return {};
    return g_table[size_t(id)];
}

bool ParseLanguageFile(std::u16string_view path, std::map<int, std::u16string>& texts)
{
    std::u16string units;
    if (!ReadUnits(path, units))
        return false;
    size_t position = 0;
    for (;;) {
        const size_t open = units.find(u"||", position);
        if (open == std::u16string::npos)
            return true;
        size_t close = units.find(u"||", open + 1);
        if (close == std::u16string::npos)
            return false;
        // A text may end in "|": the record then closes one unit later.
        if (close + 2 < units.size() && units[close + 2] == u'|')
            ++close;
        // In a run of bars close can be open + 1, where the length below would wrap. In "||7|a|||"
        // close moves from 5 to 6 and the record is "7|a|".
        if (close > open + 2)
            AddRecord(std::u16string_view(units).substr(open + 2, close - open - 2), texts);
        position = close + 1;
    }
}

bool LoadLanguageFile(std::u16string_view path)
{
    std::map<int, std::u16string> texts;
    const bool parsed = ParseLanguageFile(path, texts);

    std::vector<std::u16string> table;
    StoreTexts(table, texts, nullptr);
    if (GetFileNameFromPath(path) != u"1033.lng") {
        std::map<int, std::u16string> english;
        // An English file whose last record is not closed adds nothing, not even its earlier
        // records.
        if (ParseLanguageFile(GetParentFolder(path) + u"\\1033.lng", english) && !english.empty())
            StoreTexts(table, english, &texts);
    }

    std::lock_guard guard(g_tableLock);
    g_table = std::move(table);
    return parsed && !texts.empty();
}
