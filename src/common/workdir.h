#pragma once
// The program's one work directory: the hail model's files ("02000000.dat",
// "c02000000.dat", "hailtest.tak", "sndgloc.txt"), the convective-scheme
// input "cpdata.txt" and the other files the program writes for itself or
// for the programs it starts. Everyone forms the paths with work_path, so
// writer and reader always meet.
//
// Unless set, the directory is private: created on first use with mkdtemp
// (mode 0700) under the system's temporary directory ($TMPDIR or /tmp) as
// "broma-<pid>-XXXXXX", with a file "broma.owner" naming the host and the
// process, and removed with its files when the process that created it
// exits normally (or, with remove_work_dir_on_signals, on SIGTERM, SIGINT
// and SIGHUP). Nobody else can pre-create or link the file names in it.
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

// Removes the private directory now, if this process made it (a later
// work_dir() makes a new one).
void remove_work_dir();

// SIGTERM, SIGINT and SIGHUP remove the private directory and then end the
// process by that signal, as its default action would. The handler uses
// only async-signal-safe calls. A signal ignored at the call stays ignored
// (a program started under nohup keeps running on SIGHUP).
void remove_work_dir_on_signals();

// Removes the private directories under the temporary directory that an
// earlier process of this user on this host left (killed before it could
// remove them): only a directory named "broma-<pid>-..." that is no link,
// belongs to this user, holds an owner file naming this host and that pid,
// and whose process no longer exists. Returns how many went.
int remove_stale_work_dirs();

}  // namespace broma
