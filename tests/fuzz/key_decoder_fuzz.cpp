// The terminal's key and mouse decoder on any bytes: every event it makes is one the program
// knows, mouse positions lie on the screen, and it reads every byte without losing its place.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/key_decoder.h"
#include "platform/screen.h"

namespace {

class Bytes : public qf::KeySource {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  Read Next(int, Raw& raw) override {
    if (!back_.empty()) {
      raw = back_.back();
      back_.pop_back();
      return Read::kGot;
    }
    if (at_ == size_) return Read::kNothing;  // a pause: the rest never comes
    raw = {false, data_[at_++]};
    return Read::kGot;
  }
  void Unread(const Raw& raw) override {
    qf::fuzz::Require(back_.size() < 4);  // the decoder puts back at most a byte or two
    back_.push_back(raw);
  }
  void Beep() override {}
  bool Done() const { return at_ == size_ && back_.empty(); }

 private:
  const uint8_t* data_;
  size_t size_, at_ = 0;
  std::vector<Raw> back_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qf;
  Bytes bytes(data, size);
  KeyDecoder decoder(bytes, 300);
  for (size_t reads = 0; !bytes.Done(); ++reads) {
    fuzz::Require(reads <= size + 4);
    KeySource::Raw raw;
    if (bytes.Next(0, raw) != KeySource::Read::kGot) break;
    std::optional<Event> e = decoder.Byte(raw.code);
    if (!e) continue;
    fuzz::Require(e->key != Key::kNone && e->key <= Key::kHangup);
    if (e->IsMouse())
      fuzz::Require(e->row >= 1 && e->row <= kScreenRows && e->col >= 1 && e->col <= kScreenCols);
    if (e->key == Key::kFunction) fuzz::Require(e->ch >= 1 && e->ch <= 10);
    if (e->key == Key::kAlt || e->key == Key::kCtrl) fuzz::Require(e->ch >= 'A' && e->ch <= 'Z');
  }
  return 0;
}
