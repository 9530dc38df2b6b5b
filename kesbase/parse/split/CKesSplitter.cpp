/*
 * Feeds the subclasses with text and takes theirs back. On the way in, read() fetches a block,
 * decodes it and appends it to m_text, where the subclass looks for field ends and calls again
 * when it needs more. On the way out, write() appends to a string, or encodes into m_bytesToWrite,
 * which sendBytes() passes to the file at once or, while writes are held, in large pieces. Opening
 * a source closes the previous one, and close() is what completes the output. A failure while
 * decoding is remembered in m_failure and stops further reading, whereas a failure while encoding
 * throws.
 */
#include "kesbase/parse/split/CKesSplitter.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/transport/file/CKesFile.h"
#include "platform/Path.h"
#include "platform/ScopeExit.h"

namespace {

/// Held writes go to the file when there are this many bytes, so that a large table needs no copy in memory.
constexpr size_t kMaxHeldBytes = 256 * 1024;

[[noreturn]] void failEncoding(const KesString& encoding) {
    KES_THROW("Data could not be converted to target encoding '%s'", encoding);
}

}  // namespace

CKesSplitter::CKesSplitter() {
    m_options.assignStringVar("encoding", "iso8859-1", &m_encoding);
    m_options.assignIntVar("blocksize", "4096", &m_blockSize);
}

CKesSplitter::~CKesSplitter() {
    // An exception that left the destructor would end the program.
    try {
        close();
    } catch (const kes::Exception&) {
        // It was logged when it was made.
    }
}

bool CKesSplitter::setOption(const KesString& name, const KesString& value) {
    m_options.setValue(name, value);
    // Called after the value is stored, so that subclasses derive from the new one. A converter
    // that already exists keeps its encoding until it is made anew.
    optionsChanged();
    return true;
}

size_t CKesSplitter::blockSize() const {
    // At least 1, because a file read of 0 bytes would be taken for the end of the data.
    return static_cast<size_t>(std::max(m_blockSize, 1));
}

// The source

CKesFile* CKesSplitter::file() const {
    const auto* source = std::get_if<CKesFile*>(&m_source);
    return source != nullptr ? *source : nullptr;
}

// The decoder goes too, since it may hold half a character from the old position. m_fieldsWritten
// is left alone; only start() resets it.
void CKesSplitter::restart() {
    m_text.clear();
    m_droppedUnits = 0;
    m_fieldIndex = 0;
    m_decoder.reset();
    m_failure.clear();
    cont();
}

bool CKesSplitter::start(Source source) {
    // Must come first: it still needs the old source to send the bytes that are waiting for it.
    close();
    restart();
    m_fieldsWritten = 0;
    m_source = std::move(source);
    return true;
}

bool CKesSplitter::open(KesString& text) {
    return start(&text);
}

bool CKesSplitter::open(const CKesBuffer& buffer) {
    return start(BufferSource{&buffer});
}

bool CKesSplitter::open(CKesFile& file) {
    // Leaves no source while the file is being opened. If that throws, a later close() has nothing
    // to close.
    start({});
    file.open();
    m_source = &file;
    return true;
}

bool CKesSplitter::openFile(const KesString& name) {
    start({});
    try {
        m_source = PlainFileSource{platform::File(platform::toPath(name.toUtf8()), platform::File::Access::Read)};
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool CKesSplitter::close() {
    // Runs even when sending or closing throws, so a second close() does not try the same output
    // again.
    const platform::ScopeExit forget([this] {
        m_source = {};
        m_encoder.reset();
        m_bytesToWrite.clear();
    });
    if (CKesFile* target = file()) {
        // The encoder may still add bytes at its end, so it is finished before the flush. An
        // incomplete ending is reported only once the file is closed.
        const bool complete = !m_encoder || m_encoder->finish(m_bytesToWrite);
        flush();
        target->close();
        if (!complete) failEncoding(m_encoding);
    }
    return true;
}

bool CKesSplitter::cont() {
    m_endOfData = false;
    m_endOfFields = false;
    m_scanPosition = 0;
    return true;
}

bool CKesSplitter::canRewind() const {
    return !std::holds_alternative<std::monostate>(m_source) && file() == nullptr;
}

bool CKesSplitter::rewind() {
    if (auto* plain = std::get_if<PlainFileSource>(&m_source)) {
        try {
            plain->file.seek(0);
        } catch (const std::system_error&) {
            return false;
        }
        // A CR held from the old position would otherwise appear in front of the first character.
        plain->heldReturn = false;
    } else if (CKesFile* source = file()) {
        source->seek(0);
    } else {
        return false;
    }
    // Reached only after a successful seek; when a local file cannot seek, the text and position
    // stay as they were.
    restart();
    return true;
}

// Reading

bool CKesSplitter::getNext(KesString& field) {
    std::u16string_view text;
    if (!getNext(text)) return false;
    field.assignUtf16(text);
    return true;
}

// True does not promise new text: a block may end inside a character and add nothing, so callers
// test again and loop.
bool CKesSplitter::read() {
    KES_TRACE(1, "CKesSplitter::read()");
    if (m_endOfData || hasFailed()) return false;
    if (std::holds_alternative<std::monostate>(m_source)) {
        KES_TRACE(3, "No source set. Reading nothing");
        return false;
    }

    const size_t start = m_text.size();
    if (KesString* const* text = std::get_if<KesString*>(&m_source)) {
        KES_TRACE(3, "Reading from string...");
        // A string needs no decoding and is taken whole, so its end is known at once.
        m_text += (*text)->toUtf16();
        m_endOfData = true;
    } else {
        decode(readBytes());
        if (auto* plain = std::get_if<PlainFileSource>(&m_source)) joinLineEnds(*plain, start);
    }

    // The last block sets m_endOfData and still returns true if it brought text; the call after it
    // returns false.
    if (m_text.size() == start && m_endOfData) {
        KES_TRACE(3, "End of data and nothing read");
        return false;
    }
    KES_TRACE(3, "Read %d characters", m_text.size() - start);
    return true;
}

/// The next block of a buffer or a file. Notes when it is the last.
std::string_view CKesSplitter::readBytes() {
    if (auto* source = std::get_if<BufferSource>(&m_source)) {
        KES_TRACE(3, "Reading from Buffer");
        const std::string_view all = source->buffer->view();
        // 10000 bytes with a block size of 4096 come as 4096, 4096 and 1808. The minimum keeps
        // substr() from throwing if the buffer has become shorter than the position.
        const std::string_view block = all.substr(std::min(source->position, all.size()), blockSize());
        source->position += block.size();
        m_endOfData = source->position >= all.size();
        return block;
    }

    KES_TRACE(3, "Reading from file...");
    m_bytesRead.resize(blockSize());
    // A file that has failed once may look as if it had ended, and the field that it broke off would pass for whole.
    platform::ScopeExit rememberFailure([this] { m_failure = "The file could not be read to its end"; });
    const size_t count = readFromFile(m_bytesRead);
    rememberFailure.dismiss();
    // A short read is not the end of a file; only a read that brings nothing is.
    m_endOfData = count == 0;
    return {m_bytesRead.data(), count};
}

size_t CKesSplitter::readFromFile(std::span<char> target) {
    if (CKesFile* source = file()) return source->eof() ? 0 : source->readInto(target);
    try {
        platform::File& plain = std::get<PlainFileSource>(m_source).file;
        return plain.read({reinterpret_cast<uint8_t*>(target.data()), target.size()});
    } catch (const std::system_error& error) {
        KES_THROW("Could not read the file: %s", KesString::fromUtf8(error.what()));
    }
}

/// After a failure m_text ends with the last character that could be decoded.
void CKesSplitter::decode(std::string_view bytes) {
    // Made at the first block and kept, so that a character split between two blocks is put
    // together, and an encoding set after opening still counts.
    if (!m_decoder) {
        const auto encoding = kes::Encoding::find(m_encoding.toUtf8());
        if (!encoding) {
            m_failure = kes::format("The encoding '{}' is not known", m_encoding);
            return;
        }
        m_decoder.emplace(*encoding);
    }
    // Only after the last block does an unfinished character count as an error.
    if (!m_decoder->decode(bytes, m_text) || (m_endOfData && !m_decoder->finish(m_text))) {
        KES_LOG_WARN("------------------------- ERROR! ---------------------");
        m_failure = kes::format("The data is not valid in the encoding '{}'", m_encoding);
    }
}

/// Turns CR LF into LF in the text from `start` on.
void CKesSplitter::joinLineEnds(PlainFileSource& source, size_t start) {
    const std::u16string block = m_text.substr(start);
    m_text.resize(start);
    for (const char16_t unit : block) {
        // A held CR is written once the next unit turns out not to be LF. The blocks "a\r" and
        // "\nb" thus give "a" and "\nb".
        if (source.heldReturn && unit != u'\n') m_text += u'\r';
        source.heldReturn = unit == u'\r';
        if (!source.heldReturn) m_text += unit;
    }
    // No LF can follow any more, so a CR at the very end is text.
    if (m_endOfData && std::exchange(source.heldReturn, false)) m_text += u'\r';
}

// Writing

bool CKesSplitter::writeNext(const KesString& field) {
    // Must outlive the call below, as the view may point into it.
    std::u16string decoded;
    return writeNext(field.utf16(decoded));
}

bool CKesSplitter::write(std::u16string_view text) {
    // Stops read() from taking what was written to a string back in as input.
    m_endOfData = true;
    if (file() != nullptr) {
        encode(text);
        if (!m_holdingWrites || m_bytesToWrite.size() >= kMaxHeldBytes) sendBytes();
        return true;
    }
    KesString* const* target = std::get_if<KesString*>(&m_source);
    if (target != nullptr) (*target)->appendUtf16(text);
    return target != nullptr;
}

bool CKesSplitter::writeEncoded(std::string_view bytes) {
    if (file() == nullptr) return false;
    m_endOfData = true;
    // Shares the buffer with encode(), so encoded bytes and text reach the file in the order of
    // the calls.
    m_bytesToWrite += bytes;
    if (!m_holdingWrites || m_bytesToWrite.size() >= kMaxHeldBytes) sendBytes();
    return true;
}

kes::StreamEncoder& CKesSplitter::encoder() {
    if (!m_encoder) {
        const auto encoding = kes::Encoding::find(m_encoding.toUtf8());
        if (!encoding) failEncoding(m_encoding);
        m_encoder.emplace(file()->continuedEncoding(*encoding));
    }
    return *m_encoder;
}

void CKesSplitter::encode(std::u16string_view text) {
    // A failed encode is cut back to here, which keeps earlier held fields and leaves no part of
    // this one.
    const size_t start = m_bytesToWrite.size();
    if (!encoder().encode(text, m_bytesToWrite)) {
        m_bytesToWrite.resize(start);
        failEncoding(m_encoding);
    }
}

void CKesSplitter::sendBytes() {
    // Clears the buffer even if the file throws, or the flush in close() would send the same bytes
    // again.
    const platform::ScopeExit neverSendTwice([this] { m_bytesToWrite.clear(); });
    if (!m_bytesToWrite.empty()) file()->writeBytes(m_bytesToWrite);
}

void CKesSplitter::flush() {
    m_holdingWrites = false;
    if (file() != nullptr) sendBytes();
}
