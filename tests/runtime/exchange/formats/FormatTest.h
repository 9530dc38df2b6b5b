#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../output/destinations/RecordingHost.h"
#include "runtime/exchange/ExchangeFormat.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace test {

using pardo::DataType;
using pardo::DestinationCode;
using pardo::ExchangeFormat;
using pardo::ExchangeResult;
using pardo::ExchangeSpec;
using pardo::Value;

using Row = std::vector<Value>;

/// The file class whose fields the tests export and import.
constexpr int32_t kOrders = 5;

inline Value null() {
    Value value;
    value.setNull(DataType::Character, 0);
    return value;
}

/// How a value read shows in the expectations: its text, or <null> and <empty>.
inline std::string shown(Value& value) {
    if (value.isNull()) return "<null>";
    if (value.isEmpty()) return "<empty>";
    return std::string(value.textPointer());
}

/// Writes rows through a format to the output file and reads files through it from the import file.
class FormatTest : public DataFileTest {
protected:
    virtual std::unique_ptr<ExchangeFormat> make(int number) = 0;

    /// What the export or import says of its columns: only their count unless a test sets them.
    ExchangeSpec spec;

    std::string exportRows(int number, std::vector<Row> rows, DestinationCode code = DestinationCode::File);
    /// The rows read from the text into values of `types`, each shown with its values joined by "|".
    std::vector<std::string> importRows(int number, std::string_view text, const std::vector<DataType>& types);
    std::string fileText() const;
    void writeFileText(std::string_view text) const { std::ofstream(file, std::ios::binary) << text; }

    RecordingHost host;
    pardo::OutputDestinations destinations{host};
    pardo::ExchangeSettings settings;
    std::filesystem::path file = folder / "rows.txt";
};

}  // namespace test
