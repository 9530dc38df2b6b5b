/*
 * Holds the fixed table of parameter controls and looks an entry up by position, its id less the
 * first id.
 */
#include "runtime/devtools/editor/EditorControls.h"

#include <array>

namespace pardo {
namespace {

using R = ParameterRole;

// The ids must run from 5 to 38 without a gap, because the lookup computes the index and doesn't
// search.
constexpr std::array<ParameterControl, 34> kControls{{
    {5, R::Calculation}, {6, R::Value},      {7, R::Value},         {8, R::Option, 1},  {9, R::Option, 2},
    {10, R::Option, 3},  {11, R::Option, 4}, {12, R::Choice},       {13, R::Choice},    {14, R::Choice},
    {15, R::Choice},     {16, R::DataType},  {17, R::NumberChoice}, {18, R::Choice},    {19, R::Choice},
    {20, R::Choice},     {21, R::Choice},    {22, R::Choice},       {23, R::Radio},     {24, R::Radio},
    {25, R::Radio},      {26, R::Radio},     {27, R::Capture},      {28, R::Capture},   {29, R::Option, 1},
    {30, R::Option, 2},  {31, R::Comment},   {32, R::Option, 5},    {33, R::Option, 6}, {34, R::Option, 7},
    {35, R::Option, 8},  {36, R::Choice},    {37, R::Length},       {38, R::Length},
}};

}  // namespace

std::span<const ParameterControl> parameterControls() {
    return kControls;
}

// The id must lie between 5 and 38, as no range is checked: 12 gives index 7, the first Choice
// entry.
const ParameterControl& parameterControl(int32_t id) {
    return kControls[static_cast<size_t>(id - editor_control::kFirstParameter)];
}

}  // namespace pardo
