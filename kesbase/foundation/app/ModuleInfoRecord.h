#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

/// What identifies a product module. Every module exports the address of its record as getVersionInfo(), and readers
/// copy it byte for byte: the layout is fixed. base/srcpool/ModuleInfo.h makes a module's record.
struct ModuleInfoRecord {
    static constexpr size_t kTextSize = 257;
    /// At most 256 bytes and a terminating zero; the rest is zero.
    using Text = std::array<char, kTextSize>;
    using Padding = std::array<char, 3>;

    uint32_t recordVersion;
    Text vendor;
    Text copyright;
    Text legal;
    Text productId;
    Text productName;
    Padding paddingBeforeVersion;
    uint32_t versionMajor;
    uint32_t versionMinor;
    uint32_t versionRelease;
    uint32_t versionBuild;
    Text platform;
    Text description;
    Text fileName;
    Text fileVersion;
    Text reserved;
    Text sourceTag;
    Text moduleName;
    Text buildMachine;
    Text requiredLibraries;
    Text buildConfiguration;
    Text buildTime;
    Text compiler;
    uint32_t moduleNumber;
    Text group;
    Padding paddingBeforeFlags;
    uint32_t debug;
    uint32_t hidden;
};

inline constexpr size_t kModuleInfoRecordSize = 4664;
static_assert(sizeof(ModuleInfoRecord) == kModuleInfoRecordSize && std::endian::native == std::endian::little);

/// The record of the class library itself. Not exported: other modules construct a CKesVersionInfo.
const ModuleInfoRecord* getOwnModuleInfo();
