// Holds a skin source to the resource manifest: each number within the table
// the skin's format version has, each called by the manifest's name, and,
// for the skins the program ships, every number the program uses present.
#pragma once

#include "skinc/SkinManifest.h"
#include "skinc/SkinSource.h"

#include <cstdint>
#include <string>
#include <vector>

class ManifestCheck {
public:
    // Adds a message for each entry whose number lies beyond its table in
    // the given format version, or whose name is not the manifest's ("-" for
    // a number the manifest does not name). False when there was any.
    static bool CheckNames(const SkinSource& source, uint32_t version, std::vector<std::string>& errors);
    // Every number the manifest names that the source lacks, one line each:
    // table, number, name and role.
    static std::vector<std::string> Missing(const SkinSource& source);
    // How many entries a table holds in a format version: fewer in the old
    // versions, which take the rest from a current skin beside them.
    static uint32_t TableSize(SkinTable table, uint32_t version);
};
