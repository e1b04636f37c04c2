// The sound component's exception and the texts of waveform-audio result codes.
#pragma once

#include <string>

#include "platform/kernel/WinTypes.h"
#include "platform/vcl/SysUtils.h"

class WSError : public Exception {
 public:
  explicit WSError(std::string message) : Exception(std::move(message)) {}
  ~WSError() override;
};

// "GetWSError: " and the text of the code ("Unknown error" for codes it does not know).
std::string GetWSError(MMRESULT code);
