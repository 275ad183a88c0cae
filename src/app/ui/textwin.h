#pragma once
// The text view window: the current sounding as a table of text.
#include <optional>
#include <string>
#include <string_view>

namespace broma {

// The table text of the current sounding. Not available yet: none unless
// the test hook answers.
std::optional<std::string> createtextsounding();
extern std::optional<std::string> (*createtextsounding_hook)();

// Replaces the text of the window's text area; nothing before the window
// was first opened (it is not built yet, so never).
void set_textareatext(std::string_view text);

// Clears the hook.
void reset_textwin_state();

}  // namespace broma
