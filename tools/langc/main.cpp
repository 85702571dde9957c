// langc SOURCE OUTPUT [--require-manifest]: compiles a language source (UTF-8,
// one record a line: the number, a tab, the text; "#" starts a comment line)
// into the program's language file, UTF-16LE records "||id|text||". With
// --require-manifest it fails when the source lacks a string the code uses.
#include "app/Resources.h"
#include "platform/base/wstring.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

namespace {

constexpr int kLanguageIdMax = 65535;

// The map keeps the texts in ascending order of number, which is also the order they are written
// in. Once ok is false it stays so.
struct Source {
    std::map<int, std::string> texts;
    bool ok = true;
};

// Only marks the source as bad; ReadSource goes on, so one run reports the faults of all lines.
void Refuse(Source& source, const char* path, int line, const char* why)
{
    std::fprintf(stderr, "%s:%d: %s\n", path, line, why);
    source.ok = false;
}

Source ReadSource(const char* path)
{
    Source source;
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "langc: cannot read %s\n", path);
        source.ok = false;
        return source;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline removes only the line feed, so a source with CRLF line ends would otherwise
        // carry the carriage return into its texts.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        const size_t tab = line.find('\t');
        int id = -1;
        // The number has to fill everything before the tab: "12", tab, "Yes" passes, but a blank
        // between 12 and the tab stops the parse early and the line is refused. Without a tab,
        // find gives npos, and the min keeps the parse inside the line.
        const auto [end, error] = std::from_chars(line.data(), line.data() + std::min(tab, line.size()), id);
        if (tab == std::string::npos || error != std::errc() || end != line.data() + tab) {
            Refuse(source, path, number, "expected a number, a tab and the text");
            continue;
        }
        const std::string text = line.substr(tab + 1);
        // from_chars accepts a minus sign, so negative numbers get this far. Only the first fault
        // of a line is reported, and for a number given twice the first text stays in the map.
        if (id < 0 || id > kLanguageIdMax)
            Refuse(source, path, number, "number out of range");
        else if (text.find("||") != std::string::npos)
            Refuse(source, path, number, "a text cannot hold \"||\", which ends a record");
        else if (!source.texts.emplace(id, text).second)
            Refuse(source, path, number, "number given twice");
    }
    return source;
}

bool LacksManifestStrings(const Source& source)
{
    bool lacking = false;
    // Every missing string is reported before the answer is given. A range with first 100 and
    // count 3 covers 100, 101 and 102.
    for (const ResourceRange& range : kLanguageStringRanges) {
        for (uint32_t id = range.first; id < range.first + range.count; ++id) {
            if (!source.texts.contains(int(id))) {
                std::fprintf(stderr, "langc: no text for string %u (%s: %s)\n", id, range.name, range.role);
                lacking = true;
            }
        }
    }
    return lacking;
}

void AppendUtf16Le(std::string& out, std::string_view utf8)
{
    // The low byte goes first: U+00E9 becomes E9 00. A character beyond U+FFFF takes two units,
    // each written this way.
    for (const char16_t unit : platform::ToUtf16(utf8)) {
        out.push_back(char(unit & 0xFF));
        out.push_back(char(unit >> 8));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--require-manifest") != 0)) {
        std::fprintf(stderr, "usage: langc SOURCE OUTPUT [--require-manifest]\n");
        return 2;
    }
    const Source source = ReadSource(argv[1]);
    // Checked before the output is opened, as opening truncates it: a refused source leaves an
    // existing language file as it was.
    if (!source.ok || (argc == 4 && LacksManifestStrings(source)))
        return 1;

    // The byte order mark of UTF-16LE.
    std::string bytes = "\xFF\xFE";
    // Number 7 with the text OK becomes "||7|OK||" and a CRLF.
    for (const auto& [id, text] : source.texts)
        AppendUtf16Le(bytes, "||" + std::to_string(id) + "|" + text + "||\r\n");
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    // Flushed here because a full disk may show only when the buffered bytes are really written,
    // which would otherwise happen after the result was decided.
    if (!out.write(bytes.data(), std::streamsize(bytes.size())) || !out.flush()) {
        std::fprintf(stderr, "langc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
