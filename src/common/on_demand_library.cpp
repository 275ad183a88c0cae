#include "common/on_demand_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <map>

namespace broma {

namespace {

std::map<std::string, std::string>& replaced_files() {
  static std::map<std::string, std::string> files;
  return files;
}

unsigned changes = 0;

}  // namespace

namespace dl_detail {

void* open(const std::string& file, std::string& why) {
  // Local: its symbols stay out of the global scope, where they could take
  // another library's place. The handle stays open for the tables that
  // point into it.
  void* h = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    const char* e = ::dlerror();
    why = e != nullptr ? e : "not loaded";
  }
  return h;
}

void* symbol(void* handle, const char* name) { return ::dlsym(handle, name); }

void report(const std::string& file, std::string_view why) {
  // The loader's reason often starts with the file's name already.
  const std::string lead = file + ": ";
  if (why.starts_with(lead)) why.remove_prefix(lead.size());
  std::fprintf(stderr, "TIRVEX cannot load %s: %.*s\n", file.c_str(), static_cast<int>(why.size()), why.data());
}

const std::string& file_for(const std::string& soname) {
  const auto& files = replaced_files();
  const auto it = files.find(soname);
  return it == files.end() ? soname : it->second;
}

unsigned generation() { return changes; }

}  // namespace dl_detail

ScopedLibraryFile::ScopedLibraryFile(std::string soname, std::string file) : soname_(std::move(soname)) {
  auto& files = replaced_files();
  if (const auto it = files.find(soname_); it != files.end()) before_ = it->second;
  files[soname_] = std::move(file);
  ++changes;
}

ScopedLibraryFile::~ScopedLibraryFile() {
  auto& files = replaced_files();
  if (before_) files[soname_] = *before_;
  else files.erase(soname_);
  ++changes;
}

}  // namespace broma
