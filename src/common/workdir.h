#pragma once
// The program's one work directory: the hail model's files ("02000000.dat",
// "c02000000.dat", "hailtest.tak", "sndgloc.txt"), the convective-scheme
// input "cpdata.txt" and the other files the program writes for itself or
// for the programs it starts. Everyone forms the paths with work_path, so
// writer and reader always meet.
//
// Unless set, the directory is private: created on first use with mkdtemp
// (mode 0700) under the system's temporary directory ($TMPDIR or /tmp), and
// removed with its files when the process that created it exits normally.
// Nobody else can pre-create or link the file names in it.
#include <string>
#include <string_view>

namespace broma {

// The work directory; empty when the private default could not be created
// (then every work file fails to open: the hail model reports no hail).
const std::string& work_dir();

// Uses dir (which must exist) for the work files; an empty dir returns to the
// private default.
void set_work_dir(std::string dir);

// work_dir() + "/" + name; empty when there is no work directory.
std::string work_path(std::string_view name);

}  // namespace broma
