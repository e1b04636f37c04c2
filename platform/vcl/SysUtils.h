// The form library's run-time helpers: the exception root, text formatting and
// conversion, and the character rules the system's texts follow.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// The root of every exception of the system; carries one message text.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : fMessage(std::move(message)) {}
  ~Exception() override = default;
  const std::string& Message() const { return fMessage; }
  void SetMessage(std::string message) { fMessage = std::move(message); }
  const char* what() const noexcept override { return fMessage.c_str(); }

 private:
  std::string fMessage;
};

// A text that is no number where a number was asked for.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// printf-style formatting, checked by the compiler: %s takes a C string
// (c_str() of a std::string), %d an int.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);
// The same for an argument list already begun (va_start); the caller ends it.
[[gnu::format(printf, 1, 0)]] std::string FormatList(const char* format, std::va_list args);

// Optional sign and decimal digits, or '$'/"0x" with hexadecimal digits, in the
// signed 32-bit range; anything else raises EConvertError
// "'%s' is not a valid integer value".
int StrToInt(const std::string& text);

// Upper-casing of 8-bit text by the C library's current locale.
std::string UpperCase(std::string_view text);

// Removes every character below code 33 from both ends.
std::string Trim(std::string_view text);

std::string IntToStr(long long value);

// The general number format: whole numbers without a decimal point.
std::string FloatToStr(double value);
