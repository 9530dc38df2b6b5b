#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "runtime/notation/NotationItem.h"
#include "runtime/notation/live/LiveObjects.h"

namespace pardo::paths {

/// The property numbers of an item class's list, tested in constant time.
class PropertySet {
public:
    constexpr explicit PropertySet(std::span<const int16_t> properties) {
        for (const int16_t property : properties)
            if (property >= 0 && property < kLimit) m_words[word(property)] |= bit(property);
    }
    constexpr bool contains(int16_t property) const {
        return property >= 0 && property < kLimit && (m_words[word(property)] & bit(property)) != 0;
    }

private:
    /// Above every property number that an item class lists.
    static constexpr int kLimit = 1024;
    static constexpr int kWordBits = 64;
    static constexpr size_t word(int16_t property) { return static_cast<size_t>(property / kWordBits); }
    static constexpr uint64_t bit(int16_t property) { return uint64_t{1} << (property % kWordBits); }

    std::array<uint64_t, kLimit / kWordBits> m_words{};
};

/// Answers a property of an open window: its title, where it lies, its frame and the value that the application
/// keeps with it; then, for the other properties of the list, what its class holds. False when neither answers,
/// for the next handler.
bool dispatchWindowAttribute(LiveWindow& window, const PropertySet& properties, Request request, const CallRecord& call,
                             Value& result);

/// Answers a property of a field of an open window: its name, number, kind of object, where it lies, whether it
/// shows and whether it takes input; then, for the other properties of the list, what its definition holds. False
/// when neither answers.
bool dispatchFieldAttribute(LiveField& field, const PropertySet& properties, Request request, const CallRecord& call,
                            Value& result);

/// The request that a definition answers in place of `request`, lending an assignment the value that the call holds;
/// none for a property outside the list, an extra argument or a request that definitions do not take. An assignment
/// whose value is a parameter still to be evaluated comes without an argument.
std::optional<PropertyRequest> definitionRequest(const PropertySet& properties, Request request, const CallRecord& call,
                                                 Value& result);

/// Hands a request for a property of the list to what a definition holds, as `answer` gives it; false when it
/// does not answer.
template <class Answer>
bool dispatchToDefinition(const PropertySet& properties, Request request, const CallRecord& call, Value& result,
                          Answer&& answer) {
    std::optional<PropertyRequest> definition = definitionRequest(properties, request, call, result);
    if (!definition) return false;
    if (definition->argument || definition->access != PropertyRequest::Access::Assign) return answer(*definition);
    // The parameter is evaluated here; a call without a value gives an empty one.
    Value argument;
    call.argument(1, argument);
    definition->argument = &argument;
    return answer(*definition);
}

/// Answers the requests that every numbered member of a group answers alike: its number (25) and whether it and its
/// owner (24) can be asked. False for any other request.
bool answerNumberAndUse(Request request, int32_t number, Value& result);

}  // namespace pardo::paths
