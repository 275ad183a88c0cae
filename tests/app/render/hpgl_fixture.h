#pragma once
// Hardcopy tests: the plot file in a private work directory, a stand-in
// spooler that records its arguments and copies the file, and the test
// reader over what was written.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/core/effective.h"
#include "common/workdir.h"
#include "app/input/text_sounding.h"
#include "app/render/hpgl_device.h"
#include "app/render/hpgl_page.h"
#include "app/render/spooler.h"
#include "support/render_world.h"
#include "support/plot_reader.h"

namespace broma::test {

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class HpglTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    reset_spooler_state();
    reset_text_sounding_state();
    work = tmp.file("work");
    ::mkdir(work.c_str(), 0700);
    set_work_dir(work);
    spooler = standin(0);
    set_spooler_command(spooler);
  }
  void TearDown() override {
    set_work_dir("");
    reset_spooler_state();
    reset_text_sounding_state();
    RenderTest::TearDown();
  }

  // A spooler that writes its arguments one a line to "args", copies the
  // file it is given to "copy.plt" and exits with status.
  std::string standin(int status) {
    const std::string name = "spool" + std::to_string(status) + ".sh";
    const std::string path = tmp.write(name, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + tmp.file("args") +
                                                 "\"\ncp \"$3\" \"" + tmp.file("copy.plt") + "\"\nexit " +
                                                 std::to_string(status) + "\n");
    ::chmod(path.c_str(), 0700);
    return path;
  }

  // Installs a sounding as a load does: newest in the history, with the
  // Bunkers storm motion.
  Sounding* current(const std::vector<std::vector<float>>& rows, std::string_view cols = kObservedColumns) {
    return loaded(install_sounding(cols, rows));
  }
  Sounding* real(const char* name) { return loaded(load_sounding_text(data_path(std::string("soundings/") + name + ".txt"))); }
  Sounding* loaded(std::unique_ptr<Sounding> s) {
    Sounding* p = s.get();
    history_add(&hist, std::move(s));
    float u, v;
    bunkers_storm_motion(u, v, st_dir, st_spd);
    return p;
  }

  // Prints; the standard output and error of the print are kept.
  HpglPrint print() {
    HpglPrint r;
    err = capture_stderr([&] { out = capture_stdout([&] { r = print_sounding_hpgl(); }); });
    return r;
  }
  // Prints and reads the plot file back.
  PlotRead printed() {
    const HpglPrint r = print();
    EXPECT_EQ(r.status, HPGL_OK) << r.message;
    page = slurp(plot_file_path());
    PlotRead read = read_plot(page);
    EXPECT_EQ(read.error, "");
    return read;
  }

  TempDir tmp;
  std::string work;
  std::string spooler;
  std::string out, err, page;
};

// The value written right after a label (the tables write each value just
// after its label); empty when the label is not there.
inline std::string after(const std::vector<std::string>& ls, const std::string& label, std::size_t n = 1) {
  for (std::size_t i = 0; i + n < ls.size(); ++i)
    if (ls[i] == label) return ls[i + n];
  return {};
}

}  // namespace broma::test
