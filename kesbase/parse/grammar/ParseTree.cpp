#include "kesbase/parse/grammar/ParseTree.h"

#include <algorithm>
#include <iterator>

// A long list parses into a tree as deep as the list is long, so descendants are freed without recursion.
NonTerminal::~NonTerminal() {
    while (!children.empty()) {
        const std::unique_ptr<Symbol> node = std::move(children.back());
        children.pop_back();
        if (auto* inner = dynamic_cast<NonTerminal*>(node.get())) {
            std::move(inner->children.begin(), inner->children.end(), std::back_inserter(children));
            inner->children.clear();
        }
    }
}
