#include "kesbase/foundation/app/CKesVersionInfo.h"

#include <cstring>
#include <optional>

#include "base/srcpool/ModuleInfo.h"
#include "kesbase/foundation/util/SystemHelpers.h"
#include "platform/ElfFile.h"
#include "platform/SharedLibrary.h"

namespace {

using Record = ModuleInfoRecord;

constexpr uint32_t kLibraryNumber = 4544;

constexpr Record kOwnRecord = kes::makeModuleInfo(
    KES_MODULE,
    {.description = "Central Library", .fileName = "libkesbase.so", .requiredLibraries = "", .number = kLibraryNumber});

constexpr Record::Text Record::*kTextFields[] = {
    &Record::vendor,       &Record::copyright,         &Record::legal,
    &Record::productId,    &Record::productName,       &Record::platform,
    &Record::description,  &Record::fileName,          &Record::fileVersion,
    &Record::reserved,     &Record::sourceTag,         &Record::moduleName,
    &Record::buildMachine, &Record::requiredLibraries, &Record::buildConfiguration,
    &Record::buildTime,    &Record::compiler,          &Record::group,
};

/// Reads the file and runs none of it, so it needs none of the module's dependencies.
std::optional<Record> storedRecord(const std::filesystem::path& file) {
    const auto bytes = platform::readElfSection(file, KES_MODULE_INFO_SECTION, sizeof(Record));
    if (!bytes) return std::nullopt;
    Record record{};
    std::memcpy(&record, bytes->data(), sizeof record);
    return record;
}

std::optional<Record> exportedRecord(const platform::SharedLibrary& module) {
    const auto entry = module.find<const Record*()>("getVersionInfo");
    const Record* record = entry ? entry() : nullptr;
    return record ? std::optional(*record) : std::nullopt;
}

}  // namespace

const ModuleInfoRecord* getOwnModuleInfo() {
    return &kOwnRecord;
}

CKesVersionInfo::CKesVersionInfo() : m_record(*getOwnModuleInfo()) {}

CKesVersionInfo::CKesVersionInfo(const std::filesystem::path& file) : CKesVersionInfo() {
    setFileName(file);
}

bool CKesVersionInfo::setFileName(const std::filesystem::path& file) {
    const auto module = LoadModule(file.native());
    std::optional<Record> record = storedRecord(file);
    if (!record && module) record = exportedRecord(*module);
    m_record = record.value_or(Record{});
    if (!record) return false;

    for (const auto field : kTextFields) (m_record.*field).back() = '\0';
    m_loadable = module.has_value();
    m_folder = std::filesystem::path(file).remove_filename();
    m_stem = file.stem();
    m_extension = file.extension();
    return true;
}
