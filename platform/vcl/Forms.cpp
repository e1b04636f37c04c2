#include "platform/vcl/Forms.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/SysUtils.h"

TApplication* Application = nullptr;

std::string ApplicationTitle() {
  if (Application != nullptr && !Application->Title.empty()) return Application->Title;
  return "Vipla";
}

void TApplication::HandleException(const std::exception& error) {
  if (const auto* e = dynamic_cast<const Exception*>(&error)) {
    ShowMessage(e->Message());
  } else {
    ShowMessage(error.what());
  }
}
