// Windows scalar types, handles and small records shared by the whole platform layer.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = std::int32_t;
using HRESULT = std::int32_t;
using MMRESULT = std::uint32_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR
using DWORD_PTR = std::uintptr_t;

// BOOL is a plain integer, so any nonzero value is true in a test; comparing a result with TRUE is
// stricter than testing it.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Opaque handles: distinct pointer types, as on Windows.
struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
using HINSTANCE = HMODULE;
struct HWND__;
using HWND = HWND__*;

// A default RECT has all four edges at zero; the defaulted == compares all four edges, member by
// member.
struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  bool operator==(const RECT&) const = default;
};

struct POINT {
  LONG x = 0;
  LONG y = 0;
};

// Red goes in the low byte: RGB(1, 2, 3) is 0x030201, and GetRValue, GetGValue and GetBValue take
// those bytes back out.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// Only the sign counts: zero and every positive code succeed, every negative code fails.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
