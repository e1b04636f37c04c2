// The graphics engine's exception and the texts of DirectDraw results.
#pragma once

#include <string>

#include "platform/kernel/WinTypes.h"
#include "platform/vcl/SysUtils.h"

class EDDError : public Exception {
 public:
  explicit EDDError(std::string message) : Exception(std::move(message)) {}
};

// "GetOleError: " and the text of a DirectDraw or COM result.
std::string GetOleError(HRESULT result);
