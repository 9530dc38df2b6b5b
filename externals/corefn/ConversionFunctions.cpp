// The other functions of corefn: dates and mainframe numbers, legacy characters, bits, files, expressions, URLs,
// messages and the runtime's null value.
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "Corefn.h"
#include "base/srcpool/ModuleInfo.h"
#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/app/CKesTranslate.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/CKesGUID.h"
#include "kesbase/foundation/util/DateText.h"
#include "kesbase/foundation/util/MainframeText.h"
#include "kesbase/parse/grammar/CKesParser.h"
#include "kesbase/table/CKesMemTable.h"
#include "kesbase/transport/file/CKesFile.h"
#include "platform/File.h"
#include "platform/Process.h"

KES_MODULE_INFO(.description = "Common functions", .fileName = "corefn.so", .group = kes::kGroupExternal);

namespace corefn {
namespace {

constexpr int kRevision = 877;
constexpr int kNoWindowsFolder = -1;
constexpr int kReadTraceLevel = 2;
constexpr int kUrlTraceLevel = 1;
constexpr const char* kNullVariable = "#NULL";
constexpr const char* kLatin1 = "iso8859-1";
constexpr const char* kDefaultWriteFile = "write.log";
constexpr const char* kGrammarFile = "VKTExpression.cgt";
constexpr unsigned kMonthsPerQuarter = 3;
constexpr unsigned kMonths = 12;

/// The Latin-1 code of each legacy character 0x80 to 0xFF.
constexpr std::array<unsigned char, 128> kLegacyCharacters = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8, 0xEA, 0xEB, 0xED,
    0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC, 0x8A, 0xB0, 0xA2, 0xA3, 0xA7, 0x80,
    0xB6, 0xDF, 0xAE, 0xA9, 0x81, 0xB4, 0xA8, 0x82, 0xC6, 0xD8, 0x83, 0xB1, 0x84, 0x85, 0xA5, 0xB5, 0xF0, 0x86, 0x87,
    0x88, 0x89, 0xAA, 0xBA, 0x8B, 0xE6, 0xF8, 0xBF, 0xA1, 0xAC, 0x8C, 0x8D, 0x8E, 0x8F, 0xAB, 0xBB, 0x90, 0xA0, 0xC0,
    0xC3, 0xD5, 0x94, 0x95, 0xAD, 0x96, 0x97, 0x98, 0x91, 0x92, 0xF7, 0xA4, 0xFF, 0x93, 0xA6, 0xAF, 0xB2, 0xB3, 0xB7,
    0xB8, 0xB9, 0xBC, 0xBD, 0xBE, 0xC1, 0xC2, 0xC8, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD2, 0xD3, 0xD4, 0xD9,
    0xDA, 0xDB, 0xDD, 0xDE, 0xFD, 0xFE, 0xD7, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x9A, 0x99,
};
constexpr unsigned char kFirstLegacyCharacter = 0x80;

KesString bytesText(std::string_view bytes) {
    KesString text;
    text.assignBytes(bytes);
    return text;
}

void writeNumber(RuntimeCallback cb, double number) {
    SetFldNVal(external::field::kResult, &number, cb);
}

enum class BitOperation { And, Or, ExclusiveOr };

void bitFunction(RuntimeCallback cb, BitOperation operation) {
    const FunctionParameters parameters{cb};
    parameters.require(2);
    const auto read = [&](unsigned k) {
        const std::string text = parameters.text(k).getValue().toUtf8();
        const double real = std::strtod(text.c_str(), nullptr);
        const auto whole = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
        return std::pair{whole, real == static_cast<double>(whole)};
    };
    const auto [a, aWhole] = read(1);
    const auto [b, bWhole] = read(2);
    int32_t value = a;
    if (aWhole && bWhole) {
        switch (operation) {
            case BitOperation::And: value = a & b; break;
            case BitOperation::Or: value = a | b; break;
            case BitOperation::ExclusiveOr: value = a ^ b; break;
        }
    }
    KesCBLong(external::field::kResult, cb).setValue(value);
}

/// "%" and two lower-case digits for every byte but letters, digits, "-", "." and "~" (and "/" when kept).
/// A secret, such as a password, is traced masked.
KesString urlencode(const KesString& text, bool keepSlash, bool secret = false) {
    KES_TRACE(kUrlTraceLevel, "netplus~urlencode('%s')", secret ? KesString("****") : text);
    std::string bytes;
    if (text.isUnicode()) {
        if (!text.encodeTo(bytes, kes::Encoding::latin1()))
            kes::ext::fail(kes::ext::kRefusedCode, "URLs must be iso8859-1, but conversion from Unicode failed");
    } else {
        bytes = std::string(text.bytes());
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string encoded;
    for (const char character : bytes) {
        const auto byte = static_cast<unsigned char>(character);
        if ((byte < 0x80 && std::isalnum(byte)) || byte == '-' || byte == '.' || byte == '~' ||
            (keepSlash && byte == '/')) {
            encoded += character;
        } else {
            encoded += '%';
            encoded += kDigits[byte >> 4];
            encoded += kDigits[byte & 0xF];
        }
    }
    return bytesText(encoded);
}

/// The grammar that isValidExpression checks with, loaded on first use and kept.
std::unique_ptr<CKesParser> s_expressionParser;

}  // namespace

void dateConvert(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(3);
    constexpr int kBufferSize = 1024;
    std::array<char, kBufferSize> buffer{};
    convertDateText(parameters.text(1).getValue().c_str(), parameters.text(2).getValue().c_str(),
                    parameters.text(3).getValue().c_str(), buffer.data(), kBufferSize);
    parameters.result().setValue(buffer.data());
}

void zonedToPlain(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(1);
    const KesString source = parameters.textValue(1);
    const std::string_view text = source.bytes();
    if (text.empty()) return;
    constexpr size_t kRoomForSign = 3;
    std::string buffer(text);
    buffer.resize(text.size() + kRoomForSign, '\0');
    zonedToText(buffer.data(), buffer.size());
    parameters.result().setValue(buffer.c_str());
}

void packedToText(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    const unsigned count = parameters.count();
    KesCBString result = parameters.result();
    const KesString source = parameters.textValue(1);
    const std::string_view packed = source.bytes();
    if ((count != 1 && count != 2) || packed.empty()) return result.setValue("");
    const int fill = count == 2 ? parameters.longNumber(2).getValue() : kes::kNoFillByte;
    result.setValue(bytesText(::packedToText(packed, fill)));
}

void monthToQuarter(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    const int32_t month = parameters.count() == 1 ? parameters.longNumber(1).getValue() : 0;
    KesCBString result = parameters.result();
    if (month < 1 || month > static_cast<int32_t>(kMonths)) return result.setValue("");
    result.setValue(static_cast<int32_t>((static_cast<unsigned>(month) - 1) / kMonthsPerQuarter + 1));
}

void windowsHomeDir(RuntimeCallback cb) {
    writeNumber(cb, kNoWindowsFolder);
}

void testFileOpen(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    KesCBString result = parameters.result();
    const std::string name = parameters.count() >= 1 ? parameters.text(1).getValue().toUtf8() : std::string();
    if (name.empty()) return result.setValue("1");
    try {
        platform::File file(name, platform::File::Access::ReadWrite);
        result.setValue(file.tryLock(platform::File::Lock::Exclusive, 0, 1) ? "0" : "2");
    } catch (const std::system_error&) {
        result.setValue("2");
    }
}

void bitAnd(RuntimeCallback cb) {
    bitFunction(cb, BitOperation::And);
}

void bitOr(RuntimeCallback cb) {
    bitFunction(cb, BitOperation::Or);
}

void bitXor(RuntimeCallback cb) {
    bitFunction(cb, BitOperation::ExclusiveOr);
}

void commandLine(RuntimeCallback cb) {
    FunctionParameters{cb}.result().setValue(KesString::fromUtf8(platform::commandLine()));
}

void guid(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    const KesString name = parameters.count() >= 1 ? parameters.text(1).getValue() : KesString("");
    EGUIDFormat format = EGUIDFormat::Hexadecimal;
    if (name == "numeric") format = EGUIDFormat::Decimal;
    if (name == "base64") format = EGUIDFormat::Base64;
    if (name == "filename") format = EGUIDFormat::FileName;
    parameters.result().setValue(CKesGUID().getGUID(format, true));
}

void waitMilliseconds(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(1);
    const int16_t milliseconds = parameters.shortNumber(1).getValue();
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void decodeLegacyCharacter(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    const KesString source = parameters.textValue(1);
    const std::string_view text = source.bytes();
    KesCBString result = parameters.result();
    const auto code = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
    // Characters below the legacy range are the same in both sets.
    const char character = code >= kFirstLegacyCharacter
                               ? static_cast<char>(kLegacyCharacters[code - kFirstLegacyCharacter])
                               : static_cast<char>(code);
    result.setValue(bytesText(text.empty() ? std::string_view() : std::string_view(&character, 1)));
}

void read(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(1);
    const unsigned count = parameters.count();
    const KesString url = parameters.text(1).getValue();
    const int32_t bytes = count >= 2 ? parameters.longNumber(2).getValue() : 0;
    const int32_t offset = count >= 3 ? parameters.longNumber(3).getValue() : 0;
    KesString encoding = count >= 4 ? parameters.text(4).getValue() : KesString("");
    const KesString nullReplacement = count >= 5 ? parameters.text(5).getValue() : KesString("");
    if (encoding.isEmpty() && !nullReplacement.isEmpty()) encoding = kLatin1;

    CKesFile file;
    file.setFile(url);
    if (!encoding.isEmpty()) file.setFileEncoding(encoding);
    file.setMode(eFileMode::Read);
    file.open();
    file.seek(static_cast<uint64_t>(std::max(offset, 0)));
    KesString text("");
    file.read(text, static_cast<size_t>(std::max(bytes, 0)));
    file.close();
    if (!nullReplacement.isEmpty()) {
        KesString zero;
        zero.assignUtf16(std::u16string_view(u"\0", 1));
        text.replace(zero, nullReplacement);
    }
    KES_TRACE(kReadTraceLevel, "Read %d bytes from file '%s'.", text.length(), url);
    parameters.result().setValue(text);
}

void write(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(1);
    const unsigned count = parameters.count();
    const auto setting = [&](unsigned k, const KesString& fallback) {
        KesString value = count >= k ? parameters.text(k).getValue() : KesString("");
        return value.isEmpty() ? fallback : value;
    };
    const KesString fileName = setting(2, CKesInstance::getLogPath() + "/" + kDefaultWriteFile);
    const bool append = count >= 3 && parameters.shortNumber(3).getValue() > 0;
    const KesString fileEncoding = setting(4, kLatin1);
    const KesString dataEncoding = setting(5, kLatin1);
    const KesString columnSeparator = setting(6, "\t");
    const KesString rowSeparator = setting(7, "\r");

    KesString data("");
    KesCBList list = parameters.list(1);
    if (list.getNoOfColumns() > 0) {
        const unsigned rows = list.getNoOfRows();
        const unsigned columns = list.getNoOfColumns();
        for (unsigned row = 0; row < rows; ++row) {
            for (unsigned column = 0; column < columns; ++column) {
                if (column > 0) data.append(columnSeparator);
                data.append(list.getStringValue(row, column));
            }
            data.append(rowSeparator);
        }
    } else {
        data = parameters.text(1).getValue();
    }
    KesString text;
    const std::string_view bytes = data.bytes();
    if (!text.uniImport(bytes.data(), bytes.size(), dataEncoding))
        kes::ext::fail(kes::ext::kRefusedCode, "Cannot import data with encoding '%s'", dataEncoding);

    CKesFile file;
    file.setMode(append ? eFileMode::Append : eFileMode::Write);
    file.setFile(fileName);
    file.setFileEncoding(fileEncoding);
    file.open();
    file.write(text);
    file.close();
    parameters.result().setValue(data);
}

void isValidExpression(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(1);
    if (!s_expressionParser) {
        auto parser = std::make_unique<CKesParser>();
        const KesString path = CKesInstance::getGrammarPath() + "/" + kGrammarFile;
        if (!parser->loadGrammar(path))
            kes::ext::fail(kes::ext::kRefusedCode, "Cannot load grammar file '%s'. %s", path,
                           parser->getLastErrorText());
        s_expressionParser = std::move(parser);
    }
    const KesString expression = parameters.text(1).getValue();
    KesString tree;
    if (s_expressionParser->parse(expression, tree)) return parameters.result().setValue("0");
    parameters.result().setValue("1");
    kes::ext::fail(kes::ext::kRefusedCode, "Cannot parse expression '%s'. %s", expression,
                   s_expressionParser->getLastErrorText());
}

void netEncodeUrl(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    const unsigned count = parameters.count();
    if (count < 6) kes::ext::fail(kes::ext::kRefusedCode, "Expected at least 6 parameters");
    CKesMemTable query;
    if (count == 7) parameters.list(7).getTable(&query);
    const KesString user = parameters.text(2).getValue();
    const KesString password = parameters.text(3).getValue();
    const KesString port = parameters.text(5).getValue();
    const KesString path = parameters.text(6).getValue();

    KesString url = KesString(parameters.text(1).getValue()) + "://";
    if (!user.isEmpty()) {
        url.append(urlencode(user, false));
        if (!password.isEmpty()) url.append(KesString(":") + urlencode(password, false, true));
        url.append("@");
    }
    url.append(urlencode(parameters.text(4).getValue(), false));
    if (!port.isEmpty()) url.append(KesString(":") + port);
    if (!path.startsWith("/")) url.append("/");
    url.append(urlencode(path, true));
    const size_t rows = query.getRowCount();
    for (size_t row = 0; row < rows; ++row) {
        url.append(row == 0 ? "?" : "&");
        url.append(urlencode(KesString::fromUtf8(query.getStringValue(0, row)), false));
        url.append("=");
        url.append(urlencode(KesString::fromUtf8(query.getStringValue(1, row)), false));
    }
    parameters.result().setValue(url);
}

void translate(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(1);
    KesString text = getGlobalTranslator().translate(parameters.text(1).getValue());
    // From the highest place down, so that ":1" is not taken for the start of ":10".
    for (unsigned place = parameters.count() - 1; place >= 1; --place)
        text.replace(KesString(":") + KesString(std::to_string(place).c_str()), parameters.text(place + 1).getValue());
    parameters.result().setValue(text);
}

void getNull(RuntimeCallback cb) {
    const KesCBString nullVariable(kNullVariable, cb);
    const int16_t reference = nullVariable.ref();
    SetFldVal(external::field::kResult, static_cast<int16_t>(external::ValueType::Reference), &reference, cb);
}

void fileExists(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(1);
    CKesFile file;
    file.setFile(parameters.text(1).getValue());
    parameters.result().setValue(file.exists() ? "1" : "0");
}

void externalRevision(RuntimeCallback cb) {
    KesCBLong(external::field::kResult, cb).setValue(kRevision);
}

}  // namespace corefn
