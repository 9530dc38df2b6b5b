#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "kesbase/parse/script/ScriptBinding.h"
#include "tessnode/engine/flow/CDataObject.h"

namespace QRNClasses {

/// The native side of the script class DataObject: a block that a script has taken from a port. A script may keep
/// the object, and tables of it, for longer than the block; they then fail instead of reaching it.
class JSDO final : public kes::ScriptObject, public std::enable_shared_from_this<JSDO> {
public:
    static kes::ScriptClass scriptClass();

    JSDO() = default;
    /// `isShared` says that other components read the rows too.
    JSDO(Block block, bool isShared) : m_block(std::move(block)), m_isShared(isShared) {}

    std::string_view className() const override { return "DataObject"; }

    /// Both throw kes::ScriptFailure when there is no block (any more).
    CDataObject& block() const;
    Block release();
    void drop() { m_block.reset(); }

    bool isShared() const { return m_isShared; }
    void markShared() { m_isShared = true; }

private:
    Block m_block;
    bool m_isShared = false;
};

inline constexpr const char* kDataObjectGoneText = "The dataobject is not available.";

}  // namespace QRNClasses
