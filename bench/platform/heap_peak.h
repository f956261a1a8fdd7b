// Heap in use and its peak, for the memory figures: the program's operator new counts. Included
// by one source file of a benchmark program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> gHeapNow{0}, gHeapPeak{0};
}  // namespace

void* operator new(std::size_t size) {
  auto* p = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
  if (!p) throw std::bad_alloc();
  *p = size;
  const long long now = gHeapNow += static_cast<long long>(size);
  for (long long peak = gHeapPeak; now > peak && !gHeapPeak.compare_exchange_weak(peak, now);) {
  }
  return reinterpret_cast<char*>(p) + sizeof(std::max_align_t);
}
void operator delete(void* ptr) noexcept {
  if (!ptr) return;
  auto* p = reinterpret_cast<std::size_t*>(static_cast<char*>(ptr) - sizeof(std::max_align_t));
  gHeapNow -= static_cast<long long>(*p);
  std::free(p);
}
void operator delete(void* ptr, std::size_t) noexcept {
  operator delete(ptr);
}
