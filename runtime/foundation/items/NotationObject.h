#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/core/Handle.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemScope.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/foundation/text/CountedString.h"

namespace pardo {

class ItemNumberMap;

/// An item without a notation object: a group code and a number within the group, seen from a scope.
struct PlainItem {
    ItemScope scope;
    int32_t group = item_group::kNone;
    int16_t item = 0;

    /// Whether it has the short form of a reference.
    bool fitsTwoBytes() const { return group >= 0 && group <= INT8_MAX && item >= 0 && item <= UINT8_MAX; }
};

/// The two options of NotationObject::dataReference(), whose meaning the notation layer defines.
struct ResolveFlags {
    bool first = false;
    bool second = false;
};

/// What values and item references need of an item of the object model; the notation layer derives its items from
/// it. An object of this very class is the blank item, which stands for nothing.
class NotationObject : public Tracked {
public:
    virtual ~NotationObject() = default;

    /// A copy of the item together with its parents.
    virtual std::unique_ptr<NotationObject> cloneChain() const { return std::make_unique<NotationObject>(); }
    virtual bool isBlank() const { return true; }
    /// True when neither the item nor any of its parents has a class.
    virtual bool isBlankChain() const { return isBlank(); }
    /// Whether both designate the same thing.
    virtual bool isSame(const NotationObject& other) const { return isBlank() && other.isBlank(); }

    /// The variable or field that the item stands for, if it is one.
    virtual std::optional<PlainItem> dataReference(ResolveFlags /*flags*/, const ItemScope& /*scope*/) const {
        return std::nullopt;
    }
    /// The item that this item's value names, or null. It may raise a runtime error.
    virtual std::unique_ptr<NotationObject> targetItem(const ItemScope& /*scope*/) const { return nullptr; }
    /// The binary form of the item's path; empty when it has none.
    virtual MemHandle objectPath() const { return {}; }
    /// The item's path as methods write it; empty when it has none.
    virtual CountedString pathText() const { return {}; }
    /// The same, with the names that computed segments use read in the scope.
    virtual CountedString pathTextIn(const ItemScope& /*scope*/) const { return pathText(); }
    /// The group of fields that the item stands for when it is a class of fields, as a field list may name one;
    /// its item number is 0.
    virtual std::optional<PlainItem> fieldGroup(const ItemScope& /*scope*/) const { return std::nullopt; }
    /// The chain with the item numbers that the item and its parents hold rewritten, or recorded, as the map's mode
    /// says, seen from the context of the class or method whose references are renumbered. Null when none changed.
    virtual std::unique_ptr<NotationObject> remapNotationChain(const ItemScope& /*context*/,
                                                               ItemNumberMap& /*map*/) const {
        return nullptr;
    }
};

/// Where notation objects come from. Without the notation layer no path can be read.
class Notation {
public:
    struct Path {
        std::unique_ptr<NotationObject> object;  ///< Null when no path could be read.
        size_t length = 0;                       ///< How much of the input it took.
    };
    /// A path that the notation keeps for those who read it again.
    struct KeptPath {
        NotationObject* object = nullptr;  ///< Null when no path could be read.
        size_t length = 0;
        /// The variable or field that the object stands for, if it is one.
        std::optional<PlainItem> plain;
        /// Whether the path and what it resolved to are kept, so that it stands for that item while the change count
        /// and the scope stand; otherwise it is read again on each use.
        bool fixed = false;
    };

    /// What is wrong with a text, and between which offsets.
    struct TextError {
        ErrorCode code = ErrorCode::None;
        size_t start = 0;
        size_t end = 0;
    };

    virtual ~Notation() = default;

    virtual std::unique_ptr<NotationObject> newBlankItem() { return std::make_unique<NotationObject>(); }
    virtual std::unique_ptr<NotationObject> newItemForReference(const PlainItem& /*item*/) { return newBlankItem(); }

    /// The scope in which a stored path is read when nobody gives one: that of the current library.
    virtual ItemScope currentScope() { return {}; }
    /// Reads the binary form of a path from the front of the bytes.
    virtual Path readObjectPath(const ItemScope& /*scope*/, Bytes /*bytes*/) { return {}; }
    /// The same path kept by the notation, to be borrowed: it lives until the change count of item places is
    /// raised or the notation needs the room, at the latest. Only a path that stands for a variable or field is
    /// lent; for any other, nothing is read.
    virtual KeptPath keptObjectPath(const ItemScope& /*scope*/, Bytes /*bytes*/) { return {}; }
    /// Reads a path from the front of a text. `lookupFailed` says that the text is known not to be a plain name.
    virtual Path parseNotationPath(const ItemScope& /*scope*/, std::string_view text, bool /*lookupFailed*/,
                                   int /*extra*/, TextError& error) {
        error = {ErrorCode::UnexpectedText, 0, text.size()};
        return {};
    }
    /// The message of the latest argument-count error of a path, with the counts filled in; empty when there is none.
    virtual std::string argumentCountMessage() { return {}; }
    /// Replaces the object by a longer path that continues it; false when that cannot be done.
    virtual bool extendNotationPath(std::unique_ptr<NotationObject>& /*object*/, const ItemScope& /*scope*/) {
        return false;
    }
};

inline Notation& notation() {
    return Service<Notation>::get();
}

/// While one exists, isResolvingClassPath() is true, which lets a path search look into the groups of classes.
class ClassPathScope {
public:
    ClassPathScope() { ++s_depth; }
    ClassPathScope(const ClassPathScope&) = delete;
    ClassPathScope& operator=(const ClassPathScope&) = delete;
    ~ClassPathScope() { --s_depth; }

    static bool isActive() { return s_depth > 0; }

private:
    static inline int s_depth = 0;
};

inline bool isResolvingClassPath() {
    return ClassPathScope::isActive();
}

}  // namespace pardo
