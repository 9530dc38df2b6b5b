#pragma once

#include <cstdint>

namespace pardo {

class MenuRef;

/// The debugger's menus: the panel's resume, break-point, method-stack and window menus, and the pop-up of the
/// editor's margin. Their fixed items come from the resource texts after each title; the rest the debugger adds
/// before a menu opens (`MethodDebugger::prepareMenu`).
namespace debugger_menu {
constexpr int32_t kResume = 1901;
constexpr int32_t kOptions = 108;
constexpr int32_t kBreakPoints = 1902;
constexpr int32_t kMethodStack = 1903;
constexpr int32_t kWindows = 1904;
constexpr int32_t kMargin = 1905;
/// The cascades of the resume menus: run to the selection, go on from it, step out.
constexpr int32_t kRunToHere = 20220;
constexpr int32_t kFromHere = 20240;
constexpr int32_t kStepOut = 20260;

/// Opens the menu with its title and fixed items, its cascades filled.
void open(MenuRef& menu, int32_t number);
}  // namespace debugger_menu

}  // namespace pardo
