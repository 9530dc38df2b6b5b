#include "kesbase/db/session/TableProposal.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kesbase/db/plugin/Catalog.h"
#include "kesbase/foundation/log/Log.h"

namespace kes {
namespace {

constexpr int kFails = 0;
constexpr int kPointsForTooSmallInteger = 1;
constexpr int kPointsForFit = 2;
constexpr int kPointsForVariableLength = 2;
constexpr int kPointsForSameName = 3;

/// A type must be larger than this to hold long objects.
constexpr int64_t kLargestShortType = 255;

std::string lowerText(CKesMemTable& table, size_t column, size_t row) {
    KesString text = table.getKesStringValue(column, row);
    text.toLowerCase();
    return text.toUtf8();
}

struct Wanted {
    std::string logicalType;
    std::string typeName;
    bool isLongObject = false;
    int64_t size = 0;
    int64_t decimals = 0;
};

struct Candidate {
    size_t row;
    std::string typeName;
    std::string logicalType;
    int64_t size;
    int64_t minimumScale;
    int64_t maximumScale;
    size_t parameterCount;
    int points = 0;
};

Wanted readWanted(CKesMemTable& request, size_t row) {
    Wanted wanted{lowerText(request, ColumnList::kLogicalType, row), lowerText(request, ColumnList::kTypeName, row)};
    if (wanted.logicalType.empty() && wanted.typeName.empty())
        KES_THROW("Unable to find data type for empty data type and type name");
    const std::string size = lowerText(request, ColumnList::kSize, row);
    wanted.isLongObject = size == "long" || size == ColumnList::kLongObjectSize;
    wanted.size = wanted.isLongObject ? 0 : request.getLongValue(ColumnList::kSize, row);
    wanted.decimals = request.getLongValue(ColumnList::kDecimals, row);
    KES_TRACE(3, "Looking for match for request type %d: %s/%s(%d,%d)", row, wanted.logicalType, wanted.typeName,
              wanted.size, wanted.decimals);
    return wanted;
}

std::vector<Candidate> readCandidates(CKesMemTable& types) {
    std::vector<Candidate> candidates;
    for (size_t row = 0; row < types.getRowCount(); ++row) {
        candidates.push_back(
            {.row = row,
             .typeName = lowerText(types, TypeList::kName, row),
             .logicalType = lowerText(types, TypeList::kLogicalType, row),
             .size = types.getLongValue(TypeList::kSize, row),
             .minimumScale = types.getLongValue(TypeList::kMinimumScale, row),
             .maximumScale = types.getLongValue(TypeList::kMaximumScale, row),
             .parameterCount = TypeList::parameterCount(types.getStringValue(TypeList::kCreateParameters, row))});
    }
    return candidates;
}

/// Scores the types for one column. The first round decides which can hold it at all; the others only add points.
class TypeContest {
public:
    TypeContest(Wanted wanted, std::vector<Candidate> candidates)
        : m_wanted(std::move(wanted)), m_candidates(std::move(candidates)) {}

    /// The earliest of the types with the most points, or null. It lives as long as the contest.
    const Candidate* winner() {
        KES_TRACE(3, "%d Database data types to consider", m_candidates.size());
        runRound([&](const Candidate& type) { return m_wanted.isLongObject ? longObjectFit(type) : fit(type); });
        std::erase_if(m_candidates, [](const Candidate& type) { return type.points == kFails; });
        runRound(
            [](const Candidate& type) { return type.typeName.find("var") <= 1 ? kPointsForVariableLength : kFails; });
        runRound(
            [&](const Candidate& type) { return type.typeName == m_wanted.typeName ? kPointsForSameName : kFails; });

        const auto best = std::max_element(m_candidates.begin(), m_candidates.end(),
                                           [](const Candidate& a, const Candidate& b) { return a.points < b.points; });
        return best == m_candidates.end() ? nullptr : &*best;
    }

private:
    template <typename Judge>
    void runRound(Judge judge) {
        KES_TRACE(3, "Round %d", m_round);
        for (Candidate& type : m_candidates) {
            KES_TRACE(3, "Testing data type %d: %s/%s(%d,%d)", type.row, type.logicalType, type.typeName, type.size,
                      type.maximumScale);
            const int points = judge(type);
            type.points += points;
            KES_TRACE(3,
                      points == kFails ? "Data type %d does not suffice round %d"
                                       : "Data type %d suffices round %d, points: %d",
                      type.row, m_round, points);
        }
        ++m_round;
    }

    /// Each type that is larger than all before it scores one more than the last such type.
    int longObjectFit(const Candidate& type) {
        if (type.logicalType != m_wanted.logicalType || type.parameterCount != 0 || type.size <= kLargestShortType)
            return kFails;
        KES_TRACE(3, "This looks like a LOB. will fit");
        if (type.size <= m_largestLongObject) return kPointsForFit;
        m_largestLongObject = type.size;
        return ++m_longObjectRecords;
    }

    int fit(const Candidate& type) const {
        const bool widensText =
            m_wanted.logicalType == LogicalType::kString && type.logicalType == LogicalType::kUnicode;
        if (type.logicalType != m_wanted.logicalType && !widensText) return kFails;
        if (m_wanted.size > type.size) {
            if (type.logicalType != LogicalType::kInteger) return kFails;
            KES_TRACE(3, "Data type fuzzy fits");
            return kPointsForTooSmallInteger;
        }
        const int64_t decimals = m_wanted.decimals;
        if (decimals < 0 || (decimals > 0 && (decimals < type.minimumScale || decimals > type.maximumScale)))
            return kFails;
        KES_TRACE(3, "Data type fits");
        return kPointsForFit;
    }

    Wanted m_wanted;
    std::vector<Candidate> m_candidates;
    int m_round = 0;
    int64_t m_largestLongObject = 0;
    int m_longObjectRecords = 0;
};

void writeLayoutRow(CKesMemTable& request, CKesMemTable& types, const Candidate* type, size_t row,
                    CKesMemTable& layout) {
    const auto requested = [&](size_t column) { return request.getKesStringValue(column, row); };
    const auto write = [&](size_t column, const KesString& text) {
        layout.setValue(column, row, text.isNull() ? KesString() : text);
    };
    if (type != nullptr) {
        KES_TRACE(3, "Best match found: %s/%s", type->logicalType, type->typeName);
        write(TableLayout::kLogicalType, types.getKesStringValue(TypeList::kLogicalType, type->row));
        write(TableLayout::kTypeName, types.getKesStringValue(TypeList::kName, type->row));
        write(TableLayout::kSize, type->parameterCount > 0 ? requested(ColumnList::kSize) : KesString());
        write(TableLayout::kDecimals, type->parameterCount > 1 ? requested(ColumnList::kDecimals) : KesString());
    } else {
        KES_TRACE(3, "No match found");
        write(TableLayout::kLogicalType, requested(ColumnList::kLogicalType));
        write(TableLayout::kTypeName, "");
        write(TableLayout::kSize, requested(ColumnList::kSize));
        write(TableLayout::kDecimals, requested(ColumnList::kDecimals));
    }
    write(TableLayout::kName, requested(ColumnList::kName));
    write(TableLayout::kNullable, requested(ColumnList::kNullable));
    write(TableLayout::kDefault, requested(ColumnList::kDefault));
    write(TableLayout::kPrimaryKey, requested(ColumnList::kPrimaryKey));
    write(TableLayout::kMatchState, type != nullptr ? TableLayout::kMatched : TableLayout::kUnmatched);
}

}  // namespace

void proposeTableLayout(CKesMemTable& request, CKesMemTable& types, CKesMemTable& layout) {
    const std::vector<Candidate> candidates = readCandidates(types);
    for (size_t row = 0; row < request.getRowCount(); ++row) {
        TypeContest contest(readWanted(request, row), candidates);
        writeLayoutRow(request, types, contest.winner(), row, layout);
    }
}

}  // namespace kes
