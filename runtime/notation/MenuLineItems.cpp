#include "runtime/notation/MenuLineItems.h"

#include <array>
#include <optional>

#include "runtime/library/Library.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/ClassMemberItems.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/TypeConstants.h"

namespace pardo::paths {
namespace {

namespace line_property {
constexpr int16_t kName = 443;
constexpr int16_t kCalculation = 444;
constexpr int16_t kKind = 570;
}  // namespace line_property

constexpr auto kLineProperties = withCommonProperties(std::array<int16_t, 3>{570, 443, 444});

/// The constants that name the kinds of line; their values are the kinds.
constexpr ConstantRange kLineKindConstants{250, 269};
/// The add methods take the kind, and may take the item and the calculation.
constexpr uint16_t kLineAddArguments = (3 << 8) | 1;
constexpr int16_t kLineMethods[] = {40, 41, 42, 44, 45, 46, 47, 49};
constexpr TextId kAddLineText{911};
constexpr TextId kRemoveLineText{908};

bool isMenuClass(const ClassRef& ref) {
    return isLiveClass(ref) && ref.library->classKind(ref.number) == LibraryClassKind::RowTable;
}

/// The class's lines, open for one request; null when they cannot be read.
std::unique_ptr<RowTableSource> openLines(const ClassRef& ref) {
    if (!isMenuClass(ref)) return nullptr;
    DataFileError error = DataFileError::None;
    auto lines = std::make_unique<RowTableSource>(*ref.library, ref.number, &error);
    return error == DataFileError::None ? std::move(lines) : nullptr;
}

/// Writes the class with its changed lines; false when the write fails.
bool saveLines(const ClassRef& ref, RowTableSource& lines) {
    lines.notifyOwner(true);
    return ref.library->writeClassData(ref.number, std::nullopt) == DataFileError::None;
}

bool isLineProperty(int16_t code) {
    return code == line_property::kName || code == line_property::kCalculation || code == line_property::kKind;
}

/// Answers the methods of the group of a menu class's lines; false leaves the request to the group's defaults.
class LinesRequest {
public:
    LinesRequest(GenericClassItem& owner, Request request, const CallRecord& call, Value& result)
        : m_owner(owner), m_asked(GroupRequest::of(request)), m_call(call), m_result(result) {}

    bool answer() {
        if (m_asked.asked != 0) return false;
        if (m_asked.method == property::kValue) {
            answerItem(m_result, groupParent(m_call, m_owner, kForegroundMembers));
            return true;
        }
        std::unique_ptr<RowTableSource> lines = openLines(m_owner.ref());
        return lines && answerWithLines(*lines);
    }

private:
    bool answerWithLines(RowTableSource& lines) {
        const int last = lines.lastUsedRow(true);
        switch (m_asked.method) {
            case group_method::kFindByNumber: {
                const int32_t line = argumentInt(m_call, 1);
                return answerLine(line >= 1 && line <= last ? line : 0, true);
            }
            case group_method::kFirst: return answerLine(last >= 1 ? 1 : 0);
            case group_method::kNext: {
                const int line = memberLine();
                return answerLine(line >= 1 && line < last ? line + 1 : 0);
            }
            case group_method::kAdd: return answerLine(addLine(lines, 0, last));
            case group_method::kAddBefore:
            case group_method::kAddAfter: {
                const int line = memberLine();
                if (line < 1 || line > last) return false;
                return answerLine(addLine(lines, m_asked.method == group_method::kAddBefore ? line : line + 1, last));
            }
            case group_method::kRemove: {
                const int line = memberLine();
                if (line < 1 || line > last) return false;
                lines.setCurrentRow(line);
                lines.deleteRow();
                answerFlag(m_result, saveLines(m_owner.ref(), lines));
                return true;
            }
            default: return false;
        }
    }

    /// Inserts a line before `before` (0: at the end) of the kind, item and calculation that the arguments give;
    /// its number, or 0 when the arguments give no line or the class has all the lines it may.
    int addLine(RowTableSource& lines, int before, int last) {
        const int first = m_asked.firstAddArgument();
        Value kindArgument;
        m_call.argument(first, kindArgument);
        const std::optional<int32_t> kind =
            kindArgument.type() == DataType::Constant ? kindArgument.constantValue(kLineKindConstants) : std::nullopt;
        // An empty line at the end would be dropped with the class's other empty last lines.
        const bool empty = kind && *kind == row_line::kEmpty;
        if (!kind || last >= RowTableSource::kMaxLines || (empty && before == 0)) return 0;
        RowRecord record = initRowRecord();
        record.kind = *kind;
        if (m_call.argumentCount() >= first + 1) {
            const std::optional<ItemRef> named = argumentReference(m_call, first + 1);
            if (!named) return 0;
            record.name = *named;
        }
        if (m_call.argumentCount() >= first + 2) record.text = argumentText(m_call, first + 2);
        lines.setCurrentRow(before == 0 ? last + 1 : before);
        if (before != 0) lines.insertRow(*kind);
        if (lines.writeRow(record).code != ErrorCode::None) return 0;
        return saveLines(m_owner.ref(), lines) ? lines.currentRow() : 0;
    }

    int memberLine() const {
        const auto member = argumentOfClass<MenuLineItem>(m_call, 1);
        return member && sameClass(member->ref(), m_owner.ref()) ? member->line() : 0;
    }

    bool answerLine(int line, bool byNumber = false) {
        if (line == 0) return false;
        auto item = makeItem<MenuLineItem>(groupParent(m_call, m_owner, kForegroundMembers), m_owner.ref(),
                                           static_cast<int16_t>(line));
        item->setByNumber(byNumber);
        answerItem(m_result, std::move(item));
        return true;
    }

    GenericClassItem& m_owner;
    GroupRequest m_asked;
    const CallRecord& m_call;
    Value& m_result;
};

}  // namespace

MenuLineItem::MenuLineItem(const ClassRef& ref, int16_t line, int16_t propertyCode)
    : NotationItem(ItemClass::MenuLine, propertyCode, kLineProperties), m_ref(ref), m_line(line) {}

bool MenuLineItem::isValid() const {
    if (m_line < 1) return false;
    std::unique_ptr<RowTableSource> lines = openLines(m_ref);
    return lines && m_line <= lines->lastUsedRow(true);
}

bool MenuLineItem::sameFields(const NotationItem& other) const {
    const auto& line = static_cast<const MenuLineItem&>(other);
    return sameClass(line.m_ref, m_ref) && line.m_line == m_line;
}

bool MenuLineItem::appendSegmentTokens(PathWriter& out) const {
    return appendMemberSegment(out, m_line);
}

std::unique_ptr<NotationItem> makeMenuLineItem(const ClassRef& ref, int16_t line) {
    std::unique_ptr<NotationItem> owner = makeGenericClassItem(ref, LibraryClassKind::RowTable);
    return makeItem<MenuLineItem>(NotationItem::childOf(owner, kForegroundMembers, false), ref, line);
}

void MenuLineItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const int16_t asked = request.codes[0];
    const bool onItself = request.codes[1] == 0 && request.codes[2] == 0;
    if (onItself && asked == property::kValue) {
        return isValid() ? answerItem(result, makeMenuLineItem(m_ref, m_line)) : answerNone(result);
    }
    if (onItself && property::isTypeRequest(asked))
        return dataTypeConstant(asked, DataType::Object, static_cast<uint8_t>(ItemClass::MenuLine), 0, result);
    if (asked == property::kNumber && request.codes[2] == 0) {
        if (request.codes[1] == property::kValue) return result.setInt(m_line);
        if (request.codes[1] == property::kCanUse) return result.setInt(1);
    }
    if (asked == property::kOwner && request.codes[2] == 0) {
        if (request.codes[1] == property::kValue) {
            const GenericClassItem owner(m_ref, LibraryClassKind::RowTable);
            return answerItem(result, groupParent(call, owner, kForegroundMembers));
        }
        if (request.codes[1] == property::kCanUse) return result.setInt(1);
    }
    if (isLineProperty(asked) && answerLineProperty(request, call, result)) return;
    handleCommonRequest(request, call, result);
}

bool MenuLineItem::answerLineProperty(Request request, const CallRecord& call, Value& result) const {
    if (request.codes[2] != 0 || m_line < 1) return false;
    const std::optional<PropertyRequest::Access> access = propertyAccess(request.codes[1]);
    if (!access) return false;
    std::unique_ptr<RowTableSource> lines = openLines(m_ref);
    if (!lines || m_line > lines->lastUsedRow(true)) return false;
    lines->setCurrentRow(m_line);
    const bool assigns = *access == PropertyRequest::Access::Assign;
    Value argument;
    if (assigns) call.argument(1, argument);
    PropertyRequest asked{request.codes[0], *access, assigns ? &argument : nullptr, &result};
    const bool answered = lines->handleRequest(asked);
    if (!assigns) return answered;
    answerFlag(result, answered && saveLines(m_ref, *lines));
    return true;
}

void menuLinesGroup(GenericClassItem& owner, Request request, const CallRecord& call, Value& result) {
    if (LinesRequest(owner, request, call, result).answer()) return;
    const GroupDefaults defaults{ItemClass::MenuLine, kLineAddArguments, kLineMethods, kAddLineText, kRemoveLineText};
    answerGroupDefaults(owner, defaults, request, call, result);
}

}  // namespace pardo::paths
