#include "platform/key_decoder.h"

#include <algorithm>
#include <string>

#include "platform/cp437.h"
#include "platform/screen.h"

namespace qf {
namespace {

// Key sequences after Esc, as xterm, tmux, screen, the Linux console and rxvt send them.
constexpr Event K(Key key) {
  return Event{key, 0, 0, 0};
}
constexpr Event Fn(int n) {
  return Event{Key::kFunction, static_cast<uint8_t>(n), 0, 0};
}
// clang-format off
constexpr KeySequence kSequences[] = {
    {"[A", K(Key::kUp)},       {"[B", K(Key::kDown)},       {"[C", K(Key::kRight)},
    {"[D", K(Key::kLeft)},     {"OA", K(Key::kUp)},         {"OB", K(Key::kDown)},
    {"OC", K(Key::kRight)},    {"OD", K(Key::kLeft)},       {"OM", K(Key::kEnter)},
    {"[H", K(Key::kHome)},     {"OH", K(Key::kHome)},       {"[1~", K(Key::kHome)},
    {"[7~", K(Key::kHome)},    {"[F", K(Key::kEnd)},        {"OF", K(Key::kEnd)},
    {"[4~", K(Key::kEnd)},     {"[8~", K(Key::kEnd)},       {"[2~", K(Key::kInsert)},
    {"[3~", K(Key::kDelete)},  {"[5~", K(Key::kPageUp)},    {"[6~", K(Key::kPageDown)},
    {"[Z", K(Key::kBackTab)},
    {"OP", Fn(1)},   {"OQ", Fn(2)},   {"OR", Fn(3)},   {"OS", Fn(4)},
    {"[11~", Fn(1)}, {"[12~", Fn(2)}, {"[13~", Fn(3)}, {"[14~", Fn(4)},  {"[15~", Fn(5)},
    {"[[A", Fn(1)},  {"[[B", Fn(2)},  {"[[C", Fn(3)},  {"[[D", Fn(4)},   {"[[E", Fn(5)},
    {"[17~", Fn(6)}, {"[18~", Fn(7)}, {"[19~", Fn(8)}, {"[20~", Fn(9)},  {"[21~", Fn(10)},
};
// clang-format on

bool IsLetter(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}
Event FunctionOfDigit(int c) {
  return Event::F(c == '0' ? 10 : c - '0');
}

// Alt with a letter is that menu's key, Alt with a digit a function key, as after Esc.
std::optional<Event> AltOf(int c) {
  if (IsLetter(c)) return Event::Alt(static_cast<char>(c));
  if (IsDigit(c)) return FunctionOfDigit(c);
  return std::nullopt;
}

std::optional<Event> KnownSequence(std::string_view seq) {
  for (const KeySequence& k : kSequences)
    if (k.bytes == seq) return k.event;
  return std::nullopt;
}

}  // namespace

std::span<const KeySequence> KeySequences() {
  return kSequences;
}

KeyDecoder::KeyDecoder(KeySource& source, int escDigitDelayMs)
    : source_(source), escDigitDelayMs_(escDigitDelayMs) {}

// The next byte of a sequence already begun: it comes with the rest, or not at all.
std::optional<int> KeyDecoder::NextByte() {
  KeySource::Raw raw;
  if (source_.Next(kAltDelayMs, raw) != KeySource::Read::kGot) return std::nullopt;
  if (raw.isKey) {
    source_.Unread(raw);
    return std::nullopt;
  }
  return raw.code;
}

std::optional<Event> KeyDecoder::Byte(int ch) {
  switch (ch) {
    case 27:
      return AfterEscape();
    case 9:
      return Event::Of(Key::kTab);
    case 10:
    case 13:
      return Event::Of(Key::kEnter);
    case 8:
    case 127:
      return Event::Of(Key::kBackspace);
    default:
      break;
  }
  if (ch >= 1 && ch <= 26) return Event::Ctrl(static_cast<char>('A' + ch - 1));
  if (ch < 32) return std::nullopt;
  if (ch < 128) return Event::Char(static_cast<uint8_t>(ch));
  return Utf8(ch);
}

// Esc and what follows it: a key sequence the terminfo entry does not know, a letter at once
// (Alt+letter, as terminals send it), a digit soon after (a function key), or Esc alone.
std::optional<Event> KeyDecoder::AfterEscape() {
  KeySource::Raw next;
  KeySource::Read r = source_.Next(kAltDelayMs, next);
  if (r == KeySource::Read::kGot && !next.isKey) {
    if (next.code == '[') return ControlSequence();
    if (next.code == 'O') {
      if (std::optional<int> final = NextByte())
        return KnownSequence(std::string{'O', static_cast<char>(*final)});
      return Event::Alt('O');
    }
  }
  if (r == KeySource::Read::kNothing) {
    r = source_.Next(std::max(0, escDigitDelayMs_ - kAltDelayMs), next);
    if (r == KeySource::Read::kGot && (next.isKey || !IsDigit(next.code))) {
      source_.Unread(next);
      r = KeySource::Read::kNothing;
    }
  }
  if (r != KeySource::Read::kGot) return Event::Of(Key::kEscape);
  if (!next.isKey)
    if (std::optional<Event> alt = AltOf(next.code)) return alt;
  source_.Unread(next);
  return Event::Of(Key::kEscape);
}

// After Esc [: parameters, intermediates and a final byte; or a mouse report. One that means
// nothing here is dropped whole rather than typed.
std::optional<Event> KeyDecoder::ControlSequence() {
  std::string seq = "[";
  for (;;) {
    std::optional<int> c = NextByte();
    if (!c) return std::nullopt;
    seq += static_cast<char>(*c);
    if (seq == "[M") return X10Mouse();
    if (seq == "[[") continue;  // the console's F1..F5: Esc [ [ letter
    bool final = *c >= 0x40 && *c <= 0x7E;
    if (final || seq.size() > 32) break;
  }
  if (seq.starts_with("[<")) return SgrMouse(seq);
  return KnownSequence(seq);
}

// Mouse reports of the left button, from curses or decoded here. A drag or a release counts
// only after a press on the screen.
std::optional<Event> KeyDecoder::MouseAt(Pointer what, int row, int col) {
  bool inside = row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols;
  row = std::clamp(row, 1, kScreenRows);
  col = std::clamp(col, 1, kScreenCols);
  switch (what) {
    case Pointer::kPress:
      if (!inside) return std::nullopt;
      buttonDown_ = true;
      return Event::Mouse(Key::kMouseDown, row, col);
    case Pointer::kDrag:
      if (!buttonDown_) return std::nullopt;
      return Event::Mouse(Key::kMouseDrag, row, col);
    case Pointer::kRelease:
      if (!buttonDown_) return std::nullopt;
      buttonDown_ = false;
      return Event::Mouse(Key::kMouseUp, row, col);
    case Pointer::kOther:
      break;
  }
  return std::nullopt;
}

// The button code of an xterm mouse report: 0 the left button, +32 a move, 3 a release in the
// old encoding; 4, 8 and 16 are Shift, Alt and Ctrl.
KeyDecoder::Pointer KeyDecoder::PointerOf(int code, bool released) {
  code &= ~(4 | 8 | 16);
  if (released) return (code & 3) == 0 ? Pointer::kRelease : Pointer::kOther;
  if (code == 3) return Pointer::kRelease;
  if (code == 32) return Pointer::kDrag;
  if (code == 0) return Pointer::kPress;
  return Pointer::kOther;
}

// Esc [ M and three bytes: the button, the column and the row, each plus 32.
std::optional<Event> KeyDecoder::X10Mouse() {
  int b[3];
  for (int& v : b) {
    std::optional<int> c = NextByte();
    if (!c) return std::nullopt;
    v = *c - 32;
  }
  return MouseAt(PointerOf(b[0], false), b[2], b[1]);
}

// Esc [ < button ; column ; row, then M for a press or move, m for a release.
std::optional<Event> KeyDecoder::SgrMouse(std::string_view seq) {
  int v[3] = {-1, -1, -1};
  size_t i = 0;
  for (size_t at = 2; at < seq.size() - 1 && i < 3; ++at) {
    char c = seq[at];
    if (c == ';') {
      ++i;
    } else if (IsDigit(c)) {
      v[i] = std::max(v[i], 0) * 10 + (c - '0');
      if (v[i] > 9999) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  char final = seq.back();
  if (i != 2 || v[0] < 0 || v[1] < 0 || v[2] < 0 || (final != 'M' && final != 'm'))
    return std::nullopt;
  return MouseAt(PointerOf(v[0], final == 'm'), v[2], v[1]);
}

// A character in UTF-8 from its first byte, or a byte with the eighth bit set that begins
// none: Alt+key from a terminal that sends Alt as that bit.
std::optional<Event> KeyDecoder::Utf8(int lead) {
  int more = lead >= 0xC2 && lead <= 0xDF   ? 1
             : lead >= 0xE0 && lead <= 0xEF ? 2
             : lead >= 0xF0 && lead <= 0xF4 ? 3
                                            : 0;
  if (more == 0) return AltOf(lead & 0x7F);
  char32_t u = static_cast<char32_t>(lead & (0x3F >> more));
  for (int i = 0; i < more; ++i) {
    std::optional<int> c = NextByte();
    if (!c || (*c & 0xC0) != 0x80) {
      if (c) source_.Unread({false, *c});
      return i == 0 ? AltOf(lead & 0x7F) : std::nullopt;
    }
    u = u << 6 | static_cast<char32_t>(*c & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  bool valid = u >= kLeast[more] && u <= 0x10FFFF && (u < 0xD800 || u > 0xDFFF);
  if (valid)
    if (std::optional<uint8_t> code = UnicodeToCp437(u)) return Event::Char(*code);
  source_.Beep();  // a character the screen cannot hold
  return std::nullopt;
}

}  // namespace qf
