// What a report's fields and texts print: values mapped, calculated and formatted, and texts wrapped in their items.
#include "runtime/output/reports/ReportInstance.h"

#include <algorithm>

#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/desktop/colours/ColourTable.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/formats/FormatKind.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/MappedCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/output/reports/ReportItemCodes.h"

namespace pardo {

namespace {

namespace rs = report_section;
namespace ro = report_option;
using namespace report_detail;

/// A value map in a field's calculation: "/" value "=" text, up to the next "/".
constexpr char kMapSeparator = '/';
constexpr char kMapEquals = '=';
/// From this line limit on, the lines that a wrapped text leaves empty take no room.
constexpr int32_t kOpenEndedLimit = 240;
constexpr int32_t kUnlimitedLines = 32000;
constexpr int32_t kLinesBetweenBreakChecks = 20;
constexpr int16_t kNoRightEdge = 30000;
/// Each number is followed by this character unless it is negative and in parentheses.
constexpr char kNumberTrail = static_cast<char>(160);
constexpr char kFullStop = '.';
/// In a styled text, 14 and the byte after it choose a font of the report's font table, 15 and the byte a colour.
constexpr std::string_view kStyleCodes = "\x0e\x0f";

bool isZeroLike(const Value& value) {
    if (value.isNull()) return true;
    switch (value.type()) {
        case DataType::Number:
        case DataType::Integer: return value.getNumber() == 0;
        default: return value.isEmpty();
    }
}

/// A number's text, or a text that reads as one.
bool isPlainNumber(const Value& value, std::string_view text) {
    if (text.empty()) return false;
    if (value.type() == DataType::Number || value.type() == DataType::Integer || value.type() == DataType::Sequence)
        return true;
    bool ok = false;
    Value::ofText(text).getNumber(&ok);
    return ok;
}

/// Appends the number's text with thousands separators every three digits left of the decimal separator, never
/// straight after a minus sign.
void appendGrouped(std::string_view text, std::string& out) {
    const size_t point = std::min(text.find(settings().decimalSeparator), text.size());
    const size_t firstDigit = !text.empty() && text[0] == '-' ? 1 : 0;
    out.append(text.substr(0, firstDigit));
    for (size_t at = firstDigit; at < point; ++at) {
        if (at > firstDigit && (point - at) % 3 == 0) out += settings().thousandsSeparator;
        out += text[at];
    }
    out.append(text.substr(point));
}

/// Where the text's first line ends: at a carriage return or a line feed, else at its end.
size_t lineEnd(std::string_view text) {
    return static_cast<size_t>(std::ranges::find_if(text, [](char c) { return c == '\r' || c == '\n'; }) -
                               text.begin());
}

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool ReportInstance::sortFieldUnchanged(const ItemRef& item) const {
    return std::ranges::any_of(
        m_levels, [&](const Level& level) { return level.unchanged && level.settings.field.sameItem(item); });
}

ReportInstance::Suppression ReportInstance::fieldText(const ReportItem& item, bool formatted,
                                                      std::string_view& shownText) {
    std::string& text = m_fieldText;
    text.clear();
    shownText = text;
    m_hasFormatColour = false;
    const Value& value = fieldValue(item);
    if (item.printsValueAsIs() && (!formatted || item.format.empty() || value.isNull())) {
        shownText = value.peekText(m_scratchText);
        return Suppression::None;
    }
    const int code = (item.has(ro::kSuppressLine) ? 1 : 0) + (item.has(ro::kSuppressRest) ? 2 : 0);
    if (code != 0 && isZeroLike(value)) return static_cast<Suppression>(code);
    if (item.has(ro::kNotOutput) || (item.has(ro::kBlankWhenUnchanged) && sortFieldUnchanged(item.dataName)))
        return Suppression::None;
    if (item.has(ro::kNullAsText) && value.isNull()) {
        shownText = resourceText(kNullText);
        return Suppression::None;
    }
    if (formatted && !item.format.empty() && !value.isNull()) {
        FormattedText shaped = value.toFormattedText(item.format, formatKindOfType(value.type()));
        if (shaped.applied) {
            text = std::move(shaped.text);
            shownText = text;
            if (shaped.colour != 0) {
                m_formatColour = static_cast<uint32_t>(colourConstantRgb(shaped.colour));
                m_hasFormatColour = true;
            }
            return Suppression::None;
        }
    }
    const std::string_view shown = value.peekText(m_scratchText);
    const std::string_view number = trimmed(shown);
    if (!formatted || !(item.has(ro::kParentheses) || item.has(ro::kThousands)) || !isPlainNumber(value, number)) {
        shownText = shown;
        return Suppression::None;
    }
    const bool negative = number[0] == '-';
    const bool parenthesised = item.has(ro::kParentheses) && negative;
    if (parenthesised) text += '(';
    const std::string_view digits = parenthesised ? number.substr(1) : number;
    if (item.has(ro::kThousands))
        appendGrouped(digits, text);
    else
        text.append(digits);
    if (item.has(ro::kParentheses)) text += negative ? ')' : kNumberTrail;
    shownText = text;
    return Suppression::None;
}

const Value& ReportInstance::fieldValue(const ReportItem& item) {
    if (item.has(ro::kCalculated) && item.hasCalculation()) {
        if (item.dataName.isEmpty()) {
            evaluate(item, m_calculated);
            return m_calculated;
        }
        assignCalculation(item);
        return recordValue(item.dataName);
    }
    const Value& value = recordValue(item.dataName);
    if (item.text.empty()) return value;
    m_mapKey.assign(1, kMapSeparator).append(value.peekText(m_scratchText)).append(1, kMapEquals);
    if (const size_t found = item.text.find(m_mapKey); found != std::string::npos) {
        const size_t from = found + m_mapKey.size();
        const size_t to = std::min(item.text.find(kMapSeparator, from), item.text.size());
        m_calculated = Value::ofText(std::string_view(item.text).substr(from, to - from));
        m_calculated.makeOwned();
        return m_calculated;
    }
    if (!item.hasCalculation()) return value;
    evaluate(item, m_calculated);
    return m_calculated;
}

void ReportInstance::evaluate(const ReportItem& item, Value& result) {
    evaluator().evaluateParameter(currentItems(), m_layout.scope(), item.calculation(), result);
    result.makeOwned();
}

void ReportInstance::assignCalculation(const ReportItem& item) {
    evaluator().evaluateAndAssign(currentItems(), m_layout.scope(), item.calculation(), item.dataName);
    forgetRecordValues();
}

std::string_view ReportInstance::textOf(const ReportItem& item) {
    std::string_view text = item.text;
    if (item.hasCalculation()) {
        Value evaluated;
        evaluate(item, evaluated);
        m_evaluatedText.assign(evaluated.peekText(m_scratchText));
        text = m_evaluatedText;
    }
    if (text.find_first_of(kStyleCodes) == std::string_view::npos) return text;
    // The codes that change a run's font or colour, each with the byte that names it, are not text of their own:
    // the runs print in the item's font and colour.
    std::string plain;
    for (size_t at = 0; at < text.size(); ++at) {
        if (kStyleCodes.find(text[at]) != std::string_view::npos) {
            ++at;
            continue;
        }
        plain += text[at];
    }
    m_evaluatedText = std::move(plain);
    return m_evaluatedText;
}

void ReportInstance::printWrappedText(int number, const ReportItem& item, std::string_view text, int32_t top) {
    const int32_t lineHeight = std::max<int32_t>(1, m_lineHeights[static_cast<size_t>(item.line)]);
    const bool floatsRight = item.alignment == kRight;
    int32_t left = toDeviceWidth(item.left) + m_labelColumn * m_labelColumnWidth +
                   (floatsRight && item.has(ro::kFloating) ? m_rightFloatShift : m_floatShift);
    const int32_t ownWidth = toDeviceWidth(item.width);
    int32_t width = ownWidth;
    bool firstLine = true;
    const FontSpec& face = item.hasFont ? item.font : font();
    const uint32_t colour = m_hasFormatColour ? m_formatColour : item.colour;
    const auto measure = [&](std::string_view run) { return textWidth(run, face, item.style); };
    const auto place = [&](std::string_view run, int32_t runWidth, int32_t runLeft, int32_t runTop) {
        PageItem placed;
        placed.section = static_cast<int16_t>(number);
        placed.font = face;
        placed.style = item.style;
        placed.colour = colour;
        placed.itemNumber = item.number;
        placed.left = static_cast<int16_t>(runLeft);
        placed.top = static_cast<int16_t>(runTop - position().top);
        placed.width = static_cast<int16_t>(runWidth);
        placed.height = static_cast<int16_t>(lineHeight);
        addItem(placed, run);
        m_sectionBottom = std::max(m_sectionBottom, runTop + lineHeight);
        // A floating field gives the room that its first line leaves to the fields after it.
        if (item.has(ro::kFloating) && std::exchange(firstLine, false)) {
            if (floatsRight)
                m_rightFloatShift += ownWidth - placed.width;
            else
                m_floatShift += placed.width - ownWidth;
        }
    };
    const auto offset = [&](int32_t used) {
        if (item.alignment == kRight) return width - used;
        if (item.alignment == kCentre) return (width - used) / 2;
        return 0;
    };
    if (item.height == -1 && item.alignment != kUnlimited) {
        const int32_t rightEdge = m_settings.noRightLimit ? kNoRightEdge : pageWidth();
        if (!item.has(ro::kFullStops)) {
            if (item.alignment == kRight) {
                width += left;
                left = 0;
            } else if (item.alignment == kCentre) {
                const int32_t side = std::min(left, std::max(0, rightEdge - left - width));
                left -= side;
                width += 2 * side;
            } else {
                width = std::max(width, rightEdge - left);
            }
        }
        std::string_view line = text.substr(0, lineEnd(text));
        int32_t used = measure(line);
        if (used <= width) {
            place(line, used, left + offset(used), top);
            return;
        }
        while (!line.empty() && used > width) {
            line.remove_suffix(1);
            used = measure(line);
        }
        std::string marked(line);
        if (item.has(ro::kFullStops)) {
            for (size_t stops = 1; stops <= line.size(); ++stops) {
                marked.assign(line.substr(0, line.size() - stops)).append(stops, kFullStop);
                if (measure(marked) <= width || stops == line.size()) break;
            }
        }
        const int32_t markedWidth = measure(marked);
        place(marked, markedWidth, left + offset(markedWidth), top);
        return;
    }
    int32_t limit = kUnlimitedLines;
    if (item.alignment != kUnlimited) {
        const int32_t height = item.height >= 0 ? pointsToDevice(code(), item.height) : -item.height;
        limit = item.height >= 0 ? std::max<int32_t>(1, (height + lineHeight - 1) / lineHeight) : height;
    }
    const bool checksRoom = number >= rs::kRecord && number != rs::kPageFooter;
    std::string rest;
    for (int32_t count = 0; count < limit; ++count) {
        if (text.empty() && limit >= kOpenEndedLimit) break;
        if (checksRoom && pageIsFull(top + lineHeight)) {
            // The headers and footers of the new page print their own fields into the texts that this one uses.
            rest.assign(text);
            text = rest;
            pageBreak(number);
            top = position().top;
        }
        // A line ends at a carriage return, else after its last space that fits; a word wider than the field is
        // cut, and every line takes at least one character, so that the text is always used up.
        size_t end = lineEnd(text);
        size_t take = 0;
        size_t breakAt = 0;
        while (take < end && measure(text.substr(0, take + 1)) <= width) {
            ++take;
            if (text[take - 1] == ' ') breakAt = take;
        }
        if (take < end && breakAt > 0) take = breakAt;
        take = std::max<size_t>(take, std::min<size_t>(1, end));
        std::string_view line = text.substr(0, take);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        if (!line.empty()) {
            const int32_t lineWidth = measure(line);
            place(line, lineWidth, left + offset(lineWidth), top);
        }
        text.remove_prefix(take == end && end < text.size() ? take + 1 : take);
        m_sectionBottom = std::max(m_sectionBottom, top + lineHeight);
        top += lineHeight;
        if ((count + 1) % kLinesBetweenBreakChecks == 0 && destinations().host().checkUserBreak()) {
            cancel();
            return;
        }
    }
}

}  // namespace pardo
