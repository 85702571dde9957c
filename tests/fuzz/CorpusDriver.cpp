// The fuzz target's main where the compiler has no libFuzzer: it takes the
// arguments libFuzzer would for a bounded run (-runs=N, -seed=S, then corpus
// folders or files), runs every input of the corpus, then mutations of them
// drawn from the seed until N inputs have run in all. The same seed gives the
// same inputs, so a failure found here is found again; the mutation that was
// running when the program died is left in kLastInput in the current folder.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Input = std::vector<uint8_t>;

// As libFuzzer's default.
constexpr size_t kMaxLength = 4096;
constexpr const char* kLastInput = "fuzz-last-input";

bool ReadNumber(std::string_view argument, std::string_view flag, uint64_t& number)
{
    if (!argument.starts_with(flag))
        return false;
    argument.remove_prefix(flag.size());
    const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), number);
    return error == std::errc() && end == argument.data() + argument.size();
}

Input ReadInput(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return Input(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Every file of a folder in name order but those whose names start with a
// dot (as libFuzzer skips them), or the file itself.
bool AddInputs(const std::filesystem::path& path, std::vector<std::filesystem::path>& inputs)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        inputs.push_back(path);
        return true;
    }
    if (!std::filesystem::is_directory(path, error))
        return false;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        if (entry.is_regular_file() && !entry.path().filename().string().starts_with('.'))
            files.push_back(entry.path());
    }
    std::ranges::sort(files);
    inputs.insert(inputs.end(), files.begin(), files.end());
    return true;
}

void Mutate(Input& input, const std::vector<Input>& corpus, std::mt19937_64& random)
{
    const auto below = [&](size_t count) { return size_t(random() % std::max<size_t>(count, 1)); };
    for (size_t step = 0, steps = 1 + below(4); step < steps; ++step) {
        switch (below(5)) {
        case 0:
            if (!input.empty())
                input[below(input.size())] ^= uint8_t(1u << below(8));
            break;
        case 1:
            if (!input.empty())
                input[below(input.size())] = uint8_t(random());
            break;
        case 2:
            input.insert(input.begin() + std::ptrdiff_t(below(input.size() + 1)), uint8_t(random()));
            break;
        case 3:
            if (!input.empty())
                input.erase(input.begin() + std::ptrdiff_t(below(input.size())));
            break;
        case 4: {
            // Another input's tail after this one's head: the frames of two
            // scripts in one.
            const Input& other = corpus[below(corpus.size())];
            input.resize(below(input.size() + 1));
            input.insert(input.end(), other.begin() + std::ptrdiff_t(below(other.size() + 1)), other.end());
            break;
        }
        }
    }
    if (input.size() > kMaxLength)
        input.resize(kMaxLength);
}

} // namespace

int main(int argc, char** argv)
{
    uint64_t runs = 0;
    uint64_t seed = 1;
    std::vector<std::filesystem::path> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (ReadNumber(argument, "-runs=", runs) || ReadNumber(argument, "-seed=", seed))
            continue;
        if (argument.starts_with("-") || !AddInputs(argument, paths)) {
            std::fprintf(stderr, "usage: %s [-runs=N] [-seed=S] CORPUS...\n", argv[0]);
            return 2;
        }
    }
    std::vector<Input> corpus;
    for (const auto& path : paths) {
        corpus.push_back(ReadInput(path));
        LLVMFuzzerTestOneInput(corpus.back().data(), corpus.back().size());
    }
    if (corpus.empty())
        corpus.emplace_back();
    std::mt19937_64 random(seed);
    uint64_t ran = paths.size();
    for (; ran < runs; ++ran) {
        Input input = corpus[random() % corpus.size()];
        Mutate(input, corpus, random);
        std::ofstream(kLastInput, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::error_code error;
    std::filesystem::remove(kLastInput, error);
    std::printf("ran %llu inputs, %zu of them from the corpus, seed %llu\n", (unsigned long long)ran,
                paths.size(), (unsigned long long)seed);
    return 0;
}
