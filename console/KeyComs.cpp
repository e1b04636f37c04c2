/*
 * Stores one command line of up to 14 characters for each key code 1..255 in fixed slots, and
 * translates between key codes and names. Bind by name goes through GetKeyNumber and then meets
 * the same range and length checks as Bind by code. A slot holding nothing or a single space
 * counts as unbound, which is the state UnBindAll leaves.
 */
#include "console/KeyComs.h"

#include <cstring>

#include "platform/vcl/SysUtils.h"

namespace {

struct TKeyName {
  int Code;
  const char* Name;
};

// GetKeyName and GetKeyNumber search this table linearly in both directions; any code not listed
// falls back to its single character.
constexpr TKeyName kKeyNames[] = {
    {8, "Backspace"},
    {13, "Enter"},
    {16, "Shift"},
    {17, "Control"},
    {18, "Alt"},
    {19, "Pause"},
    {27, "Escape"},
    {32, "Space"},
    {33, "PageUp"},
    {34, "PageDown"},
    {35, "End"},
    {36, "Home"},
    {37, "Left"},
    {38, "Up"},
    {39, "Right"},
    {40, "Down"},
    {45, "Insert"},
    {46, "Delete"},
    {112, "F1"},
    {113, "F2"},
    {114, "F3"},
    {115, "F4"},
    {116, "F5"},
    {117, "F6"},
    {118, "F7"},
    {119, "F8"},
    {120, "F9"},
    {121, "F10"},
    {122, "F11"},
    {123, "F12"},
    // Swipes over a touch screen, 0x97..0x9A.
    {0x97, "SwipeUp"},
    {0x98, "SwipeDown"},
    {0x99, "SwipeLeft"},
    {0x9A, "SwipeRight"},
    // A game controller's keys, 0xC3..0xDA.
    {0xC3, "PadA"},
    {0xC4, "PadB"},
    {0xC5, "PadX"},
    {0xC6, "PadY"},
    {0xC7, "PadRB"},
    {0xC8, "PadLB"},
    {0xC9, "PadLT"},
    {0xCA, "PadRT"},
    {0xCB, "PadUp"},
    {0xCC, "PadDown"},
    {0xCD, "PadLeft"},
    {0xCE, "PadRight"},
    {0xCF, "PadStart"},
    {0xD0, "PadBack"},
    {0xD1, "PadLStick"},
    {0xD2, "PadRStick"},
    {0xD3, "PadLStickUp"},
    {0xD4, "PadLStickDown"},
    {0xD5, "PadLStickRight"},
    {0xD6, "PadLStickLeft"},
    {0xD7, "PadRStickUp"},
    {0xD8, "PadRStickDown"},
    {0xD9, "PadRStickRight"},
    {0xDA, "PadRStickLeft"},
};

bool Unbound(const char* slot) { return slot[0] == '\0' || std::strcmp(slot, " ") == 0; }

}  // namespace

std::string TKeyComs::Bind(int key, std::string_view command) {
  // This check also rejects GetKeyNumber's 0 for an empty name and its negative values for
  // characters above 127.
  if (key < 1 || key > 255) return "Incorrect Number";
  TSlot& slot = Commands[static_cast<std::size_t>(key)];
  // An empty command is a query and changes nothing.
  if (command.empty()) {
    if (Unbound(slot.data())) return GetKeyName(key) + " Not bound";
    return GetKeyName(key) + " " + slot.data();
  }
  // With kSlotSize at 15, 14 characters fit; a 15-character command is refused and the old binding
  // stays.
  if (command.size() > kSlotSize - 1) {
    return GetKeyName(key) + " Not bound: command longer than 14 characters";
  }
  // Clearing the slot first keeps the terminating zero and drops the tail of a longer earlier
  // command.
  slot.fill('\0');
  std::memcpy(slot.data(), command.data(), command.size());
  return GetKeyName(key) + " Bound";
}

std::string TKeyComs::Bind(std::string_view name, std::string_view command) {
  return Bind(GetKeyNumber(name), command);
}

std::string TKeyComs::GetCommand(int key) const {
  if (key < 0 || key > 255) return {};
  return Commands[static_cast<std::size_t>(key)].data();
}

std::string TKeyComs::GetKeyName(int key) const {
  for (const TKeyName& k : kKeyNames) {
    if (k.Code == key) return k.Name;
  }
  // Any other code is its own character, e.g. 65 gives "A"; 256 masks to 0 and gives an empty
  // name.
  const char c = static_cast<char>(key & 0xFF);
  if (c == '\0') return {};
  return std::string(1, c);
}

int TKeyComs::GetKeyNumber(std::string_view name) const {
  // Matching ignores case: "enter" gives 13, and "q" finds no table name and falls through to the
  // character 'Q', 81.
  const std::string upper = UpperCase(name);
  for (const TKeyName& k : kKeyNames) {
    if (upper == UpperCase(k.Name)) return k.Code;
  }
  if (upper.empty()) return 0;
  return static_cast<signed char>(upper[0]);
}

std::vector<int> TKeyComs::KeysBoundTo(std::string_view command) const {
  const std::string wanted = UpperCase(command);
  std::vector<int> keys;
  for (std::size_t key = 1; key < Commands.size(); ++key) {
    const char* slot = Commands[key].data();
    // The match is exact but ignores case; slot 0 is skipped, and keys come back in ascending
    // order.
    if (std::strlen(slot) == wanted.size() && UpperCase(slot) == wanted) keys.push_back(static_cast<int>(key));
  }
  return keys;
}

void TKeyComs::UnBindAll() {
  for (std::size_t key = 1; key < Commands.size(); ++key) {
    Commands[key].fill('\0');
    Commands[key][0] = ' ';
  }
}
