/*
 * Expands a leading home directory or environment variable in a file name, choosing the form by
 * the first character and then by a colon. The result starts as a copy of the name, so a failed
 * lookup hands it back unchanged with iret set. The inserted value is not expanded again.
 */
#include "zavlib/css/css.h"

#include <pwd.h>

#include <cstdlib>
#include <string>

namespace broma {

namespace {

// getenv needs a terminated name; a name holding a NUL names no variable.
const char* env_value(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return nullptr;
  return std::getenv(std::string(name).c_str());
}

const char* home_of(std::string_view user) {
  // A bare "~" or "~/"-less empty user arrives here as an empty name and stays unexpanded.
  if (user.empty() || user.find('\0') != std::string_view::npos) return nullptr;
  const passwd* pw = ::getpwnam(std::string(user).c_str());
  return pw != nullptr ? pw->pw_dir : nullptr;
}

}  // namespace

void css_envr(std::string_view filnam, std::string& file, int& iret) {
  iret = 0;
  std::string out(filnam);  // file may alias filnam's storage
  if (filnam.empty()) {
    file.swap(out);
    return;
  }
  const std::size_t slash = filnam.find('/');
  const std::string_view rest = slash == std::string_view::npos ? "" : filnam.substr(slash);
  if (filnam[0] == '~') {
    const char* home = nullptr;
    if (filnam.size() > 1 && filnam[1] == '/') {
      home = env_value("HOME");
    } else {
      // The count leaves out the leading character: in "~user/x" slash is 5, so 4 characters are
      // taken. Without a slash, npos takes the rest.
      home = home_of(filnam.substr(1, slash == std::string_view::npos ? slash : slash - 1));
    }
    if (home == nullptr) {
      iret = CSS_NOT_EXPANDED;
    } else {
      out = std::string(home) + std::string(rest);
    }
  } else if (filnam[0] == '$') {
    const char* val =
        env_value(filnam.substr(1, slash == std::string_view::npos ? slash : slash - 1));
    if (val == nullptr) {
      iret = CSS_NOT_EXPANDED;
    } else {
      out = std::string(val) + std::string(rest);
    }
  } else if (const std::size_t colon = filnam.find(':'); colon != std::string_view::npos) {
    const char* val = env_value(filnam.substr(0, colon));
    if (val == nullptr) {
      iret = CSS_NOT_EXPANDED;
    } else {
      // The colon gives way to a slash: "VAR:a/b" becomes the value followed by "/a/b".
      out = std::string(val) + "/" + std::string(filnam.substr(colon + 1));
    }
  }
  file.swap(out);
}

}  // namespace broma
