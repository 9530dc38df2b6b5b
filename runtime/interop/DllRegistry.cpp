/*
 * Turns the rows that external modules describe into callable entries, finds them by name, id or
 * number, and sends them messages. Loading a module registers its rows, and numbering follows,
 * because lookups by id or number compare the numbering too. Calls by name or id go through
 * callEntry() to DllFunction::call(), which loads the module, hands over the frame and settles the
 * load count. New entries go to the front, so lookups and numbering meet the latest first.
 * Unloading clears load counts but leaves the entries registered.
 */
#include "runtime/interop/DllRegistry.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <utility>

#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/interop/InteropHost.h"
#include "runtime/interop/Services.h"

namespace pardo::interop {
namespace {

constexpr TextId kExternalFolderText{330};
constexpr std::string_view kDefaultExternalFolder = "external";
constexpr size_t kMaxFolderText = 63;
constexpr std::string_view kModuleSuffix = ".so";
constexpr size_t kMaxRow = 255;
constexpr size_t kMaxCatalogueName = 255;
constexpr char kGroupMark = '~';
constexpr char kFunctionMark = '=';

constexpr int16_t kFirstPaletteNumber = 2001;
constexpr int16_t kFirstFunctionNumber = 256;
constexpr std::string_view kCommandTag = "7CMD";
constexpr std::string_view kFunctionTag = "7FNC";
constexpr char kOrdinalTag = 7;

// A tag's position is its TagIndex value, in tagIndex() and wherever kTags is indexed, so the
// order must stay that of the enum.
constexpr std::array<std::string_view, 10> kTags = {"Y2ER", "Z7ER", "Y4MP", "7FNC", "7CMD",
                                                    "7EXT", "7EVH", "7FLD", "7OBJ", "7SQL"};

/// Export names that are the library's own entries, never an external's.
constexpr std::array<std::string_view, 4> kRefusedExports = {"WEP", "LIBMAIN", "DLLMAIN", "___EXPORTEDSTUB"};

// DllFunction::call() turns down the kinds None and Field unless an override replaces them, so
// such rows can be registered and listed without being run. In an object external row 1 is the
// object itself and the later rows are plain.
CallKind kindOfRow(TagIndex index, int rowNumber) {
    switch (index) {
        case TagIndex::Functions:
        case TagIndex::Commands: return CallKind::Plain;
        case TagIndex::Extension: return CallKind::Extension;
        case TagIndex::FieldKind: return CallKind::Field;
        case TagIndex::Object: return rowNumber == 1 ? CallKind::Object : CallKind::Plain;
        default: return CallKind::None;
    }
}

std::string trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

/// What the ":" of a row tells: its id, the row cut at its "(" without the blanks before it, and whether a leading "="
/// marked it as a function.
struct RowParts {
    std::string text;
    uint32_t id = 0;
    bool function = false;
};

// "=Total (N):42;" takes id 42 from the digits after the first colon, is cut to "=Total" and ends
// as the text "Total" with function set. A row without a colon comes back unchanged, with id 0 and
// any "=" still in front.
RowParts splitRow(std::string text) {
    RowParts parts;
    const size_t colon = text.find(':');
    if (colon != std::string::npos) {
        const std::string_view tail = std::string_view(text).substr(colon + 1);
        const size_t digits = std::min(tail.find_first_not_of("0123456789"), tail.size());
        for (const char digit : tail.substr(0, digits)) parts.id = parts.id * 10 + static_cast<uint32_t>(digit - '0');
        const size_t open = text.find('(');
        if (open != std::string::npos) text = trimmed(std::string_view(text).substr(0, open));
        if (!text.empty() && text.front() == kFunctionMark) {
            text.erase(0, 1);
            parts.function = true;
        }
    }
    parts.text = std::move(text);
    return parts;
}

std::string nameOfEntry(std::string_view row) {
    return std::string(row.substr(0, std::min(row.find_first_of("(:"), row.size())));
}

bool sameName(std::string_view first, std::string_view second) {
    return sameText(first, second, true);
}

}  // namespace

TagIndex tagIndex(std::string_view tag) {
    const auto* found = std::ranges::find(kTags, tag);
    return found == kTags.end() ? TagIndex::Unknown : static_cast<TagIndex>(found - kTags.begin());
}

std::string_view tagText(std::string_view tag) {
    return tagIndex(tag) == TagIndex::Unknown ? std::string_view("????") : tag;
}

std::filesystem::path DllRegistry::externalFolderPath() {
    std::string_view folder = resourceText(kExternalFolderText).substr(0, kMaxFolderText);
    if (folder.empty()) folder = kDefaultExternalFolder;
    return host().programFolder() / folder;
}

// The error_code form of the iterator makes a folder that cannot be opened an empty loop, not an
// exception. A module that cannot be described is passed over, and the directory's own order
// decides the order of registration.
void DllRegistry::scanExternals(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
        const std::string extension = file.path().extension().string();
        if (sameName(extension, kModuleSuffix)) loadExternal(file.path());
    }
}

bool DllRegistry::loadExternal(const std::filesystem::path& path) {
    std::optional<ExternalModule> described = ExternalModule::describe(path);
    if (!described) return false;
    const auto module = std::make_shared<ExternalModule>(std::move(*described));
    const TagIndex index = tagIndex(module->section().tag);
    if (index == TagIndex::DataAccessModule) return true;
    if (index == TagIndex::PlainFunctions || index == TagIndex::Resident)
        registerOrdinalRows(module);
    else
        registerRows(module, index);
    return true;
}

// The entry row makes no entry but still uses up its number: with entryRow 1 the first entry made
// is row 2, and master stays null for all rows. With entryRow 0 every row takes its export name
// from row 1.
void DllRegistry::registerRows(const std::shared_ptr<ExternalModule>& module, TagIndex index) {
    const external::ExternalSection& section = module->section();
    const int entryRow = module->entryRow();
    DllFunction* master = nullptr;
    bool firstObjectFunction = true;
    for (size_t position = 0; position < section.rows.size(); ++position) {
        const int rowNumber = static_cast<int>(position + 1);
        if (rowNumber == entryRow) continue;
        std::string row = section.rows[position].substr(0, kMaxRow);
        if (index == TagIndex::Functions) {
            // The catalogue edits row in place, so it has to run before splitRow():
            // "Math~=Sum(N):7" leaves here as "=Sum(N):7", and only then does the "=" stand in
            // front, where splitRow() looks for it.
            m_catalogue.addCatalogueName(row, rowNumber == 1);
        } else if (index == TagIndex::Object && row.size() > 1 &&
                   (row.front() == kFunctionMark || row.find("~=") != std::string::npos)) {
            m_catalogue.addCatalogueName(row, std::exchange(firstObjectFunction, false));
        }
        RowParts parts = splitRow(std::move(row));
        DllFunction entry;
        entry.exportName = entryRow == 0 ? nameOfEntry(section.rows.front()) : module->entryName();
        entry.modulePath = module->path().string();
        entry.commandName = parts.text;
        entry.externalTag = section.tag;
        entry.kindTag = section.tag;
        // Later rows of an object external take the tag of a command or function, so
        // numberEntries() numbers them along with those of other externals; externalTag still
        // tells where they came from.
        if (index == TagIndex::Object && rowNumber > 1) entry.kindTag = parts.function ? kFunctionTag : kCommandTag;
        entry.module = module;
        DllFunction* made = registerFunction(std::move(entry));
        if (!made) continue;
        // Row 1, when it is no entry row, is the master of the external's rows: they share its load count.
        if (rowNumber == 1) master = made;
        setEntryRole(*made, kindOfRow(index, rowNumber), static_cast<int16_t>(rowNumber), parts.id, master);
    }
}

void DllRegistry::setEntryRole(DllFunction& entry, CallKind kind, int16_t rowNumber, uint32_t id, DllFunction* master) {
    entry.kind = kind;
    entry.rowNumber = rowNumber;
    entry.id = id;
    entry.master = master;
}

void DllRegistry::registerOrdinalRows(const std::shared_ptr<ExternalModule>& module) {
    const external::ExternalSection& section = module->section();
    for (size_t position = 0; position < section.rows.size(); ++position) {
        DllFunction entry;
        entry.exportName = splitRow(section.rows[position].substr(0, kMaxRow)).text;
        entry.modulePath = module->path().string();
        entry.ordinal = static_cast<uint16_t>(position + 1);
        entry.kindTag = std::string(1, kOrdinalTag);
        entry.externalTag = section.tag;
        entry.kind = CallKind::None;
        // Each row is a function of its own in the module.
        entry.module = std::make_shared<ExternalModule>(ExternalModule::library(module->path(), entry.exportName));
        registerFunction(std::move(entry));
    }
}

// Appends the row's name to m_bytes as a length byte and the text, then cuts the group off row.
// "Math~Sum(N):7" adds 8 and "Math~Sum" and leaves "Sum(N):7"; as a first row, "Sum(N):7" adds 4
// and "~Sum". Names are cut to 255 so that the length fits its byte.
void FunctionCatalogue::addCatalogueName(std::string& row, bool first) {
    row = trimmed(row);
    if (first) m_hiding = false;
    // A leading mark hides this row and those after it until a call with first set. Hidden rows
    // still become entries, since only the catalogue skips them.
    if (!row.empty() && row.front() == kGroupMark) {
        m_hiding = true;
        row.erase(0, 1);
    }
    if (m_hiding) return;
    if (const size_t colon = row.find(':'); colon != std::string::npos) {
        std::string name = row.substr(0, std::min(colon, row.find('(')));
        if (name.find(kGroupMark) == std::string::npos && first) name.insert(0, 1, kGroupMark);
        name.resize(std::min(name.size(), kMaxCatalogueName));
        m_bytes += static_cast<char>(name.size());
        m_bytes += name;
    }
    if (const size_t group = row.find(kGroupMark); group != std::string::npos) row.erase(0, group + 1);
}

// Returns null for a refused name, which is compared in upper case after the cut to
// kMaxExportName. Each entry has its own allocation, so the pointer returned, which master fields
// also keep, stays valid when later entries are added in front.
DllFunction* DllRegistry::registerFunction(DllFunction entry) {
    std::string upper = entry.exportName.substr(0, kMaxExportName);
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (std::ranges::find(kRefusedExports, upper) != kRefusedExports.end()) return nullptr;
    entry.exportName.resize(std::min(entry.exportName.size(), kMaxExportName));
    m_entries.push_front(std::make_unique<DllFunction>(std::move(entry)));
    return m_entries.front().get();
}

uint32_t DllRegistry::assignNumber(std::string_view tag, Numbering numbering, int16_t number) {
    for (const auto& entry : m_entries) {
        if (entry->kindTag != tag || entry->numbering != Numbering::None) continue;
        entry->numbering = numbering;
        entry->number = number;
        return entry->id;
    }
    return 0;
}

// Command rows registered as A, B, C get C 2001, B 2002 and A 2003 from numberEntries(). Each call
// counts from first again and passes over entries already numbered, so register all externals of a
// tag before numbering it.
void DllRegistry::numberAllOfTag(std::string_view tag, Numbering numbering, int16_t first) {
    int16_t number = first;
    for (const auto& entry : m_entries) {
        if (entry->kindTag != tag || entry->numbering != Numbering::None) continue;
        entry->numbering = numbering;
        entry->number = number++;
    }
}

void DllRegistry::numberEntries() {
    numberAllOfTag(kCommandTag, Numbering::Palette, kFirstPaletteNumber);
    numberAllOfTag(kFunctionTag, Numbering::FunctionList, kFirstFunctionNumber);
}

DllFunction* DllRegistry::findById(uint32_t id, Numbering numbering) const {
    for (const auto& entry : m_entries)
        if (!entry->modulePath.empty() && entry->id == id && entry->numbering == numbering) return entry.get();
    return nullptr;
}

DllFunction* DllRegistry::findByNumber(int16_t number, Numbering numbering) const {
    for (const auto& entry : m_entries)
        if (!entry->modulePath.empty() && entry->number == number && entry->numbering == numbering) return entry.get();
    return nullptr;
}

DllFunction* DllRegistry::findByName(std::string_view name, Numbering numbering) const {
    for (const auto& entry : m_entries)
        if (!entry->modulePath.empty() && entry->numbering == numbering && sameName(entry->commandName, name))
            return entry.get();
    return nullptr;
}

DllFunction* DllRegistry::findByExport(std::string_view exportName) const {
    for (const auto& entry : m_entries)
        if (!entry->modulePath.empty() && sameName(entry->exportName, exportName)) return entry.get();
    return nullptr;
}

DllRegistry& dllRegistry() {
    static DllRegistry registry;
    return registry;
}

// Calls.

int16_t DllFunction::call(external::Message message, CallFrame& frame, void* block,
                          std::optional<CallKind> kindOverride) {
    // The override holds for this call and leaves the entry's kind alone. Extension and object
    // entries give back their own answer, or 0 when not called; the others give 0 for a call made
    // and kNotCalled for none, except for a resident's Execute below.
    const CallKind used = kindOverride.value_or(kind);
    const bool resultGiven = used == CallKind::Extension || used == CallKind::Object;
    const int16_t notCalled = resultGiven ? int16_t(0) : kNotCalled;
    if (used != CallKind::Plain && used != CallKind::Resident && !resultGiven) return notCalled;
    if (used == CallKind::Resident && message == external::Message::Initialise && initialised) return kNotCalled;
    if (used != CallKind::Resident) traceExternalCall(message);
    std::string error;
    // Loading comes before the count, so a function that cannot be loaded leaves the load count as
    // it was.
    if (!module || !module->loadDllFunction(error)) return notCalled;
    // A loaded resident entry keeps its one load however often it hears a message.
    if (used != CallKind::Resident || !loaded()) ++loads();
    frame.rowNumber = rowNumber;
    // An object entry finds its caller's record through the word.
    uintptr_t& word = perEntryWord();
    if (used == CallKind::Object) word = reinterpret_cast<uintptr_t>(block);
    const int16_t answer = module->call(message, frame, word, used == CallKind::Resident, block);
    // Read and cleared in one step, so that the request acts once and the Unload sent below does
    // not meet it again.
    const bool unloadAsked = std::exchange(services::unloadRequested(), false);
    if (used == CallKind::Resident) {
        if (message == external::Message::Initialise) initialised = true;
        if (message == external::Message::Unload) initialised = false;
        if (message == external::Message::Unload) unload();
        if (unloadAsked && message != external::Message::Unload) {
            CallFrame unloading;
            (void)call(external::Message::Unload, unloading, nullptr, used);
        }
        // Execute turns the answer round: 5 returns 0, and 0 returns kNotCalled. broadcast()
        // relies on this to see whether a resident took the message.
        return message == external::Message::Execute ? (answer != 0 ? 0 : kNotCalled) : 0;
    }
    // Any other entry that asks to be unloaded takes the resident ones with it.
    if (unloadAsked) dllRegistry().unloadAll(false, true, false);
    // Other kinds keep the load of message 1 for its length; one of message 0, 3 or 4 until message 2. An object
    // keeps only the load of message 0.
    if (message == external::Message::Unload) {
        unload();
    } else if (message == external::Message::Execute ||
               (used == CallKind::Object && message != external::Message::Initialise)) {
        release();
    }
    return resultGiven ? answer : int16_t(0);
}

void DllFunction::traceExternalCall(external::Message message) const {
    constexpr size_t kMaxTraceLine = 255;
    InteropHost& host = interopHost();
    if (!host.tracesExternalCalls()) return;
    std::string line = "  MODE=" + std::to_string(static_cast<int>(message)) + "  EXTNAME=" + exportName +
                       "  FUNCNAME=" + commandName + "  FILENAME=" + modulePath;
    line.resize(std::min(line.size(), kMaxTraceLine));
    host.addTraceLine(line);
}

// Stops at 0, since an Unload that arrives while Execute is still running may already have cleared
// the count.
void DllFunction::release() {
    if (loads() > 0) --loads();
}

void DllFunction::unload() {
    loads() = 0;
}

}  // namespace pardo::interop

namespace pardo::interop {
namespace {

constexpr std::string_view kPlainTag = "Z7ER";
constexpr std::string_view kWindowsLibrarySuffix = ".DLL";

bool isRowTag(std::string_view tag) {
    const TagIndex index = tagIndex(tag);
    return index == TagIndex::Functions || index == TagIndex::Commands || index == TagIndex::Extension ||
           index == TagIndex::FieldKind || index == TagIndex::Object;
}

/// The file of that name in the folder, its case aside.
std::optional<std::filesystem::path> findInFolder(const std::filesystem::path& folder, std::string_view name) {
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder, error))
        if (sameName(file.path().filename().string(), name)) return file.path();
    return std::nullopt;
}

}  // namespace

void DllRegistry::setFolders(std::filesystem::path externals, std::filesystem::path libraries) {
    m_externals = std::move(externals);
    m_libraries = std::move(libraries);
}

// The export name is compared only for an entry without a command name. No numbering is needed, so
// this also finds entries that were never numbered.
DllFunction* DllRegistry::findCallable(std::string_view text) const {
    for (const auto& entry : m_entries) {
        if (entry->modulePath.empty()) continue;
        const std::string& name = entry->commandName.empty() ? entry->exportName : entry->commandName;
        if (sameName(name, text)) return entry.get();
    }
    return nullptr;
}

// "TOOLS.DLL" loses its suffix, gains ".so" and matches "tools.so" in the externals folder or,
// failing that, the libraries folder. A name with a slash comes back as a path without a look at
// the disk, so only loading shows whether it exists.
std::optional<std::filesystem::path> DllRegistry::libraryPath(std::string_view library) const {
    std::string file(library);
    if (file.size() >= kWindowsLibrarySuffix.size() &&
        sameName(std::string_view(file).substr(file.size() - kWindowsLibrarySuffix.size()), kWindowsLibrarySuffix))
        file.resize(file.size() - kWindowsLibrarySuffix.size());
    if (!sameName(std::filesystem::path(file).extension().string(), kModuleSuffix)) file += kModuleSuffix;
    if (file.find('/') != std::string::npos) return std::filesystem::path(file);
    for (const auto& folder : {m_externals, m_libraries})
        if (auto found = findInFolder(folder, file)) return found;
    return std::nullopt;
}

// A request without a frame gets an empty one. The Initialise before first use goes out in a frame
// that carries only the scope, so the caller's parameters and result are not exposed to it; its
// answer is not looked at.
int16_t DllRegistry::callEntry(DllFunction& entry, const CallRequest& request) {
    CallFrame own;
    CallFrame& frame = request.frame ? *request.frame : own;
    // An external's row hears message 0 before its first use.
    if (entry.rowNumber != 0 && !entry.loaded() && entry.kind != CallKind::Resident &&
        request.message != external::Message::Initialise) {
        CallFrame first;
        first.scope = frame.scope;
        entry.call(external::Message::Initialise, first);
    }
    return entry.call(request.message, frame, request.p);
}

// Tries the whole text as a registered name, then, if parse is set, the part after the first
// slash, then a library file: "tools/Sum" looks for Sum in tools.so, and plain "Sum" looks for it
// in Sum.so. Each step runs only if the one before found no entry.
int16_t DllRegistry::callByName(const CallRequest& request) {
    DllFunction* entry = findCallable(request.text);
    std::string_view library;
    std::string_view function = request.text;
    if (!entry && request.parse) {
        const size_t slash = request.text.find('/');
        if (slash != std::string_view::npos) {
            library = request.text.substr(0, slash);
            function = request.text.substr(slash + 1);
        }
        if (function.empty()) return kNotCalled;
        entry = findCallable(function);
    }
    if (!entry && request.parse) {
        const std::optional<std::filesystem::path> path = libraryPath(library.empty() ? function : library);
        if (!path) return kNotCalled;
        auto module = std::make_shared<ExternalModule>(ExternalModule::library(*path, std::string(function)));
        std::string error;
        // Loading before registering means that a function which cannot be loaded leaves no entry
        // behind.
        if (!module->loadDllFunction(error)) return kNotCalled;
        DllFunction made;
        made.exportName = std::string(function);
        made.modulePath = path->string();
        made.kindTag = kPlainTag;
        made.externalTag = kPlainTag;
        made.module = std::move(module);
        entry = registerFunction(std::move(made));
        if (!entry) return kNotCalled;
        entry->kind = request.kind;
    } else if (entry && !isRowTag(entry->kindTag) && request.kind != CallKind::None) {
        // An external's rows keep the kind their tag gave them; other entries take the kind of the
        // latest request, unless it is None.
        entry->kind = request.kind;
    }
    if (!entry) return kNotCalled;
    if (request.found) *request.found = true;
    return callEntry(*entry, request);
}

// Cuts the text at its "(" and, as parse is set, may open a library for it. For an entry of kind
// Object, call() also stores record in the per-entry word. The found flag turns the kNotCalled of
// a missing external into 0.
int16_t callObjectField(std::string_view externalText, int32_t message, unsigned char* record, const ItemScope& scope) {
    CallFrame frame;
    frame.scope = scope;
    bool found = false;
    const int16_t answer = dllRegistry().callByName({externalText.substr(0, externalText.find('(')),
                                                     static_cast<external::Message>(message), &frame, true,
                                                     CallKind::Object, record, &found});
    return found ? answer : int16_t(0);
}

// Bypasses callEntry(), so the entry can hear a design message with no Initialise before it. The
// Extension override makes even a plain command give back its own answer.
int16_t DllRegistry::callForDesign(unsigned char* record, std::string_view text, external::Message message) {
    DllFunction* entry = findCallable(text);
    if (!entry) return 0;
    CallFrame frame;
    frame.designRecord = record;
    return entry->call(message, frame, nullptr, CallKind::Extension);
}

int16_t DllRegistry::callById(uint32_t id, external::Message message, CallFrame& frame) {
    DllFunction* entry = findById(id, Numbering::Palette);
    if (!entry) return kNotCalled;
    return callEntry(*entry, {entry->commandName, message, &frame, false, entry->kind, nullptr});
}

// The loop goes on after a resident has taken the message, and each one gets a fresh frame. If two
// residents answer Execute with 0 and 5, their calls return kNotCalled and 0, so the result is 1;
// anyCalled tells only that a resident was there to ask.
int16_t DllRegistry::broadcast(external::Message message, void* block, const ItemScope& scope, bool& anyCalled) {
    anyCalled = false;
    bool called = false;
    for (const auto& entry : m_entries) {
        if (entry->kind != CallKind::Resident || !entry->loaded() || !entry->initialised) continue;
        CallFrame frame;
        frame.scope = scope;
        anyCalled = true;
        called |= entry->call(message, frame, block) == 0;
    }
    return called ? 1 : 0;
}

namespace {

bool isObjectKind(CallKind kind) {
    return kind == CallKind::Extension || kind == CallKind::Object;
}

/// The object's master hears message 2, without a field record in its per-entry word; its rows go with it.
void unloadObjectMaster(DllFunction& entry) {
    DllFunction& master = entry.master ? *entry.master : entry;
    CallFrame frame;
    master.perEntry = 0;
    (void)master.call(external::Message::Unload, frame);
    // call() returns before its own unload() when the module cannot be loaded, so the count is
    // cleared here as well.
    master.unload();
}

}  // namespace

// Rows under one master share its count, so after the first of them has unloaded the master the
// rest no longer count as loaded, and it hears Unload once.
void DllRegistry::unloadObjects() {
    for (const auto& entry : m_entries)
        if (isObjectKind(entry->kind) && entry->loaded()) unloadObjectMaster(*entry);
}

// Entries of object kind are left to unloadObjects(). Without forced, entries with a row tag stay
// loaded; with it, a row under an object unloads through its master.
void DllRegistry::unloadAll(bool nonResident, bool resident, bool forced) {
    for (const auto& entry : m_entries) {
        if (isObjectKind(entry->kind)) continue;
        const bool isResident = entry->kind == CallKind::Resident;
        if ((isResident && !resident) || (!isResident && !nonResident)) continue;
        if (!entry->loaded()) continue;
        if (forced && entry->master && entry->master->kind == CallKind::Object) {
            unloadObjectMaster(*entry);
            continue;
        }
        if (!forced && isRowTag(entry->kindTag)) continue;
        CallFrame frame;
        entry->call(external::Message::Unload, frame);
        entry->unload();
    }
}

}  // namespace pardo::interop

namespace pardo::interop {
namespace {

constexpr std::string_view kModuleFormat = "32 Bit";

enum ListingColumn { FileName = 1, Name, Ordinal, Tag, Format };

}  // namespace

ErrorCode DllRegistry::listDllFunctions(ListValue& list) const {
    // Going backwards lists the entries in the order they were registered, as new ones are added
    // in front.
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
        const DllFunction& function = **entry;
        if (function.externalTag == kTags[static_cast<size_t>(TagIndex::DataAccessModule)]) continue;
        if (const ErrorCode error = list.appendRow(); error != ErrorCode::None) return error;
        const int32_t line = list.rowCount();
        const std::string name = function.commandName.empty() ? function.exportName : function.commandName;
        list.setCellAt(line, FileName, Value::ofText(std::filesystem::path(function.modulePath).filename().string()));
        list.setCellAt(line, Name, Value::ofText(name));
        if (function.ordinal > 0) list.setCellAt(line, Ordinal, Value::ofText(std::to_string(function.ordinal)));
        list.setCellAt(line, Tag, Value::ofText(tagText(function.kindTag)));
        list.setCellAt(line, Format, Value::ofText(kModuleFormat));
    }
    return ErrorCode::None;
}

// Entries of the tag without a number get one, counted from 1; those already numbered for the
// palette or the function list are left out. The numbers stay, so a second call lists the same
// entries again.
ErrorCode DllRegistry::listExternalsOfTag(ListValue& list, TagIndex index) {
    const std::string_view tag = kTags[static_cast<size_t>(index)];
    numberAllOfTag(tag, Numbering::Chooser, 1);
    for (const auto& entry : m_entries) {
        if (entry->numbering != Numbering::Chooser || entry->kindTag != tag) continue;
        int32_t position = list.rowCount() + 1;
        if (const ErrorCode error = list.insertRow(position, entry->commandName, entry->number);
            error != ErrorCode::None)
            return error;
    }
    return ErrorCode::None;
}

}  // namespace pardo::interop
