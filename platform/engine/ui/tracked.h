// A widget field that tells the UI when it changes, so a frame whose UI did not change builds no draw list.
//
// Reads convert to the value (`const T&`); `->` and get() read members. Assigning compares first and counts a
// change only when the value differs, so code that writes the same string or colour each frame costs nothing.
// In-place edits go through edit(), which compares the value before and after:
//
//   text.text = "3:10";                     // a change only when it was something else
//   rect.layout.edit()->position = at;      // one field of a larger value
//   { auto e = rect.layout.edit(); e->position = at; e->size = size; }  // several, judged when `e` ends
#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

// Moves on whenever a tracked widget field (or another input of the draw list that has no other way of saying
// so, such as an image's pixels or a slider's value) changes, in any world of the process. One counter for all:
// a change in a world nobody draws costs a drawn world at most one extra list.
inline std::atomic<uint64_t> uiChangeCounter{1};
inline uint64_t uiChanges() { return uiChangeCounter.load(std::memory_order_relaxed); }
inline void markUiChanged() { uiChangeCounter.fetch_add(1, std::memory_order_relaxed); }

template <class T>
class Tracked;

template <class T>
inline constexpr bool isTracked = false;
template <class T>
inline constexpr bool isTracked<Tracked<T>> = true;

template <class T>
class Tracked {
 public:
  Tracked() = default;
  Tracked(const T& v) : value_(v) {}        // NOLINT(google-explicit-constructor): fields start from plain values
  Tracked(T&& v) : value_(std::move(v)) {}  // NOLINT(google-explicit-constructor)
  template <class U>
  requires(!std::is_same_v<std::remove_cvref_t<U>, T> && !isTracked<std::remove_cvref_t<U>> &&
           std::is_constructible_v<T, U&&>) Tracked(U&& v)
      : value_(std::forward<U>(v)) {}  // NOLINT(google-explicit-constructor)
  // A copied component starts equal: nothing drawn changed yet.
  Tracked(const Tracked&) = default;
  Tracked(Tracked&&) = default;

  Tracked& operator=(const Tracked& o) { return *this = o.value_; }
  Tracked& operator=(Tracked&& o) { return *this = std::move(o.value_); }
  Tracked& operator=(const T& v) {
    if (!(value_ == v)) {
      value_ = v;
      markUiChanged();
    }
    return *this;
  }
  Tracked& operator=(T&& v) {
    if (!(value_ == v)) {
      value_ = std::move(v);
      markUiChanged();
    }
    return *this;
  }
  // Another type the value compares with and takes (a string literal for a string): no temporary is made.
  template <class U>
  requires(!std::is_same_v<std::remove_cvref_t<U>, T> && !isTracked<std::remove_cvref_t<U>> &&
           std::is_assignable_v<T&, U&&> &&
           requires(const T& t, const U& u) {
             { t == u } -> std::convertible_to<bool>;
           }) Tracked&
  operator=(U&& v) {
    if (!(value_ == v)) {
      value_ = std::forward<U>(v);
      markUiChanged();
    }
    return *this;
  }

  operator const T&() const { return value_; }  // NOLINT(google-explicit-constructor): reads stay plain
  const T& get() const { return value_; }
  const T* operator->() const { return &value_; }

  // In-place changes: the value is compared when the editor goes away (at the end of the full expression, or of
  // the scope holding it), and a change is counted only when it differs.
  class Editor {
   public:
    explicit Editor(Tracked& t) : t_(&t), before_(t.value_) {}
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;
    ~Editor() {
      if (!(t_->value_ == before_)) markUiChanged();
    }
    T* operator->() { return &t_->value_; }
    T& operator*() { return t_->value_; }

   private:
    Tracked* t_;
    T before_;
  };
  Editor edit() { return Editor(*this); }

  friend bool operator==(const Tracked& a, const Tracked& b) { return a.value_ == b.value_; }
  template <class U>
  requires(!isTracked<U>) && requires(const T& t, const U& u) {
    { t == u } -> std::convertible_to<bool>;
  }
  friend bool operator==(const Tracked& a, const U& b) { return a.value_ == b; }
  template <class OS>
  requires requires(OS& os, const T& t) { os << t; }
  friend OS& operator<<(OS& os, const Tracked& t) {
    os << t.value_;
    return os;
  }

 private:
  T value_{};
};

}  // namespace engine
