#include "app/ui/textwin.h"

namespace broma {

std::optional<std::string> (*createtextsounding_hook)() = nullptr;

std::optional<std::string> createtextsounding() {
  if (createtextsounding_hook) return createtextsounding_hook();
  return std::nullopt;
}

void set_textareatext(std::string_view) {}

void reset_textwin_state() { createtextsounding_hook = nullptr; }

}  // namespace broma
