// The error that stops a chain of scripts that runs itself or nests too deep.
#pragma once

#include "platform/vcl/SysUtils.h"

class EExecError : public Exception {
 public:
  using Exception::Exception;
};

// How many scripts may run inside one another.
constexpr int kMaxScriptDepth = 16;
