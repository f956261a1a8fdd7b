// A value, or the reason it could not be had. Functions that can fail for a reason the user must
// read return an Expected; the caller tests it, then takes the value or shows the reason.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace qf {

// Why something failed, in words for the user (one line, or "|"-broken lines for an alert).
struct Failure {
  std::string reason;
};

template <class E>
struct Unexpected {
  E error;
};

// The failure side of an Expected<T, Failure>: `return Fail("no book at " + path);`.
inline Unexpected<Failure> Fail(std::string reason) {
  return {Failure{std::move(reason)}};
}

template <class E>
Unexpected<std::decay_t<E>> Unexpect(E&& error) {
  return {std::forward<E>(error)};
}

template <class T, class E = Failure>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  template <class G>
  Expected(Unexpected<G> u) : v_(std::in_place_index<1>, std::move(u.error)) {}  // NOLINT

  bool has_value() const { return v_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& operator*() { return std::get<0>(v_); }
  const T& operator*() const { return std::get<0>(v_); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  const E& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, E> v_;
};

// Done, or the reason it was not.
template <class E>
class [[nodiscard]] Expected<void, E> {
 public:
  Expected() = default;
  template <class G>
  Expected(Unexpected<G> u) : error_(std::move(u.error)), failed_(true) {}  // NOLINT

  bool has_value() const { return !failed_; }
  explicit operator bool() const { return has_value(); }
  const E& error() const { return error_; }

 private:
  E error_{};
  bool failed_ = false;
};

}  // namespace qf
