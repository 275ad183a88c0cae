#pragma once
// Outside libraries that only a few readers need (netCDF, libxml2,
// libxslt), loaded by their soname when a reader first asks for them and
// kept to the end of the process: a program or host that never reads such
// a file never maps them, nor what they bring along. A library that cannot
// be loaded, or lacks an entry point, is reported on the standard error
// stream with its name and tried again at the next request.
//
// A user keeps its own table of the entry points it calls:
//
//   struct Entries {
//     decltype(&::nc_open) open = nullptr;
//     template <class Bind> void bind(Bind& b) { b(open, "nc_open"); }
//   };
//   OnDemandLibrary<Entries> netcdf{"libnetcdf.so.19"};
//   if (const Entries* e = netcdf.get()) e->open(...);
#include <optional>
#include <string>
#include <string_view>

namespace broma {

namespace dl_detail {

// The library's handle (opened once, never closed), or null with the
// loader's reason in why.
void* open(const std::string& file, std::string& why);
void* symbol(void* handle, const char* name);
// "TIRVEX cannot load FILE: WHY" on the standard error stream.
void report(const std::string& file, std::string_view why);
// The file to load for soname: soname itself unless a test put another
// file in its place. Every change of those counts one generation up, so
// that tables found before it are looked up again.
const std::string& file_for(const std::string& soname);
unsigned generation();

// Finds the entries of a table by name; the first that is missing is kept.
class Binder {
 public:
  explicit Binder(void* handle) : handle_(handle) {}
  template <class F>
  void operator()(F*& fn, const char* name) {
    fn = reinterpret_cast<F*>(symbol(handle_, name));
    if (fn == nullptr && missing_.empty()) missing_ = name;
  }
  const std::string& missing() const { return missing_; }

 private:
  void* handle_;
  std::string missing_;
};

}  // namespace dl_detail

template <class Entries>
class OnDemandLibrary {
 public:
  explicit OnDemandLibrary(std::string soname) : soname_(std::move(soname)) {}
  OnDemandLibrary(const OnDemandLibrary&) = delete;
  OnDemandLibrary& operator=(const OnDemandLibrary&) = delete;

  // The entry points, the library loaded on the first call; null (after
  // the message) when it cannot be loaded now.
  const Entries* get() {
    if (loaded_ && generation_ == dl_detail::generation()) return &entries_;
    loaded_ = false;
    const std::string& file = dl_detail::file_for(soname_);
    std::string why;
    void* handle = dl_detail::open(file, why);
    if (handle == nullptr) {
      dl_detail::report(file, why);
      return nullptr;
    }
    dl_detail::Binder bind(handle);
    Entries e;
    e.bind(bind);
    if (!bind.missing().empty()) {
      dl_detail::report(file, "no entry point " + bind.missing());
      return nullptr;
    }
    entries_ = e;
    generation_ = dl_detail::generation();
    loaded_ = true;
    return &entries_;
  }

 private:
  std::string soname_;
  Entries entries_{};
  bool loaded_ = false;
  unsigned generation_ = 0;
};

// Test seam: while it lives, the library of that soname is loaded from
// file instead (a name that does not exist makes it unloadable).
class ScopedLibraryFile {
 public:
  ScopedLibraryFile(std::string soname, std::string file);
  ~ScopedLibraryFile();
  ScopedLibraryFile(const ScopedLibraryFile&) = delete;
  ScopedLibraryFile& operator=(const ScopedLibraryFile&) = delete;

 private:
  std::string soname_;
  std::optional<std::string> before_;
};

}  // namespace broma
