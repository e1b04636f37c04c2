// The graphics engine's exception and the texts of DirectDraw results.
#pragma once

#include <string>

#include "platform/kernel/WinTypes.h"
#include "platform/vcl/SysUtils.h"

class EDDError : public Exception {
 public:
  explicit EDDError(std::string message) : Exception(std::move(message)) {}
  template <class... Args>
    requires(sizeof...(Args) > 0)
  EDDError(const char* format, const Args&... args) : Exception(Format(format, args...)) {}
};

// "GetOleError: " and the text of a DirectDraw or COM result.
std::string GetOleError(HRESULT result);
