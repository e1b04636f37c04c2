// Installing a device seam (or the loop's clock) for one scope: the guard
// calls the seam's setter and puts back what the setter returned.
#pragma once

#include <type_traits>

namespace kernel {

template <typename TSetter>
struct TSetterValue;
template <typename T>
struct TSetterValue<T (*)(T)> {
  using Type = T;
};

// Set is a setter that installs a value and returns the one it replaced.
template <auto Set>
class TScopedInstall {
 public:
  using TValue = typename TSetterValue<decltype(Set)>::Type;

  explicit TScopedInstall(TValue value) : fPrevious(Set(value)) {}
  // A seam object is installed by reference; it must outlive the guard.
  explicit TScopedInstall(std::remove_pointer_t<TValue>& seam) requires std::is_class_v<std::remove_pointer_t<TValue>>
      : TScopedInstall(&seam) {}
  ~TScopedInstall() { Set(fPrevious); }
  TScopedInstall(const TScopedInstall&) = delete;
  TScopedInstall& operator=(const TScopedInstall&) = delete;

 private:
  TValue fPrevious;
};

// A fake installed as its seam for the life of the object.
template <typename TFake, auto Set>
class TInstalled : public TFake {
 public:
  TInstalled() : fGuard(static_cast<TFake&>(*this)) {}

 private:
  TScopedInstall<Set> fGuard;
};

}  // namespace kernel
