// Game controllers as keys: their buttons, D-pads, sticks and triggers become
// key-downs with the gamepad virtual-key codes, and the key held last repeats
// as a keyboard's does. The event sources feed it and ask it for keys.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>

#include "platform/kernel/WinTypes.h"

namespace vcl {

enum class TPadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

class TPadKeys {
 public:
  // A keyboard's usual repeat: the first repeat after the delay, then one per interval.
  static constexpr std::uint64_t kRepeatDelayMs = 500;
  static constexpr std::uint64_t kRepeatIntervalMs = 40;
  // Axes run -32768..32767 (triggers 0..32767). A stick direction or a trigger
  // goes down past half way and comes up again below three eighths.
  static constexpr int kPressAt = 16384;
  static constexpr int kReleaseBelow = 12288;

  // `pad` tells controllers apart; `now` in ms of the loop's clock.
  void Button(int pad, WORD key, bool down, std::uint64_t now);
  void Axis(int pad, TPadAxis axis, int value, std::uint64_t now);
  // A controller went away: what it held is let go.
  void Removed(int pad);

  // The next key-down: the presses in the order they came, then the held key's
  // repeat once it is due. False when there is none now.
  bool Next(std::uint64_t now, WORD& key);
  // ms until Next has a key (0: now); -1 when nothing will come without new input.
  int MsUntilNext(std::uint64_t now) const;
  // The key delivered last repeats no more until it is let go (a box closed on it).
  void Swallow();

  bool Held(int pad, WORD key) const;

 private:
  enum class TStick { None, Up, Down, Left, Right };
  struct TPad {
    std::array<bool, 24> Held{};
    std::array<int, 6> Axes{};
    TStick Left = TStick::None;
    TStick Right = TStick::None;
  };

  void Set(int pad, TPad& state, WORD key, bool down, std::uint64_t now);
  void MoveStick(int pad, TPad& state, bool left, std::uint64_t now);
  static TStick StickOf(TStick current, int x, int y);

  std::map<int, TPad> fPads;
  struct TPress {
    int Pad = 0;
    WORD Key = 0;
  };
  std::deque<TPress> fPresses;
  WORD fRepeatKey = 0;  // 0 while no key repeats
  int fRepeatPad = 0;
  std::uint64_t fRepeatAt = 0;
  WORD fLastKey = 0;
  int fLastPad = 0;
};

}  // namespace vcl
