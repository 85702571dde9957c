#include "CommandWords.h"

std::optional<std::vector<std::string>> CommandWords(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (size_t index = 0; index < line.size(); ++index) {
        const char c = line[index];
        if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const size_t end = line.find('\'', index + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            word += line.substr(index + 1, end - index - 1);
            index = end;
        } else if (c == '"') {
            for (++index;; ++index) {
                if (index >= line.size())
                    return std::nullopt;
                if (line[index] == '"')
                    break;
                if (line[index] == '\\' && index + 1 < line.size() &&
                    (line[index + 1] == '"' || line[index + 1] == '\\'))
                    ++index;
                word += line[index];
            }
        } else if (c == '\\' && index + 1 < line.size()) {
            word += line[++index];
        } else {
            word += c;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}
