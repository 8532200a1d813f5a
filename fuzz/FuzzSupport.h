#pragma once
// What the fuzz targets share: a check that stops the run when a reader lets through what it
// must refuse, and the valid saves the seed corpora are made from.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/save/SaveDatabase.h"
#include "tests/support/SaveMutations.h"

namespace shopfloor::fuzz {

// libFuzzer keeps the input that made the process abort.
inline void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

using shopfloor::testing::Crc32;

// A slot file: 8 bytes of magic and version, the payload's length and checksum (little-endian),
// then the payload. True when the length and checksum are those of the payload that follows.
inline bool HeaderMatches(std::string_view file) {
    constexpr size_t header = 20;
    if (file.size() < header) {
        return false;
    }
    uint64_t length = 0;
    for (int i = 0; i < 8; ++i) {
        length |= uint64_t{static_cast<unsigned char>(file[8 + static_cast<size_t>(i)])} << (8 * i);
    }
    uint32_t crc = 0;
    for (int i = 0; i < 4; ++i) {
        crc |= uint32_t{static_cast<unsigned char>(file[16 + static_cast<size_t>(i)])} << (8 * i);
    }
    const std::string_view payload = file.substr(header);
    return length == payload.size() && crc == Crc32(payload);
}

// A database holding something already: a refused load must leave it as it was.
inline engine::SaveDatabase Occupied() {
    engine::SaveDatabase db;
    db.Add("Before", "Before", "Kept", int32_t{7});
    return db;
}

} // namespace shopfloor::fuzz
