/*
 * Turns a manifest's text into a SkinSource, adding a message for each fault it meets and reading
 * on rather than stopping at the first. Read resets the result and hands it to a ManifestParser,
 * whose ReadFile cuts each line into tokens with Split and passes them to Directive, which checks
 * them and fills the SkinSource. An include line makes Directive call ReadFile again on the same
 * parser, so colour names, numbers already used and once-only directives are shared by the whole
 * tree of files. Order counts: a colour name must be defined on a line read before the one that
 * uses it.
 */
#include "skinc/SkinSource.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <system_error>

namespace {

// Beyond this an artwork set drawn for one screen would hardly serve another.
constexpr double kLargestScale = 16;

bool IsBlank(char c)
{
    // The carriage return counts as a blank because getline cuts only at the line feed; without it
    // the last token of a line ending in CR LF would keep a stray character.
    return c == ' ' || c == '\t' || c == '\r';
}

// True only when the whole text is one number that fits the type: for uint32_t "12px", "-1", ""
// and "4294967296" all fail. The value may have been changed on failure ("12px" leaves 12 in it),
// so callers must not use it then.
template <typename Number> bool ParseNumber(const std::string& text, Number& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// One parser serves a manifest and everything it includes. It keeps references to the caller's
// source and error list, so both must outlive it.
class ManifestParser {
public:
    ManifestParser(SkinSource& source, std::vector<std::string>& errors) : source_(source), errors_(errors) {}

    void ReadFile(const std::filesystem::path& file, const SourcePlace* includedFrom);
    void Finish();

private:
    void Fail(const SourcePlace& place, const std::string& message)
    {
        errors_.push_back(place.ToString() + ": " + message);
    }
    bool Split(const std::string& line, const SourcePlace& place, std::vector<std::string>& tokens);
    void Directive(const std::vector<std::string>& tokens, const SourcePlace& place);
    bool Arguments(const std::vector<std::string>& tokens, size_t least, size_t most,
                   const SourcePlace& place);
    bool Color(const std::string& text, const SourcePlace& place, SkinColorBytes& color);
    bool EntryNumber(const std::string& text, const char* noun, const SourcePlace& place, uint32_t& number);
    bool EntryName(const std::string& text, const SourcePlace& place);
    bool FirstTime(const std::string& what, const SourcePlace& place);
    bool NewNumber(std::map<uint32_t, SourcePlace>& seen, uint32_t number, const char* noun,
                   const SourcePlace& place);

    SkinSource& source_;
    std::vector<std::string>& errors_;
    std::map<std::string, SkinColorBytes> defines_;
    // The first place of each thing that may be given once, keyed by the directive's word or by
    // "colour name X". The blanks in the second form keep a colour called "size" apart from the
    // size directive.
    std::map<std::string, SourcePlace> given_;
    // One map for each table, so colour 7 and image 7 can stand side by side while a second colour
    // 7 is a fault.
    std::map<uint32_t, SourcePlace> colorsSeen_, setsSeen_, imagesSeen_;
    // The files being read at this moment, outermost first, and not all files read so far: a file
    // may be included twice in turn, but not from within itself.
    std::vector<std::filesystem::path> reading_;
    bool sizeGiven_ = false;
    bool nameGiven_ = false;
};

void ManifestParser::ReadFile(const std::filesystem::path& file, const SourcePlace* includedFrom)
{
    std::error_code error;
    // The canonical form makes two spellings of one path, such as "a.skin" and "art/../a.skin",
    // compare equal, which the test for circular includes rests on.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, error);
    if (std::ranges::find(reading_, canonical) != reading_.end()) {
        // The outermost call is the one with a null includedFrom, and reading_ is still empty
        // then, so a match here means there is an including line to blame.
        Fail(*includedFrom, file.string() + " includes itself");
        return;
    }
    std::ifstream in(file);
    if (!in) {
        const std::string message = "cannot read " + file.string();
        if (includedFrom)
            Fail(*includedFrom, message);
        else
            errors_.push_back(message);
        return;
    }
    // Pushed only after the file has opened and popped at the end of this method, so the early
    // returns above leave the stack balanced.
    reading_.push_back(canonical);
    SourcePlace place{file, 0};
    std::string line;
    std::vector<std::string> tokens;
    while (std::getline(in, line)) {
        ++place.line;
        // A line that cannot be split is skipped and the next one is read. An include is read to
        // its end inside this call, so its definitions hold for the lines that follow.
        if (Split(line, place, tokens) && !tokens.empty())
            Directive(tokens, place);
    }
    reading_.pop_back();
}

// The flags are set only by accepted directives. Read calls this only when nothing else went
// wrong, so a faulty size line is not reported a second time as a missing size.
void ManifestParser::Finish()
{
    if (!nameGiven_)
        errors_.push_back("the manifest gives no name");
    if (!sizeGiven_)
        errors_.push_back("the manifest gives no size");
}

// False only for an unclosed quote, which is reported here; blank lines and comment lines give
// true with no tokens. For example, "size 480 800 # wide" gives "size", "480" and "800", since the
// lone '#' ends the line.
bool ManifestParser::Split(const std::string& line, const SourcePlace& place,
                           std::vector<std::string>& tokens)
{
    tokens.clear();
    size_t at = 0;
    while (true) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at == line.size())
            return true;
        if (line[at] == '"') {
            const size_t close = line.find('"', at + 1);
            if (close == std::string::npos) {
                Fail(place, "a quoted argument is not closed");
                return false;
            }
            // Quotes are recognised only at the start of a token and have no escape. An empty pair
            // gives an empty token, so a directive can receive an argument of no characters.
            tokens.push_back(line.substr(at + 1, close - at - 1));
            at = close + 1;
            continue;
        }
        size_t end = at;
        while (end < line.size() && !IsBlank(line[end]))
            ++end;
        std::string token = line.substr(at, end - at);
        // A lone '#', or one that starts the line, opens a comment; elsewhere
        // '#' starts a colour.
        if (token[0] == '#' && (tokens.empty() || token.size() == 1))
            return true;
        tokens.push_back(std::move(token));
        at = end;
    }
}

// Needs at least the directive's word in tokens, as the count is the size less one; ReadFile
// passes on no empty lines.
bool ManifestParser::Arguments(const std::vector<std::string>& tokens, size_t least, size_t most,
                               const SourcePlace& place)
{
    const size_t count = tokens.size() - 1;
    if (count >= least && count <= most)
        return true;
    std::string expected = std::to_string(least);
    if (most != least)
        expected += " to " + std::to_string(most);
    Fail(place, tokens[0] + " takes " + expected + " arguments, not " + std::to_string(count));
    return false;
}

bool ManifestParser::Color(const std::string& text, const SourcePlace& place, SkinColorBytes& color)
{
    if (text.starts_with('#')) {
        uint32_t value = 0;
        const std::string digits = text.substr(1);
        // Checked first because from_chars stops without an error at the first character that is
        // no digit: "#12345g" would otherwise be taken as 0x12345.
        const bool hex = std::ranges::all_of(digits, [](unsigned char c) { return std::isxdigit(c); });
        if (hex && (digits.size() == 6 || digits.size() == 8) &&
            std::from_chars(digits.data(), digits.data() + digits.size(), value, 16).ec == std::errc()) {
            // Six digits carry no alpha, so the colour is made opaque: #2f80ed becomes 0x2F80EDFF,
            // which is split below into 2F, 80, ED and FF.
            if (digits.size() == 6)
                value = value << 8 | 0xFF;
            color = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
            return true;
        }
    } else if (const auto found = defines_.find(text); found != defines_.end()) {
        color = found->second;
        return true;
    }
    Fail(place, "\"" + text + "\" is not a colour: #rrggbb, #rrggbbaa or a name defined above");
    return false;
}

bool ManifestParser::EntryNumber(const std::string& text, const char* noun, const SourcePlace& place,
                                 uint32_t& number)
{
    if (ParseNumber(text, number))
        return true;
    Fail(place, "\"" + text + "\" is not a " + noun + " number");
    return false;
}

bool ManifestParser::EntryName(const std::string& text, const SourcePlace& place)
{
    // The whole text must match, so "IndexStripFirst+1" and "-" pass while "+1" and "Name+" do
    // not.
    static const std::regex kName("-|[A-Za-z][A-Za-z0-9_]*(\\+[0-9]+)?");
    if (std::regex_match(text, kName))
        return true;
    Fail(place, "\"" + text + "\" is not a resource name: Name, Name+k or -");
    return false;
}

bool ManifestParser::FirstTime(const std::string& what, const SourcePlace& place)
{
    // emplace leaves an earlier entry as it was, so the message can name the first place. The
    // entry is made before the caller checks the arguments' values: after a faulty "size 0 800", a
    // second size line still counts as a repeat.
    const auto [earlier, added] = given_.emplace(what, place);
    if (!added)
        Fail(place, what + " is given twice (first at " + earlier->second.ToString() + ")");
    return added;
}

// Callers make this their last check, so a line refused for another reason does not claim its
// number.
bool ManifestParser::NewNumber(std::map<uint32_t, SourcePlace>& seen, uint32_t number, const char* noun,
                               const SourcePlace& place)
{
    const auto [earlier, added] = seen.emplace(number, place);
    if (!added)
        Fail(place, std::string(noun) + " " + std::to_string(number) + " is given twice (first at " +
                        earlier->second.ToString() + ")");
    return added;
}

void ManifestParser::Directive(const std::vector<std::string>& tokens, const SourcePlace& place)
{
    const std::string& word = tokens[0];
    // Taken from the file that holds the line, not from the outermost manifest, so an included
    // manifest can name artwork beside itself.
    const std::filesystem::path folder = place.file.parent_path();
    if (word == "name") {
        if (Arguments(tokens, 1, 1, place) && FirstTime(word, place)) {
            if (tokens[1].empty())
                Fail(place, "the name is empty");
            source_.name = tokens[1];
            nameGiven_ = true;
        }
    } else if (word == "size") {
        if (!Arguments(tokens, 2, 2, place) || !FirstTime(word, place))
            return;
        if (!ParseNumber(tokens[1], source_.width) || !ParseNumber(tokens[2], source_.height) ||
            source_.width == 0 || source_.height == 0) {
            Fail(place, "the size is two whole numbers above 0: width and height in pixels");
            return;
        }
        sizeGiven_ = true;
    } else if (word == "scale") {
        if (!Arguments(tokens, 1, 1, place) || !FirstTime(word, place))
            return;
        double scale = 0;
        // from_chars also reads "inf" and "nan" as doubles, and a NaN would slip through both
        // comparisons, so finiteness is tested on its own.
        if (!ParseNumber(tokens[1], scale) || !std::isfinite(scale) || scale <= 0 || scale > kLargestScale) {
            Fail(place, "the scale is a number above 0 and at most 16");
            return;
        }
        source_.scale = scale;
    } else if (word == "include") {
        if (Arguments(tokens, 1, 1, place))
            ReadFile(folder / tokens[1], &place);
    } else if (word == "define") {
        static const std::regex kDefined("[A-Za-z][A-Za-z0-9_-]*");
        SkinColorBytes color{};
        if (!Arguments(tokens, 2, 2, place))
            return;
        if (!std::regex_match(tokens[1], kDefined)) {
            Fail(place, "\"" + tokens[1] + "\" cannot name a colour: letters, digits, '_' and '-'");
            return;
        }
        // The colour is resolved before the name is recorded, so a define may use an earlier name
        // but not its own, and a bad colour leaves the name free. The bytes are stored, not the
        // other name.
        if (Color(tokens[2], place, color) && FirstTime("colour name " + tokens[1], place))
            defines_[tokens[1]] = color;
    } else if (word == "color") {
        SourceColor entry{.place = place};
        if (Arguments(tokens, 3, 3, place) && EntryNumber(tokens[1], "colour", place, entry.number) &&
            EntryName(tokens[2], place) && Color(tokens[3], place, entry.color) &&
            NewNumber(colorsSeen_, entry.number, "colour", place)) {
            entry.name = tokens[2];
            source_.colors.push_back(std::move(entry));
        }
    } else if (word == "colorset") {
        SourceColorSet entry{.place = place};
        if (!Arguments(tokens, 6, 6, place) || !EntryNumber(tokens[1], "colour set", place, entry.number) ||
            !EntryName(tokens[2], place))
            return;
        bool colorsRead = true;
        // Color stands to the left of && so that it runs for all four arguments and each bad one
        // gets its message.
        for (size_t i = 0; i < entry.colors.size(); ++i)
            colorsRead = Color(tokens[3 + i], place, entry.colors[i]) && colorsRead;
        if (colorsRead && NewNumber(setsSeen_, entry.number, "colour set", place)) {
            entry.name = tokens[2];
            source_.colorSets.push_back(std::move(entry));
        }
    } else if (word == "image") {
        SourceImage entry{.place = place};
        if (!Arguments(tokens, 3, 4, place) || !EntryNumber(tokens[1], "image", place, entry.number) ||
            !EntryName(tokens[2], place))
            return;
        entry.name = tokens[2];
        entry.file = (folder / tokens[3]).lexically_normal();
        // Lowered so that "ROW.PNG" is accepted as well.
        const std::string extension = Lower(entry.file.extension().string());
        if (extension != ".svg" && extension != ".png") {
            Fail(place, entry.file.string() + " is neither an SVG nor a PNG file");
            return;
        }
        std::error_code error;
        if (!std::filesystem::is_regular_file(entry.file, error)) {
            Fail(place, entry.file.string() + " does not exist");
            return;
        }
        // Five tokens are the directive's word and four arguments, the last being the design size:
        // "40x8" gives width 40 and height 8. The pattern admits only digits, and ParseNumber then
        // refuses those too large for 32 bits.
        if (tokens.size() == 5) {
            static const std::regex kSize("([0-9]+)x([0-9]+)");
            std::smatch parts;
            uint32_t width = 0, height = 0;
            if (!std::regex_match(tokens[4], parts, kSize) || !ParseNumber(parts[1].str(), width) ||
                !ParseNumber(parts[2].str(), height) || width == 0 || height == 0) {
                Fail(place, "\"" + tokens[4] + "\" is not a design size: WIDTHxHEIGHT, both above 0");
                return;
            }
            entry.designWidth = width;
            entry.designHeight = height;
        }
        if (NewNumber(imagesSeen_, entry.number, "image", place))
            source_.images.push_back(std::move(entry));
    } else {
        Fail(place, "unknown directive \"" + word + "\"");
    }
}

} // namespace

std::string SourcePlace::ToString() const
{
    return file.string() + ":" + std::to_string(line);
}

bool SkinSourceReader::Read(const std::filesystem::path& manifest, SkinSource& source,
                            std::vector<std::string>& errors)
{
    // The list may already hold messages from the caller, so success means that none were added.
    // After a failure the source may be partly filled.
    const size_t before = errors.size();
    source = {};
    ManifestParser parser(source, errors);
    parser.ReadFile(manifest, nullptr);
    if (errors.size() == before)
        parser.Finish();
    return errors.size() == before;
}
