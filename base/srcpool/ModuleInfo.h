#pragma once

/// A module declares its module-info record with one line in one of its source files:
///
///     KES_MODULE_INFO(.description = "ODBC", .fileName = "dqodbc.dbi", .group = kes::kGroupDatabaseInterfaces);
///
/// The module's name is KES_MODULE, the name that it logs under (kesbase/foundation/log/Log.h).
/// Its target links srcpool_headers.

#include <algorithm>
#include <string_view>

#include "base/BuildData.h"
#include "kesbase/foundation/app/ModuleInfoRecord.h"
#include "kesbase/foundation/core/KesException.h"

namespace kes {

inline constexpr std::string_view kGroupUndefined = "undefined";
inline constexpr std::string_view kGroupDatabaseInterfaces = "DBInterfaces";
inline constexpr std::string_view kGroupExternal = "External";
inline constexpr std::string_view kGroupApplication = "Application";

/// What differs between the records of the modules.
struct ModuleDescription {
    std::string_view description;
    std::string_view fileName;
    std::string_view group = kGroupUndefined;
    bool hidden = false;
    std::string_view requiredLibraries = "libkesbase.so";
    uint32_t number = 0;
};

constexpr ModuleInfoRecord::Text moduleInfoText(std::string_view text) {
    ModuleInfoRecord::Text field{};
    std::copy_n(text.begin(), std::min(text.size(), field.size() - 1), field.begin());
    return field;
}

constexpr ModuleInfoRecord makeModuleInfo(std::string_view name, const ModuleDescription& module) {
    constexpr uint32_t kRecordVersion = 2;
    constexpr uint32_t kMajorVersion = 3;
    constexpr uint32_t kBuildNumber = 877;

    ModuleInfoRecord record{};
    record.recordVersion = kRecordVersion;
    record.vendor = moduleInfoText("The Quelvane authors");
    record.copyright = moduleInfoText("Copyright (C) The Quelvane authors");
    record.legal = moduleInfoText("Copyright (C) The Quelvane authors. All rights reserved.");
    record.productId = moduleInfoText("Quelvanix");
    record.productName = moduleInfoText("Quelvane");
    record.versionMajor = kMajorVersion;
    record.versionBuild = kBuildNumber;
    record.platform = moduleInfoText("Linux");
    record.description = moduleInfoText(module.description);
    record.fileName = moduleInfoText(module.fileName);
    record.fileVersion = moduleInfoText("1.0.0.0");
    record.sourceTag = moduleInfoText("$Name: HEAD $");
    record.moduleName = moduleInfoText(name);
    record.buildMachine = moduleInfoText(kBuildMachine);
    record.requiredLibraries = moduleInfoText(module.requiredLibraries);
    record.buildConfiguration = moduleInfoText(kBuildConfiguration);
    record.buildTime = moduleInfoText(kBuildTime);
    record.compiler = moduleInfoText("COMPILER");
    record.moduleNumber = module.number;
    record.group = moduleInfoText(module.group);
    record.hidden = module.hidden ? 1 : 0;
    return record;
}

}  // namespace kes

#define KES_MODULE_INFO_SECTION ".kes_module_info"

/// Defines the module's record and exports getVersionInfo(). The record has a section of the file to itself, where
/// CKesVersionInfo finds it even when the module cannot be loaded.
#define KES_MODULE_INFO(...)                                                                             \
    [[gnu::section(KES_MODULE_INFO_SECTION), gnu::used]] static constexpr ModuleInfoRecord kModuleInfo = \
        ::kes::makeModuleInfo(KES_MODULE, {__VA_ARGS__});                                                \
    extern "C" [[gnu::visibility("default")]] const ModuleInfoRecord* getVersionInfo() {                 \
        return &kModuleInfo;                                                                             \
    }                                                                                                    \
    static_assert(true)
