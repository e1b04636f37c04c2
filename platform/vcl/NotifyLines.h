// The few latest console replies, shown for a while over the top of the picture.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class TNotifyLines {
 public:
  static constexpr std::size_t MaxLines = 4;
  static constexpr std::uint64_t ShowMs = 3000;

  // Keeps the line with the loop clock's time; the oldest goes beyond four.
  void Add(std::string line);
  // Drops lines shown for ShowMs by `now`; true when any went.
  bool Expire(std::uint64_t now);
  // Loop clock time at which the oldest line goes, 0 when there is none.
  std::uint64_t NextExpiry() const;
  // Oldest first.
  std::vector<std::string> Lines() const;
  bool Empty() const { return fLines.empty(); }
  void Clear();

  std::function<void()> OnChange;

 private:
  struct TLine {
    std::string Text;
    std::uint64_t At;
  };
  std::deque<TLine> fLines;
};
