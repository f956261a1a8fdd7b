// The menu tree as one table: every title and item of the menu bar, with what choosing it does.
// The menu bar, the quick keys, the items that need a book and the dispatch are all read from it.
#pragma once

#include <span>

#include "platform/event.h"
#include "platform/menu.h"

namespace qf {

struct Context;

enum class Needs : bool { kNothing, kBook };

struct MenuRow {
  int menu, item;    // item 0: the menu's title
  const char* text;  // "-": a separator
  int access;        // 1-based position of the access letter, 0 for none
  Event quickKey = {};
  void (*run)(Context&) = nullptr;
  Needs needs = Needs::kNothing;  // disabled while the current book is missing
  int help = 0;                   // the Help box it shows instead of running a command
};

std::span<const MenuRow> MenuTable();

// The row of a title or item; nothing for an undefined choice.
const MenuRow* FindMenuRow(MenuChoice choice);

}  // namespace qf
