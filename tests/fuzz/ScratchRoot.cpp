/*
 * Names a folder by process id, so that processes running side by side get different ones; the
 * constructor does not create it.
 */
#include "ScratchRoot.h"

#include <string>
#include <unistd.h>

namespace {

std::filesystem::path ScratchFolder()
{
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    if (std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0)
        return memory;
    return std::filesystem::temp_directory_path();
}

} // namespace

ScratchRoot::ScratchRoot() : path_(ScratchFolder() / ("tolvar-fuzz-" + std::to_string(::getpid()))) {}

ScratchRoot::~ScratchRoot()
{
    // A failed removal must not throw out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}
