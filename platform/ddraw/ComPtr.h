// A reference to a DirectDraw object that releases it when it goes.
#pragma once

#include <utility>

template <class T>
class TComPtr {
 public:
  TComPtr() = default;
  TComPtr(std::nullptr_t) {}  // NOLINT: empty reference
  ~TComPtr() { Reset(); }
  TComPtr(const TComPtr& other) : fPtr(other.fPtr) {
    if (fPtr != nullptr) fPtr->AddRef();
  }
  TComPtr(TComPtr&& other) noexcept : fPtr(std::exchange(other.fPtr, nullptr)) {}
  TComPtr& operator=(TComPtr other) noexcept {
    std::swap(fPtr, other.fPtr);
    return *this;
  }

  // Takes over a reference the caller already holds (as a Create call hands out).
  static TComPtr Attach(T* raw) {
    TComPtr p;
    p.fPtr = raw;
    return p;
  }
  // Holds one more reference to an object someone else also holds.
  static TComPtr Share(T* raw) {
    if (raw != nullptr) raw->AddRef();
    return Attach(raw);
  }
  // Releases what is held and gives the slot for a Create call to fill.
  T** Put() {
    Reset();
    return &fPtr;
  }
  void Reset() {
    if (fPtr != nullptr) std::exchange(fPtr, nullptr)->Release();
  }

  T* Get() const { return fPtr; }
  T* operator->() const { return fPtr; }
  operator T*() const { return fPtr; }  // NOLINT: passes where the calls take the interface
  explicit operator bool() const { return fPtr != nullptr; }

 private:
  T* fPtr = nullptr;
};
