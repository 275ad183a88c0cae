#pragma once
// The one directory that holds the hail model's work files ("02000000.dat",
// "c02000000.dat", "hailtest.tak", "sndgloc.txt"). The profile writer, the
// ensemble driver, the cloud model and the stone model all form their paths
// with hail_work_path, so writer and reader always meet.
//
// Unless set, the directory is private: created on first use with mkdtemp
// (mode 0700) under the system's temporary directory ($TMPDIR or /tmp), and
// removed with its files when the process that created it exits normally.
// Nobody else can pre-create or link the file names in it.
#include <string>
#include <string_view>

namespace broma {

// The work directory; empty when the private default could not be created
// (then every work file fails to open and the model reports no hail).
const std::string& hail_workdir();

// Uses dir (which must exist) for the work files; an empty dir returns to the
// private default.
void set_hail_workdir(std::string dir);

// hail_workdir() + "/" + name; empty when there is no work directory.
std::string hail_work_path(std::string_view name);

}  // namespace broma
