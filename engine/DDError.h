// The graphics engine's exception and the texts of DirectDraw results.
#pragma once

#include <string>

#include "platform/kernel/WinTypes.h"
#include "platform/vcl/SysUtils.h"

class EDDError : public Exception {
 public:
  explicit EDDError(std::string message) : Exception(std::move(message)) {}
  // The message made from a format (%s a C string, %d an int) and its
  // arguments, which the compiler checks against it. A text made at run time
  // goes to the constructor above and is never read as a format.
  [[gnu::format(printf, 2, 3)]] explicit EDDError(const char* format, ...);
};

// "GetOleError: " and the text of a DirectDraw or COM result.
std::string GetOleError(HRESULT result);
