// The bytes a terminal sends, decoded into events: UTF-8 into code page 437, the Esc sequences of
// xterm, tmux, screen, the Linux console and rxvt, Alt as an Esc before the key or as its eighth
// bit, and both encodings of mouse reports. The bytes come from a KeySource, so that the decoder
// works the same on a terminal and on bytes in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/event.h"

namespace qf {

class KeySource {
 public:
  enum class Read : uint8_t { kGot, kNothing, kEnd };
  struct Raw {
    bool isKey = false;  // a key code the source decoded itself rather than a byte
    int code = 0;
  };
  virtual ~KeySource() = default;
  // The next byte or key code, waiting up to waitMs milliseconds.
  virtual Read Next(int waitMs, Raw& raw) = 0;
  // Puts one back to be read next.
  virtual void Unread(const Raw& raw) = 0;
  virtual void Beep() = 0;
};

struct KeySequence {
  std::string_view bytes;  // after Esc
  Event event;
};
// Every sequence the decoder knows after Esc.
std::span<const KeySequence> KeySequences();

class KeyDecoder {
 public:
  // A letter must follow Esc within kAltDelayMs to count as Alt+letter; a digit within
  // escDigitDelayMs counts as a function key.
  static constexpr int kAltDelayMs = 50;
  KeyDecoder(KeySource& source, int escDigitDelayMs);

  // The event that begins with a byte just read from the source, reading the rest of it; nothing
  // when the bytes mean nothing here (they are dropped whole).
  std::optional<Event> Byte(int byte);

  // Mouse reports of the left button. A drag or a release counts only after a press inside the
  // screen; positions are clamped to it.
  enum class Pointer : uint8_t { kPress, kDrag, kRelease, kOther };
  std::optional<Event> MouseAt(Pointer what, int row, int col);
  // Forgets a press (the terminal was handed over meanwhile).
  void ReleaseButton() { buttonDown_ = false; }

 private:
  std::optional<int> NextByte();
  std::optional<Event> AfterEscape();
  std::optional<Event> ControlSequence();
  std::optional<Event> X10Mouse();
  std::optional<Event> SgrMouse(std::string_view seq);
  std::optional<Event> Utf8(int lead);
  static Pointer PointerOf(int code, bool released);

  KeySource& source_;
  int escDigitDelayMs_;
  bool buttonDown_ = false;
};

}  // namespace qf
