// The names of the two analog lists, from "virdel.cfg" or the installation's
// analog directory.
#include "app/input/analog_lists.h"

#include <cstdio>

#include "app/input/text_lines.h"
#include "common/field.h"

namespace broma {

FixedText<kAnalogNameField + 1> sars_filename;
FixedText<kAnalogNameField + 1> sup_filename;

namespace {

const std::string kDefaultDir = "/MORLIX/mxscrpts/resource";
std::string list_dir = kDefaultDir;

// A NUL ends the name, as it ends the name the searches read.
void set_name(FixedText<kAnalogNameField + 1>& name, std::string_view path) {
  name = field(path.substr(0, path.find('\0')), kAnalogNameField);
}

std::string default_path(const char* file) { return list_dir + "/" + file; }

}  // namespace

void read_virdel_config() {
  CflFile f = open_text("virdel.cfg");
  if (!f) {
    std::fputs("Could not read virdel.cfg file. Use default.\n", stderr);
    set_name(sars_filename, default_path("nlist.txt"));
    set_name(sup_filename, default_path("sup.txt"));
    return;
  }
  // A line the file does not have keeps that list's default.
  std::string line;
  set_name(sars_filename, read_text_line(f.get(), line) ? without_line_end(line) : default_path("nlist.txt"));
  set_name(sup_filename, read_text_line(f.get(), line) ? without_line_end(line) : default_path("sup.txt"));
}

void set_analog_list_dir(std::string dir) { list_dir = dir.empty() ? kDefaultDir : std::move(dir); }

void reset_analog_lists_state() {
  sars_filename = "";
  sup_filename = "";
  list_dir = kDefaultDir;
}

}  // namespace broma
