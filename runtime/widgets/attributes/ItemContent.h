#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pardo {

class ItemList;

/// The item's place in its class: foreground items of window classes are numbered 1 to the count, and taking
/// another number exchanges the item with the one that has it. The method rows and the numbers that grid columns
/// name follow. False, changing nothing, for other items and numbers out of range.
bool moveItemToNumber(ItemList& items, int number);

/// The item's text or data parameter as text; a calculation stored as tokens gives its text.
std::string itemParameterText(ItemList& items);
/// Stores the text as the item's data parameter. A combo item keeps a text and a calculation apart at the first "/"
/// (without one, all of it is the calculation); a grid keeps its layout behind the text; a text of kind 3 counts
/// its lines ("//" breaks one), unless a window shows the class, which then shows it afresh.
void setItemParameterText(ItemList& items, std::string_view text);

/// How many lines a text shows: one more than its "//" breaks.
int textLineCount(std::string_view text);

}  // namespace pardo
