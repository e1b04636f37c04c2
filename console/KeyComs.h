// The key binding component: one command line per Windows virtual-key code.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/ConsoleLink.h"
#include "platform/vcl/Classes.h"

class TKeyComs : public TComponent, public TKeyBindings {
 public:
  static constexpr int kSlotSize = 15;  // 14 characters and the terminating zero

  explicit TKeyComs(TComponent* AOwner) : TComponent(AOwner) {}

  // Binds `command` to the key, or with an empty command reports the binding.
  std::string Bind(int key, std::string_view command);
  std::string Bind(std::string_view name, std::string_view command);

  // The slot's text as stored: empty or a single space when unbound. 0..255.
  std::string GetCommand(int key) const;
  std::string GetKeyName(int key) const override;
  int GetKeyNumber(std::string_view name) const override;
  std::vector<int> KeysBoundTo(std::string_view command) const override;
  // Writes a single space into slots 1..255.
  void UnBindAll();

 private:
  using TSlot = std::array<char, kSlotSize>;
  std::array<TSlot, 256> Commands{};
};
