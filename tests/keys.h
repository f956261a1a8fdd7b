// The keys the tests press, each under one name.
#pragma once

#include "platform/event.h"

namespace qf {

inline const Event kEnter = Event::Of(Key::kEnter);
inline const Event kEscape = Event::Of(Key::kEscape);
inline const Event kTab = Event::Of(Key::kTab);
inline const Event kBackTab = Event::Of(Key::kBackTab);
inline const Event kUp = Event::Of(Key::kUp);
inline const Event kDown = Event::Of(Key::kDown);
inline const Event kLeft = Event::Of(Key::kLeft);
inline const Event kRight = Event::Of(Key::kRight);
inline const Event kHome = Event::Of(Key::kHome);
inline const Event kEnd = Event::Of(Key::kEnd);
inline const Event kPageUp = Event::Of(Key::kPageUp);
inline const Event kPageDown = Event::Of(Key::kPageDown);
inline const Event kBackspace = Event::Of(Key::kBackspace);
inline const Event kDelete = Event::Of(Key::kDelete);
inline const Event kInsert = Event::Of(Key::kInsert);
inline const Event kResize = Event::Of(Key::kResize);
inline const Event kHangup = Event::Of(Key::kHangup);

}  // namespace qf
