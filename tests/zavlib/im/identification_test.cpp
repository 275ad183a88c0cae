#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "im_fixture.h"
#include "plot/access/records.h"
#include "plot/map/map.h"

namespace broma {
namespace {

// What the stand-in readers were asked for, in order.
std::string calls;

void answer(const char* who, int status, int& iret) {
  calls += who;
  calls += ' ';
  iret = status;
}

void write_file(const std::string& path, const std::vector<unsigned char>& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                               static_cast<std::streamsize>(b.size()));
}

// The first bytes of a radar product: message code, source id, the block
// divider and the product code, in big- or little-endian halfwords.
std::vector<unsigned char> radar_lead(int code, int source, bool big) {
  std::vector<unsigned char> b(200, 0);
  auto half = [&](int k, int v) {
    const auto hi = static_cast<unsigned char>((v >> 8) & 0xff), lo = static_cast<unsigned char>(v & 0xff);
    b[static_cast<std::size_t>(2 * k - 2)] = big ? hi : lo;
    b[static_cast<std::size_t>(2 * k - 1)] = big ? lo : hi;
  };
  half(1, code);
  half(7, source);
  half(10, -1);
  half(16, code);
  return b;
}

std::vector<unsigned char> bytes_of(std::string_view s, std::size_t size = 64) {
  std::vector<unsigned char> b(s.begin(), s.end());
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
    test::ImTest::SetUp();
    calls.clear();
    td.write("tbl/sat/imgtyp.tbl",
             "! source             type      min  max  source type depth lut\n"
             "GOES-10 AREA         IR        0    255  70     1    1     ir.tbl\n"
             "GOES-12 GINI         WV        0    255  72     8    1     wv.tbl\n");
    im_nihd_hook = [](std::string_view, int& iret) { answer("nihd", 0, iret); };
    im_unhd_hook = [](std::string_view, int& iret) { answer("unhd", 0, iret); };
    im_nohd_hook = [](std::string_view, int& iret) { answer("nohd", 0, iret); };
    im_ncdf_hook = [](std::string_view, int& iret) { answer("ncdf", -2, iret); };
    im_nexbz_hook = [](std::string_view, int, int& itype, int& ioff, int& iret) {
      itype = 12, ioff = 0;
      answer("nexbz", 0, iret);
    };
    im_nexz_hook = [](std::string_view, int nline, int& itype, int& ioff, int& iret) {
      itype = nline == 4 ? 3 : 6;
      ioff = 30;
      answer(nline == 4 ? "nexz4" : "nexz2", 0, iret);
    };
  }
  test::ScopedEnv root{"ZAVTBL", td.path() + "/tbl"};
};

struct IdCase {
  const char* file;
  int iret;
  int imftyp;
  const char* readers;
};

TEST_F(Identify, TheFirstBytesChooseTheReader) {
  ps_area().save(td.file("area"));
  ps_area().save(td.file("area.swapped"), true);
  test::GiniWriter g20 = test::polar_gini(700000, -1000000, -1050000, 10000, 10000);
  g20.save(td.file("gini20"));
  test::GiniWriter g24 = g20;
  g24.heading = 25;
  g24.save(td.file("gini24"));
  write_file(td.file("short"), std::vector<unsigned char>(31, 0));
  write_file(td.file("nids.be"), radar_lead(19, 300, true));
  write_file(td.file("nids.le"), radar_lead(19, 300, false));
  write_file(td.file("nids94"), radar_lead(94, 300, true));
  write_file(td.file("nids9999"), radar_lead(19, 9999, true));
  write_file(td.file("mosaic10000"), radar_lead(19, 10000, true));
  write_file(td.file("mosaic.le"), radar_lead(500, 10001, false));
  write_file(td.file("nowrad"), bytes_of(std::string("\x00\xf0\x09", 3)));
  write_file(td.file("netcdf"), bytes_of(std::string("CDF\x01", 4)));
  write_file(td.file("netcdf.swapped"), bytes_of(std::string("DC\x01" "F", 4)));
  write_file(td.file("soh"), bytes_of(std::string("\x01\r\r\n000 \r\r\n", 10)));
  write_file(td.file("sdus"), bytes_of("SDUS54 KOUN 271200\r\r\n"));
  write_file(td.file("text"), bytes_of("just some text that is no image at all"));

  const std::vector<IdCase> cases = {
      {"short", IM_READ_FAILED, -1, ""},
      {"missing", IM_READ_FAILED, -1, ""},
      {"area", 0, kImArea, ""},
      {"area.swapped", 0, kImArea, ""},
      {"gini20", 0, kImGini, ""},
      {"gini24", 0, kImGini, ""},
      {"nids.be", 1, kImNids, "nihd "},
      {"nids.le", 1, kImNids, "nihd "},
      {"nids94", 1, kImBzipNids, "nexbz "},
      {"nids9999", 1, kImNids, "nihd "},
      {"mosaic10000", 1, kImNids, "unhd "},
      {"mosaic.le", 1, kImNids, "unhd "},
      {"nowrad", 1, kImNowrad, "nohd "},
      {"netcdf", IM_NOT_IDENTIFIED, -1, "ncdf "},
      {"netcdf.swapped", IM_NOT_IDENTIFIED, -1, "ncdf "},
      {"soh", 1, kImNids, "nexz4 "},
      {"sdus", 1, kImZlibNids, "nexz2 "},
      {"text", IM_NOT_IDENTIFIED, -1, ""},
  };
  for (const IdCase& c : cases) {
    calls.clear();
    reset_plot_state();
    int ier = 0;
    gsmode(1, ier);
    EXPECT_EQ(identify(c.file), c.iret) << c.file;
    EXPECT_EQ(imgdef.imftyp, c.imftyp) << c.file;
    EXPECT_EQ(calls, c.readers) << c.file;
    EXPECT_EQ(imgdef.imbank, 1) << c.file;
    // The name found is kept once the first bytes were read.
    const bool read = c.iret != IM_READ_FAILED;
    EXPECT_EQ(fsig(imgdef.cmfile), read ? td.file(c.file) : "") << c.file;
  }
}

TEST_F(Identify, ProjectionBankAndName) {
  ps_area().save(td.file("area"));
  EXPECT_EQ(identify("area", "rad"), 0);
  EXPECT_EQ(imgdef.imbank, 2);
  EXPECT_EQ(fsig(imgdef.cmsorc), "GOES-10 AREA");
  EXPECT_EQ(fsig(imgdef.cmlutf), "ir.tbl");
  EXPECT_EQ(identify("area", "sat "), 0);
  EXPECT_EQ(imgdef.imbank, 1);

  // Any other projection, even with an image file.
  EXPECT_EQ(identify("area", "XXX"), IM_BAD_PROJECTION);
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
  im_nihd_hook = [](std::string_view, int& iret) {
    imgdef.imnpix = 460;  // half read
    answer("nihd", IM_BAD_HEADER, iret);
  };
  write_file(td.file("nids"), radar_lead(19, 300, true));
  EXPECT_EQ(identify("nids"), IM_BAD_HEADER);
  EXPECT_EQ(imgdef.imftyp, -1);
  EXPECT_EQ(calls, "nihd ");
  // The type table did not run.
  EXPECT_EQ(fsig(imgdef.cmlutf), "");
  int a = 0, b = 0, c = 0, d = 0, ier = 0;
  im_qimg(a, b, c, d, ier);
  EXPECT_EQ(ier, IM_NO_IMAGE);

  // A framed product that does not read is no image either.
  im_nexz_hook = [](std::string_view, int, int& itype, int& ioff, int& iret) {
    itype = 3, ioff = 30;
    answer("nexz", IM_READ_FAILED, iret);
  };
  write_file(td.file("sdus"), bytes_of("SDUS54 KOUN 271200\r\r\n"));
  EXPECT_EQ(identify("sdus"), IM_READ_FAILED);
  EXPECT_EQ(imgdef.imftyp, -1);
}

TEST_F(Identify, TheFrameMovesTheOffsetOfPlainAndBzipProducts) {
  struct Frame {
    int itype, imdoff;
  };
  static int kind = 0;
  for (const Frame f : {Frame{3, 130}, Frame{12, 130}, Frame{6, 100}}) {
    kind = f.itype;
    im_nexz_hook = [](std::string_view, int, int& itype, int& ioff, int& iret) {
      imgdef.imdoff = 100;
      itype = kind;
      ioff = 30;
      iret = 0;
    };
    write_file(td.file("sdus"), bytes_of("SDUS54 KOUN 271200\r\r\n"));
    identify("sdus");
    EXPECT_EQ(imgdef.imftyp, f.itype);
    EXPECT_EQ(imgdef.imdoff, f.imdoff) << f.itype;
  }
}

TEST_F(Identify, ANetcdfReaderThatWorksKeepsItsType) {
  im_ncdf_hook = [](std::string_view, int& iret) { answer("ncdf", 0, iret); };
  write_file(td.file("netcdf"), bytes_of(std::string("CDF\x01", 4)));
  EXPECT_EQ(identify("netcdf"), IM_NOT_IN_TABLE);
  EXPECT_EQ(imgdef.imftyp, kImNetcdf);
}

TEST_F(Identify, EachImageStartsFromAClearedRecord) {
  test::AreaWriter a = ps_area();
  a.d(15) = 12;  // line prefix
  a.d(49) = 8;
  a.d(14) = 1;
  a.save(td.file("area"));
  ASSERT_EQ(identify("area"), 0);
  ASSERT_EQ(imgdef.imprsz, 12);
  ASSERT_EQ(fsig(imgdef.cmstyp), "GVAR");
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
  EXPECT_EQ(d.rmxysc, 1.0f);
  EXPECT_EQ(d.imsorc, 72);
  EXPECT_EQ(fsig(d.cmsorc), "GOES-12 GINI");
}

TEST_F(Identify, AccessorsRefuseBeforeAnyImage) {
  int a = 1, b = 1, c = 1, d = 1, iret = 0;
  im_qimg(a, b, c, d, iret);
  EXPECT_EQ(iret, IM_NO_IMAGE);
  EXPECT_EQ((std::array<int, 4>{a, b, c, d}), (std::array<int, 4>{IMISSD, IMISSD, IMISSD, IMISSD}));
  im_smgd("GOES", "IR", 1, 2, "lut", iret);
  EXPECT_EQ(iret, IM_NO_IMAGE);
  EXPECT_EQ(fsig(imgdef.cmsorc), "");
  EXPECT_EQ(imgdef.immxpx, 0);

  imgdef.imftyp = kImArea;
  imgdef.imradf = 1, imgdef.imsorc = 7, imgdef.imtype = 19, imgdef.imdpth = 1;
  im_qimg(a, b, c, d, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ((std::array<int, 4>{a, b, c, d}), (std::array<int, 4>{1, 7, 19, 1}));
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
  auto put = [&](int k, auto v) { std::memcpy(buf.data() + 4 * (k - 1), &v, 4); };
  for (int k = 1; k <= 31; ++k) put(k, 100 + k);
  put(8, 2.5f);    // rmxres
  put(14, 0.75f);  // rmxysc
  put(28, 1.5f);   // rmbelv
  const std::string texts = "GOES-EAST IMAGER    IR 10.7 GVARBRIT";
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
  im_icmn(std::span(buf).first(10), iret);
  EXPECT_EQ(imgdef.imftyp, 101);
  EXPECT_EQ(imgdef.imbank, 102);
  EXPECT_EQ(imgdef.imdoff, 0);
}

}  // namespace
}  // namespace broma
