// What the book commands show on the screen when a book operation fails.
#pragma once

#include "platform/screen.h"
#include "state/book_file.h"

namespace qf {

struct Context;
class Ui;

// An alert box with the error's message and one "OK" button, in this rectangle.
inline constexpr Rect kBookErrorRect{9, 12, 14, 68};
void ShowBookError(Ui& ui, const BookError& error);
// Closes the book and shows what failed while doing so.
void CloseBook(Ui& ui, Book& book);

// Says why the data drive is missing; false after the alert when it is.
bool CheckDataDrive(Context& ctx);

}  // namespace qf
