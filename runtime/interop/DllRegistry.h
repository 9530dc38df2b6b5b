#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/core/Error.h"
#include "runtime/interop/ExternalModule.h"

namespace pardo {
class ListValue;
}

namespace pardo::interop {

/// How an entry is called: its registration kind.
enum class CallKind : int16_t {
    Plain = 0,      ///< six arguments; the result is ignored
    Resident = 1,   ///< eight arguments; the module stays with it from message 0 to message 2
    Extension = 2,  ///< six arguments; the result is given back
    Field = 3,      ///< not called here
    Object = 4,     ///< the caller's record in the per-entry word first; the result is given back
    None = 7,       ///< the first command that names it gives it its kind
};

/// Which list an entry's number belongs to.
enum class Numbering : int16_t { None = 0, Palette = 1, FunctionList = 2, Chooser = 4 };

/// What the tag of an external says it adds, by the index that the rest of the runtime uses.
enum class TagIndex : int {
    Untyped = 0,
    PlainFunctions = 1,
    DataAccessModule = 2,
    Functions = 3,
    Commands = 4,
    Extension = 5,
    Resident = 6,
    FieldKind = 7,
    Object = 8,
    Sql = 9,
    Unknown = 10,
};

TagIndex tagIndex(std::string_view tag);
/// "????" for an unknown tag.
std::string_view tagText(std::string_view tag);

/// One command, function or entry that an external registers, or a plain library function that a method calls.
struct DllFunction {
    DllFunction* master = nullptr;  ///< the external's row-1 entry, whose load count this one shares
    std::string exportName;
    std::string modulePath;
    uint16_t ordinal = 0;  ///< the row number of an ordinal row
    std::string commandName;
    std::string kindTag;      ///< "7CMD" ...; for ordinal rows the character 7
    std::string externalTag;  ///< the tag of the external that registered it
    CallKind kind = CallKind::None;
    int16_t rowNumber = 0;
    uint32_t id = 0;
    int16_t number = 0;
    Numbering numbering = Numbering::None;
    bool initialised = false;  ///< a resident entry has had message 0
    uintptr_t perEntry = 0;    ///< handed to the entry by address; an object entry's holds its caller's record
    int16_t ownLoads = 0;
    std::shared_ptr<ExternalModule> module;

    bool loaded() const { return loadCount() > 0; }
    int16_t loadCount() const { return master && master != this ? master->ownLoads : ownLoads; }

    /// Calls the entry with a message in the entry's own kind (or `kindOverride` for plain functions).
    /// Kinds 0 and 1: 0 when it was called (kind 1 with message 1: when it answered nonzero), else 1. Kinds 2 and 4:
    /// the entry's result, 0 when it could not be called.
    int16_t call(external::Message message, CallFrame& frame, void* block = nullptr,
                 std::optional<CallKind> kindOverride = std::nullopt);
    /// Drops one load.
    void release();
    /// Drops every load; a row entry's siblings, which share its count, are unloaded with it.
    void unload();

private:
    /// A line in the trace log, while the trace of external calls is on.
    void traceExternalCall(external::Message message) const;
    int16_t& loads() { return master && master != this ? master->ownLoads : ownLoads; }
    uintptr_t& perEntryWord() { return master && master != this ? master->perEntry : perEntry; }
};

/// A call by a function text: library, "/" and function, or a registered name.
struct CallRequest {
    std::string_view text;
    external::Message message = external::Message::Execute;
    CallFrame* frame = nullptr;  ///< null: a frame of its own
    bool parse = true;           ///< split at "/" and register a library function that is not known yet
    CallKind kind = CallKind::Plain;
    void* p = nullptr;      ///< the resident entry's block, or the object entry's record
    bool* found = nullptr;  ///< when given, tells whether an entry was found to call
};

/// Calls the object external of an object field with one of its messages: the field's external text up to its first
/// "(" names it, and the entry finds the field's record (`external::object_record`) through its per-entry word. The
/// entry's answer, 0 when there is no such entry.
int16_t callObjectField(std::string_view externalText, int32_t message, unsigned char* record, const ItemScope& scope);

/// The externals' function names as the catalog window lists them: each a length byte, then the group, "~" and the
/// name, or the name alone (it belongs to the group before it). A row that begins with "~" hides itself and the rest
/// of its external's rows.
class FunctionCatalogue {
public:
    /// Adds a row that has an id and strips its group from the row text.
    void addCatalogueName(std::string& row, bool first);
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    bool m_hiding = false;
};

/// Every entry of the externals, newest first, with the function catalogue that the catalog window shows.
class DllRegistry {
public:
    static constexpr size_t kMaxExportName = 80;

    /// The folder of the externals: the program's folder and text 330.
    static std::filesystem::path externalFolderPath();

    /// Registers every external of the folder in the order that the file system lists it. A folder that cannot be
    /// listed registers nothing.
    void scanExternals(const std::filesystem::path& folder);
    /// Registers one external; false when its file could not be read as one.
    bool loadExternal(const std::filesystem::path& path);
    /// Numbers the "7CMD" entries from 2001 and the "7FNC" entries from 256, and tells the method language their
    /// names.
    void numberEntries();

    /// One line per entry: the module's file name, the command name (or the export name), the ordinal when there is
    /// one, the tag's text and "32 Bit". The first error of a line that cannot be added ends the listing.
    [[nodiscard]] ErrorCode listDllFunctions(ListValue& list) const;
    /// Numbers the entries of the tag for a chooser and adds a line for each: the command name, tagged with the number.
    [[nodiscard]] ErrorCode listExternalsOfTag(ListValue& list, TagIndex index);

    /// Null for an export name that is refused (the library's own entries).
    DllFunction* registerFunction(DllFunction entry);
    /// The role of an entry just registered: its call kind, its row, the id that methods store and the row-1 entry
    /// whose load it shares.
    static void setEntryRole(DllFunction& entry, CallKind kind, int16_t rowNumber, uint32_t id, DllFunction* master);

    const std::deque<std::unique_ptr<DllFunction>>& entries() const { return m_entries; }
    /// Each: the group, "~" and the name, or the name alone; a length byte before each.
    const std::string& catalogue() const { return m_catalogue.bytes(); }

    /// Gives the first entry of the tag without a numbering the class and number; its id, or 0 when none is left.
    uint32_t assignNumber(std::string_view tag, Numbering numbering, int16_t number);
    /// Gives every entry of the tag without a numbering the class and the next number from first, in their order.
    void numberAllOfTag(std::string_view tag, Numbering numbering, int16_t first);
    DllFunction* findById(uint32_t id, Numbering numbering) const;
    DllFunction* findByNumber(int16_t number, Numbering numbering) const;
    /// Names are compared without case.
    DllFunction* findByName(std::string_view name, Numbering numbering) const;
    DllFunction* findByExport(std::string_view exportName) const;
    /// An entry whose command name is the text or, for one without a command name, whose export name is.
    DllFunction* findCallable(std::string_view text) const;

    /// Calls by function text, registering a library function on its first call; 1 when nothing was called.
    int16_t callByName(const CallRequest& request);
    /// The method editor's question about a line that calls the function text: message 3 (its parameter help) or 4,
    /// with the design record that the entry reaches through op 49.
    int16_t callForDesign(unsigned char* record, std::string_view text, external::Message message);
    /// Calls the palette command of that id; an external's row hears message 0 before its first use.
    int16_t callById(uint32_t id, external::Message message, CallFrame& frame);
    /// Calls every loaded and initialised resident entry with the block, in the scope; 1 when one of them was called.
    /// `anyCalled` tells whether any was.
    int16_t broadcast(external::Message message, void* block, const ItemScope& scope, bool& anyCalled);
    /// Sends message 2 to the loaded entries of the kinds asked: resident ones, the others, or both. Rows of the
    /// externals' own commands and functions stay unless `forced`.
    void unloadAll(bool nonResident, bool resident, bool forced);
    /// Every loaded object and extension entry hears message 2 with a zeroed frame, an object's rows through their
    /// master; the rows that share its load go with it.
    void unloadObjects();
    /// Where a bare library name is looked for after the externals' folder.
    void setFolders(std::filesystem::path externals, std::filesystem::path libraries);

private:
    void registerRows(const std::shared_ptr<ExternalModule>& module, TagIndex index);
    void registerOrdinalRows(const std::shared_ptr<ExternalModule>& module);
    /// The library's file: ".so" for a missing or ".DLL" extension, a bare name in the folders in any case.
    std::optional<std::filesystem::path> libraryPath(std::string_view library) const;
    int16_t callEntry(DllFunction& entry, const CallRequest& request);

    std::deque<std::unique_ptr<DllFunction>> m_entries;
    std::filesystem::path m_externals;
    std::filesystem::path m_libraries;
    FunctionCatalogue m_catalogue;
};

DllRegistry& dllRegistry();

}  // namespace pardo::interop
