#pragma once
// Damage as a bad disk, a bad copy or a hostile hand leaves it, for the random-input tests of the
// slot reader and of the game's save reads; and a memory cap for the cases that must fail short
// of it.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include <sys/resource.h>

namespace shopfloor::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool Sanitized = true;
#else
inline constexpr bool Sanitized = false;
#endif

// The slot files' checksum (CRC-32, reflected, as the reader checks it).
inline uint32_t Crc32(std::string_view data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : data) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

// Gives a mutated payload a matching header, so the structure checks behind the checksum are
// reached too.
inline std::string WithHeader(const std::string& original, const std::string& payload) {
    std::string out = original.substr(0, 8);
    const uint64_t length = payload.size();
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>(length >> (8 * i)));
    }
    const uint32_t crc = Crc32(payload);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>(crc >> (8 * i)));
    }
    return out + payload;
}

// One to four random edits: a flipped bit, a byte replaced, inserted or erased, the rest cut off,
// or four bytes replaced by a number at an edge (huge counts, negatives, zero).
inline std::string Mutate(std::string s, std::mt19937& rng) {
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        const size_t at = s.empty() ? 0 : rng() % s.size();
        switch (rng() % 6) {
        case 0:
            if (!s.empty()) s[at] = static_cast<char>(s[at] ^ (1 << (rng() % 8)));
            break;
        case 1:
            if (!s.empty()) s[at] = static_cast<char>(rng());
            break;
        case 2: s.insert(at, 1, static_cast<char>(rng())); break;
        case 3:
            if (!s.empty()) s.erase(at, 1 + rng() % 8);
            break;
        case 4: s.resize(at); break;
        case 5: {
            static const std::array<uint32_t, 5> values = {0u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 255u};
            const uint32_t v = values[rng() % values.size()];
            for (int i = 0; i < 4 && at + static_cast<size_t>(i) < s.size(); ++i) {
                s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
            }
            break;
        }
        }
    }
    return s;
}

// Caps this process's address space at what it uses now plus `extra` bytes (for a death-test
// child: the cap stays for the rest of the process).
inline void LimitMemory(uint64_t extra) {
    std::ifstream status("/proc/self/status");
    std::string line;
    uint64_t kib = 0;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0) {
            kib = std::strtoull(line.c_str() + 7, nullptr, 10);
        }
    }
    const rlimit limit{kib * 1024 + extra, kib * 1024 + extra};
    setrlimit(RLIMIT_AS, &limit);
}

} // namespace shopfloor::testing
