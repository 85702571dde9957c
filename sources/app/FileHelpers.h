// File and folder helpers over device paths. They return false or an empty
// result on any platform failure and log nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// True when FindFirstFileW finds the path: files and folders alike, and
// wildcards match.
bool FileExists(std::u16string_view path);
bool PathExists(std::u16string_view path);
// The size its directory entry gives; 0 for a folder or a path not found.
uint64_t FileSizeOf(std::u16string_view path);

// Clears the attributes first, so read-only files go too.
bool DeleteFileForced(std::u16string_view path);

// Overwrites a read-only target as well.
bool CopyFileWithProgress(std::u16string_view source, std::u16string_view target);

// "\" and the first storage card's name; empty when no card is inserted.
std::u16string GetStorageCardFolder();

// The file's size with its unit from the language table (bytes up to 1000,
// then kilo-, mega- and gigabytes by 1024), after the size caption.
std::u16string FormatFileSizeText(std::u16string_view path);

// A name "<folder>\XXXXXXXX.dat" that does not exist yet and that this process
// never handed out before; the file is not created. Empty when the folder is
// too long for a device path.
std::u16string MakeUniqueFileName(std::u16string_view folder);

enum class FolderCreation { Single, WithParents };

// True only when the folder itself was created here; an existing one gives
// false.
bool CreateFolderTree(std::u16string_view path, FolderCreation creation);

// Deletes the folder with everything below it; keeps it (and returns false)
// when anything inside cannot be deleted. Refuses the root.
bool DeleteFolderTree(std::u16string_view path);

struct FolderEntry {
    bool folder = false;
    std::u16string name;
};

// The matches of folder\pattern in enumeration order, without "." and "..".
void ListFolder(std::u16string_view folder, std::vector<FolderEntry>& list, std::u16string_view pattern);

// Files of the folder and all its subfolders; folders are not counted.
size_t CountFilesInTree(std::u16string_view folder);
