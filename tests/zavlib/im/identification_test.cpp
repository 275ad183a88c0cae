/*
 * Saves images of many formats to a private directory, passes each to im_simg and checks which
 * reader took it and what it left in the global imgdef. A file is recognised from its first bytes,
 * its reader fills the record, and the type table then supplies names and the look-up table file.
 * The status therefore tells how far a file got: not read, not identified, refused by its reader,
 * or read but absent from the table. Other tests cover the record itself: how it is cleared
 * between images, queried, changed and loaded from a flat buffer. Since imgdef and the plotting
 * state are shared, loops over many files reset the plotting state before each one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/field.h"
#include "driver/active/gn/image_scan.h"
#include "driver/active/gn/pixels.h"
#include "common/missing.h"
#include "im_fixture.h"
#include "plot/access/records.h"
#include "plot/map/map.h"
#include "support/radar_writer.h"

namespace broma {
namespace {

void write_file(const std::string& path, const std::vector<unsigned char>& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                               static_cast<std::streamsize>(b.size()));
}

std::vector<unsigned char> bytes_of(std::string_view s, std::size_t size = 64) {
  std::vector<unsigned char> b(s.begin(), s.end());
  // Padding keeps a few magic bytes from failing merely as too short a file. The max matters
  // because resize would otherwise cut a text longer than size.
  b.resize(std::max(size, b.size()), 0);
  return b;
}

// A 10 x 20 polar stereographic AREA image north of 70 N.
test::AreaWriter ps_area() {
  test::AreaWriter a(10, 20);
  test::ps_nav(a, 500, 10, 600000, 4000, 1050000, 6371200, 1);
  return a;
}

class Identify : public test::ImTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it clears the table state; the tables are written before
    // any image is identified.
    test::ImTest::SetUp();
    // Only these three pairs of source and type are known here: 70/1, 72/8 and 7/19. Any other
    // image that reads well ends in IM_NOT_IN_TABLE, which the cases below rely on.
    td.write("tbl/sat/imgtyp.tbl",
             "! source             type      min  max  source type depth lut\n"
             "GOES-10 AREA         IR        0    255  70     1    1     ir.tbl\n"
             "GOES-12 GINI         WV        0    255  72     8    1     wv.tbl\n"
             "NEXRAD               BREF      0    15   7      19   1     ref.tbl\n");
    test::write_radar_tables(td, "tbl");
  }
  // The tables of these tests before the shipped ones.
  test::ScopedEnv root{"KZDESK", td.path() + "/tbl"};
};

// What one file should give: the status of im_simg, then the file type and data offset left in the
// record.
struct IdCase {
  const char* file;
  int iret;
  int imftyp;
  int imdoff;  // -1: not looked at
};

TEST_F(Identify, TheFirstBytesChooseTheReader) {
  ps_area().save(td.file("area"));
  ps_area().save(td.file("area.swapped"), true);
  test::GiniWriter g20 = test::polar_gini(700000, -1000000, -1050000, 10000, 10000);
  g20.save(td.file("gini20"));
  test::GiniWriter g24 = g20;
  // Four more heading bytes move the data from 533 to 537.
  g24.heading = 25;
  g24.save(td.file("gini24"));
  write_file(td.file("short"), std::vector<unsigned char>(31, 0));
  test::nids_message(19).save(td.file("nids.be"));
  test::nids_message(19).save(td.file("nids.le"), true);
  // 9999 is the last source number still read as a single radar's product; from 10000 on, as in
  // the files below, the mosaic reader takes over.
  test::RadarMessage source9999 = test::nids_message(19);
  source9999.h(7, 9999);
  source9999.save(td.file("nids9999"));
  test::save_bytes(td.file("nids94"), test::bzip_product(test::nids_message(94)));
  test::RadarMessage section = test::nids_message(50, true);
  // Halfwords 47 to 50 hold the two ends of the cross section, here (0, 100) and (900, 100).
  section.h(47, 0), section.h(48, 100), section.h(49, 900), section.h(50, 100);
  section.save(td.file("section"));
  test::mosaic_message(10000).save(td.file("mosaic10000"));
  test::mosaic_message(10001).save(td.file("mosaic.le"), true);
  test::nowrad_lambert().save(td.file("nowrad"));
  write_file(td.file("netcdf"), bytes_of(std::string("CDF\x01", 4)));
  // These are the magic bytes with each pair swapped. The literal is split because \x01F would be
  // read as one hexadecimal escape. The length is given so that the count does not depend on a
  // terminator.
  write_file(td.file("netcdf.swapped"), bytes_of(std::string("DC\x01" "F", 4)));
  ASSERT_TRUE(test::NetcdfWriter{}.save(td.file("netcdf.real")));
  const std::string soh = test::wmo_envelope(4), sdus = test::wmo_envelope(2);
  test::save_bytes(td.file("soh"), test::joined(soh, test::nids_message(19).bytes()));
  test::save_bytes(td.file("sdus"),
                   test::joined(sdus, test::zlib_product(test::nids_message(19).bytes())));
  test::save_bytes(td.file("soh94"), test::joined(soh, test::bzip_product(test::nids_message(94))));
  write_file(td.file("text"), bytes_of("just some text that is no image at all"));

  // The 60 halfwords of the product's headers take 120 bytes, and 28 more lead to the first
  // radial: 148. Raster products need 34 instead, giving 154.
  const int radial = 2 * 60 + 28;
  // IM_NOT_IN_TABLE keeps the file type, since the reader did succeed; the failures before it
  // leave -1. An envelope in front of a plain product adds its length to the offset, but a zlib
  // product is counted from the start of the inflated message, so sdus stays at 148.
  const std::vector<IdCase> cases = {
      {"short", IM_READ_FAILED, -1, -1},
      {"missing", IM_READ_FAILED, -1, -1},
      {"area", 0, kImArea, 3328},
      {"area.swapped", 0, kImArea, 3328},
      {"gini20", 0, kImGini, 533},
      {"gini24", 0, kImGini, 537},
      {"nids.be", 0, kImNids, radial},
      {"nids.le", 0, kImNids, radial},
      {"nids9999", 0, kImNids, radial},
      {"nids94", IM_NOT_IN_TABLE, kImBzipNids, radial},
      {"section", IM_NOT_IN_TABLE, kImNids, 2 * 60 + 34},
      {"mosaic10000", IM_NOT_IN_TABLE, kImNids, 154},
      {"mosaic.le", IM_NOT_IN_TABLE, kImNids, 154},
      {"nowrad", IM_NOT_IN_TABLE, kImNowrad, -1},
      {"netcdf", IM_NOT_IDENTIFIED, -1, -1},
      {"netcdf.swapped", IM_NOT_IDENTIFIED, -1, -1},
      {"netcdf.real", IM_NOT_IN_TABLE, kImNetcdf, -1},
      {"soh", 0, kImNids, radial + static_cast<int>(soh.size())},
      {"sdus", 0, kImZlibNids, radial},
      {"soh94", IM_NOT_IN_TABLE, kImBzipNids, radial + 120 + static_cast<int>(soh.size())},
      {"text", IM_NOT_IDENTIFIED, -1, -1},
  };
  for (const IdCase& c : cases) {
    // Each file starts from a fresh plotting state in map mode, so a projection set by one image
    // cannot affect the next.
    reset_plot_state();
    int ier = 0;
    gsmode(1, ier);
    EXPECT_EQ(identify(c.file), c.iret) << c.file;
    EXPECT_EQ(imgdef.imftyp, c.imftyp) << c.file;
    if (c.imdoff >= 0) {
      EXPECT_EQ(imgdef.imdoff, c.imdoff) << c.file;
    }
    EXPECT_EQ(imgdef.imbank, 1) << c.file;
    // The name found is kept once the first bytes were read.
    const bool read = c.iret != IM_READ_FAILED;
    EXPECT_EQ(fsig(imgdef.cmfile), read ? td.file(c.file) : "") << c.file;
  }
}

TEST_F(Identify, WhereTwoTestsHoldTheEarlierKindReadsTheFile) {
  // A little-endian product of code 84 whose latitude puts a line feed at
  // byte 20 looks like GINI too: the GINI reader takes it (and finds no
  // satellite in it).
  test::RadarMessage lf = test::nids_message(84);
  // 0x8A0A is 35338, a latitude of 35.338 degrees. Halfword 11 starts at byte 20, and in
  // little-endian order the low byte 0x0A comes first, exactly where a 21-byte GINI heading ends.
  lf.w(11, 0x8A0A);
  lf.tail.resize(600);  // as long as a GINI header
  lf.save(td.file("nids84"), true);
  EXPECT_EQ(identify("nids84"), IM_BAD_HEADER);
  EXPECT_EQ(imgdef.imradf, 0);

  // The first bytes of NOWrad, 0x00 0xF0 0x09, with a mosaic header's
  // halfwords read the other way round: the mosaic reader takes it.
  std::vector<unsigned char> b = bytes_of(std::string("\x00\xF0\x09", 3), 300);
  // 0x2711 is 10001, above the limit where mosaics begin. With the divider and product code in
  // place, the mosaic test holds as well as the NOWrad one.
  b[12] = 0x27, b[13] = 0x11;  // source 10001
  b[18] = b[19] = 0xFF;        // block divider
  b[30] = 0x00, b[31] = 0xF0;  // product code 240
  write_file(td.file("nowrad-mosaic"), b);
  EXPECT_EQ(identify("nowrad-mosaic"), IM_BAD_HEADER);
  // The product code in the type shows that the mosaic reader got as far as the header before
  // refusing it.
  EXPECT_EQ(imgdef.imtype, 240);
}

// The installed tables (no KZDESK): every product code the radar readers
// draw, and the 3.9 um and water-vapour channels of the GOES imagers'
// GINI files, are known.
class InstalledTables : public test::ImTest {};

TEST_F(InstalledTables, KnowEveryDrawnProductAndTheGiniChannels) {
  const std::vector<int> radials{16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                                 29, 30, 31, 33, 34, 56, 78, 79, 80};
  const std::vector<int> rasters{35, 36, 37, 38, 41, 50, 51, 52, 57, 63, 64, 65, 66, 67, 85, 86, 89, 90};
  const std::vector<int> digital{94, 99, 134, 135};
  // Saves the bytes under one name, overwriting the last product, and identifies them afresh in
  // map mode.
  auto identified = [&](const std::vector<unsigned char>& bytes) {
    test::save_bytes(td.file("product"), bytes);
    reset_plot_state();
    int ier = 0;
    gsmode(1, ier);
    return identify("product", "RAD");
  };
  for (const int code : radials) {
    // Any status that is not negative passes for radar products, while the GINI files below must
    // give exactly 0.
    EXPECT_GE(identified(test::nids_message(code).bytes()), 0) << code;
  }
  for (const int code : rasters) {
    test::RadarMessage m = test::nids_message(code, true);
    m.h(47, 0), m.h(48, 100), m.h(49, 900), m.h(50, 100);  // the cross sections' ends
    EXPECT_GE(identified(m.bytes()), 0) << code;
  }
  for (const int code : digital) {
    // The digital products go in compressed with bzip, unlike the radial and raster ones, so this
    // also runs the decompression.
    EXPECT_GE(identified(test::bzip_product(test::nids_message(code))), 0) << code;
  }
  // Entities 11 to 18 are GOES-8 to GOES-15; channel 2 is 3.9 um, channel
  // 3 water vapour.
  for (int entity = 11; entity <= 18; ++entity) {
    for (const int channel : {2, 3}) {
      test::GiniWriter g = test::polar_gini(700000, -1000000, -1050000, 10000, 10000);
      g.byte(1, entity);
      g.byte(3, channel);
      g.save(td.file("gini"));
      reset_plot_state();
      int ier = 0;
      gsmode(1, ier);
      EXPECT_EQ(identify("gini"), 0) << entity << " " << channel;
      // Just the first two letters count, so a longer type name that begins with IR or WV passes
      // too.
      EXPECT_EQ(fsig(imgdef.cmtype).substr(0, 2), channel == 2 ? "IR" : "WV") << entity << " " << channel;
    }
  }
}

TEST_F(Identify, ProjectionBankAndName) {
  ps_area().save(td.file("area"));
  // Letter case and trailing blanks in the projection do not matter, but the whole name must
  // match: SATX is refused below. RAD selects bank 2 and SAT bank 1.
  EXPECT_EQ(identify("area", "rad"), 0);
  EXPECT_EQ(imgdef.imbank, 2);
  EXPECT_EQ(fsig(imgdef.cmsorc), "GOES-10 AREA");
  EXPECT_EQ(fsig(imgdef.cmlutf), "ir.tbl");
  EXPECT_EQ(identify("area", "sat "), 0);
  EXPECT_EQ(imgdef.imbank, 1);

  // Any other projection, even with an image file.
  EXPECT_EQ(identify("area", "XXX"), IM_BAD_PROJECTION);
  // The refusal also drops the image identified just before, so a caller cannot go on using it.
  EXPECT_EQ(imgdef.imftyp, -1);
  EXPECT_EQ(identify("area", "SATX"), IM_BAD_PROJECTION);

  // A name longer than the 132 characters of cmfile is refused, not cut.
  const std::string dir = td.path() + "/" + std::string(140 - td.path().size(), 'd');
  ASSERT_GT(dir.size() + 5, kImFileLen);
  std::filesystem::create_directories(dir);
  ps_area().save(dir + "/area");
  int iret = 0;
  im_simg("SAT", dir + "/area", iret);
  EXPECT_EQ(iret, IM_READ_FAILED);
  EXPECT_EQ(imgdef.imftyp, -1);

  // Found through an environment variable: cmfile is the name as found.
  test::ScopedEnv images{"IMGDIR", td.path()};
  im_simg("SAT", "$IMGDIR/area", iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(fsig(imgdef.cmfile), td.file("area"));
}

TEST_F(Identify, AFailingReaderLeavesNoImage) {
  test::RadarMessage m = test::nids_message(19);
  m.h(71, 461);  // bins out of range, after the mode was read
  m.save(td.file("nids"));
  EXPECT_EQ(identify("nids"), IM_BAD_HEADER);
  EXPECT_EQ(imgdef.imftyp, -1);
  // The record is not rolled back: what the reader stored before it failed stays. The file type of
  // -1 is what marks that there is no image, and im_qimg goes by it.
  EXPECT_EQ(imgdef.immode, 2);
  // The type table did not run.
  EXPECT_EQ(fsig(imgdef.cmlutf), "");
  int a = 0, b = 0, c = 0, d = 0, ier = 0;
  im_qimg(a, b, c, d, ier);
  EXPECT_EQ(ier, IM_NO_IMAGE);

  // A framed product that does not read is no image either.
  write_file(td.file("sdus"), bytes_of("SDUS54 KOUN 271200\r\r\nN0RTLX\r\r\nshort"));
  EXPECT_EQ(identify("sdus"), IM_MESSAGE_NOT_TAKEN);
  EXPECT_EQ(imgdef.imftyp, -1);
}

TEST_F(Identify, EachImageStartsFromAClearedRecord) {
  test::AreaWriter a = ps_area();
  a.d(15) = 12;  // line prefix
  a.d(49) = 8;
  a.d(14) = 1;
  a.save(td.file("area"));
  // The values have to be in the record first; otherwise finding them cleared after the second
  // image would prove nothing.
  ASSERT_EQ(identify("area"), 0);
  ASSERT_EQ(imgdef.imprsz, 12);
  ASSERT_EQ(fsig(imgdef.cmstyp), "GVAR");
  // Set by hand to stand for values left over from an earlier image.
  imgdef.imndlv = 16;
  imgdef.cmblev[0] = field("10", 8);

  test::polar_gini(700000, -1000000, -1050000, 10000, 10000).save(td.file("gini"));
  ASSERT_EQ(identify("gini"), 0);
  const ImgDef& d = imgdef;
  EXPECT_EQ(d.imftyp, kImGini);
  EXPECT_EQ(d.imprsz, 0);
  EXPECT_EQ(d.imdcsz, 0);
  EXPECT_EQ(d.imnchl, 0);
  EXPECT_EQ(fsig(d.cmstyp), "");
  EXPECT_EQ(fsig(d.cmcalb), "");
  EXPECT_EQ(d.imndlv, 0);
  EXPECT_EQ(fsig(d.cmblev[0]), "");
  // The cleared value of this ratio is 1, not 0.
  EXPECT_EQ(d.rmxysc, 1.0f);
  EXPECT_EQ(d.imsorc, 72);
  EXPECT_EQ(fsig(d.cmsorc), "GOES-12 GINI");
}

TEST_F(Identify, EachRefusalSaysWhatWasWrongWithTheFile) {
  struct Said {
    const char* group;
    int number;
    const char* says;
  };
  const std::vector<Said> cases = {
      {"IM", IM_READ_FAILED, "cannot be found, opened or read"},
      {"IM", IM_BAD_ENVELOPE, "envelope"},
      {"IM", IM_MESSAGE_NOT_TAKEN, "no reader takes"},
      {"IM", IM_BAD_COMPRESSION, "cut, corrupt or too long"},
      // The pixel readers and the image display, through gsatim.
      {"VUDERE", CR_NO_FILE, "cannot be opened, read or decompressed"},
      {"VUDERE", CR_STREAM_TOO_LONG, "inflates past its room"},
      {"VUDERE", CR_NO_MEMORY, "No memory"},
      {"VUDERE", IMG_PAST_FILE, "more pixels than its file can fill"},
  };
  for (const Said& c : cases) {
    int ier = 0;
    // The message is printed, not returned, so the output is captured. It must hold both the
    // explanation and the file name passed in.
    const std::string line = test::capture_stdout([&] { er_wmsg_(c.group, c.number, "x.img", ier); });
    EXPECT_NE(line.find(c.says), std::string::npos) << c.group << " " << c.number << ": " << line;
    EXPECT_NE(line.find("x.img"), std::string::npos) << line;
  }
}

TEST_F(Identify, AccessorsRefuseBeforeAnyImage) {
  int a = 1, b = 1, c = 1, d = 1, iret = 0;
  im_qimg(a, b, c, d, iret);
  EXPECT_EQ(iret, IM_NO_IMAGE);
  EXPECT_EQ((std::array<int, 4>{a, b, c, d}), (std::array<int, 4>{IMISSD, IMISSD, IMISSD, IMISSD}));
  // A refused call must leave the record untouched, as the two checks after it show.
  im_smgd("GOES", "IR", 1, 2, "lut", iret);
  EXPECT_EQ(iret, IM_NO_IMAGE);
  EXPECT_EQ(fsig(imgdef.cmsorc), "");
  EXPECT_EQ(imgdef.immxpx, 0);

  // Setting the file type is enough to open the accessors; no file has to be read.
  imgdef.imftyp = kImArea;
  imgdef.imradf = 1, imgdef.imsorc = 7, imgdef.imtype = 19, imgdef.imdpth = 1;
  im_qimg(a, b, c, d, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ((std::array<int, 4>{a, b, c, d}), (std::array<int, 4>{1, 7, 19, 1}));
  // Each text is cut to the width of its field: 20 characters for the source, 8 for the type and
  // 16 for the look-up table.
  im_smgd("A source name longer than twenty", "TYPENAME9", 3, 4, "a-look-up-table-file", iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(imgdef.cmsorc, "A source name longer");
  EXPECT_EQ(imgdef.cmtype, "TYPENAME");
  EXPECT_EQ(imgdef.cmlutf, "a-look-up-table-");
  EXPECT_EQ(imgdef.immnpx, 3);
  EXPECT_EQ(imgdef.immxpx, 4);
}

TEST_F(Identify, CommonBlockFromAFlatBuffer) {
  std::vector<std::byte> buf(kImCommonBytes);
  // Words are numbered from 1 and take four bytes each, so word 8 starts at byte 28. Values are
  // copied as they are, so floats need the f suffix: four bytes of a double would be nonsense.
  auto put = [&](int k, auto v) { std::memcpy(buf.data() + 4 * (k - 1), &v, 4); };
  // Each word holds 100 plus its own number, so a field read from the wrong place shows where it
  // came from: imleft must be 110, word 10.
  for (int k = 1; k <= 31; ++k) put(k, 100 + k);
  put(8, 2.5f);    // rmxres
  put(14, 0.75f);  // rmxysc
  put(28, 1.5f);   // rmbelv
  const std::string texts = "GOES-EAST IMAGER    IR 10.7 GVARBRIT";
  // The texts start right after the 31 words, at byte 124, and run on without separators in widths
  // of 20, 8, 4 and 4.
  std::memcpy(buf.data() + 124, texts.data(), texts.size());
  int iret = 99;
  im_icmn(buf, iret);
  EXPECT_EQ(iret, 0);
  const ImgDef& d = imgdef;
  EXPECT_EQ(d.imftyp, 101);
  EXPECT_EQ(d.rmxres, 2.5f);
  EXPECT_EQ(d.imleft, 110);
  EXPECT_EQ(d.rmxysc, 0.75f);
  EXPECT_EQ(d.imradf, 127);
  EXPECT_EQ(d.rmbelv, 1.5f);
  EXPECT_EQ(d.imtime, 131);
  // Each text fills its own field and no more.
  EXPECT_EQ(d.cmsorc, "GOES-EAST IMAGER    ");
  EXPECT_EQ(d.cmtype, "IR 10.7 ");
  EXPECT_EQ(d.cmtype.size(), 8u);
  EXPECT_EQ(d.cmstyp, "GVAR");
  EXPECT_EQ(d.cmcalb, "BRIT");
  EXPECT_EQ(d.cmlutf.size(), 16u);

  // A short buffer loads only what it holds.
  imgdef = ImgDef{};
  // Ten bytes hold two whole words and half of the third, so imdoff keeps its cleared value
  // instead of taking a partial one.
  im_icmn(std::span(buf).first(10), iret);
  EXPECT_EQ(imgdef.imftyp, 101);
  EXPECT_EQ(imgdef.imbank, 102);
  EXPECT_EQ(imgdef.imdoff, 0);
}

}  // namespace
}  // namespace broma
