#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

/// A piece of byte text, or none. It lasts until the next call of the object that handed it out.
using Piece = std::optional<std::string_view>;

/// Cuts a byte text into pieces of given lengths.
class CSplitter {
public:
    explicit CSplitter(std::string text = {}) : m_text(std::move(text)) {}
    virtual ~CSplitter() = default;

    void reset() { m_position = 0; }
    /// Shorter at the end of the text, and empty behind it.
    virtual Piece getNext(size_t length);
    virtual bool eot() const { return m_position >= m_text.size(); }
    std::string getAt(size_t start, size_t length) const;

protected:
    std::string m_text;
    size_t m_position = 0;
};

/// Reads a file, which stays the caller's, in records of a fixed length. A shorter rest at its end is no record.
class CFileSplitter final : public CSplitter {
public:
    explicit CFileSplitter(std::FILE* file) : m_file(file) {}

    /// What zero bytes are replaced by; without one they stay.
    void setNulSubstitute(char substitute) { m_nulSubstitute = substitute; }
    /// None at the end of the file, and after a failure, which leaves an error text.
    Piece getNext(size_t length) override;
    bool eot() const override { return m_atEnd; }
    const std::string& getLastError() const { return m_error; }

private:
    bool readLine(size_t length);

    std::FILE* m_file;
    char m_nulSubstitute = '\0';
    bool m_atEnd = false;
    std::string m_error;
};
