// NOWrad code streams and netCDF bytes.
#include <netcdf.h>

#include "common/missing.h"
#include "driver/active/gn/pixel_fixture.h"
#include "support/pixel_writer.h"

namespace broma::test {
namespace {

class NowradPixels : public PixelTest {
 protected:
  // The record as the header reader leaves it; the marker's offset found
  // in the file.
  void record(const std::vector<unsigned char>& file, int lines, int elements) {
    // A reference, so these assignments fill the global record that allocate_image and crnowr read
    // next. It has to be filled first, since the size of imgData comes from it.
    ImgDef& d = imgdef;
    d.imftyp = 4;
    d.imnlin = lines;
    d.imnpix = elements;
    d.imdpth = 1;
    // With the length missing, crnowr has to work it out from the file size and imdoff.
    d.imldat = IMISSD;
    // The first 00 F0 0C counts, as each line of data begins with the same three bytes. Writing
    // the test as i + 2 < size keeps a file shorter than three bytes from wrapping the unsigned
    // index. With no marker, imdoff keeps its old value.
    for (std::size_t i = 0; i + 2 < file.size(); ++i) {
      if (file[i] == 0 && file[i + 1] == 0xF0 && file[i + 2] == 0x0C) {
        d.imdoff = static_cast<int>(i);
        break;
      }
    }
  }
  std::vector<unsigned char> decode(const std::vector<unsigned char>& codes, int lines = 3, int elements = 300) {
    const auto file = nowrad_file(lines, elements, codes);
    record(file, lines, elements);
    allocate_image();
    // 99 is a value the reader must overwrite, so a reader that sets no status fails the test.
    int iret = 99;
    crnowr(save("img.nowrad", file), iret);
    EXPECT_EQ(iret, CR_OK);
    return imgData;
  }
  // Expands (count, colour) pairs into one image line: {3, 5} gives 5 5 5 and then zeros up to
  // width. The resize also cuts runs longer than width.
  static std::vector<unsigned char> row(std::vector<std::pair<int, int>> runs, std::size_t width = 300) {
    std::vector<unsigned char> r;
    for (const auto& [n, c] : runs) r.insert(r.end(), static_cast<std::size_t>(n), static_cast<unsigned char>(c));
    r.resize(width, 0);
    return r;
  }
};

TEST_F(NowradPixels, TheCodes) {
  struct Case {
    const char* what;
    std::vector<unsigned char> codes;  // after the line number
    std::vector<unsigned char> line1;
  };
  // The low nibble is the colour and the count is stored less one. 0x25 is 2 + 1 = 3 pixels of 5;
  // 0xE7 0x09 takes its count from the next byte, 9 + 1 = 10 pixels of 7; 0xD3 0x01 0x00 takes two
  // bytes, high first, 256 + 1 = 257 pixels of 3. 0xF0 is skipped together with the byte after it,
  // 0xF5 alone. In the control pair case the 0x00 before 0xF0 is still a run of one pixel of 0.
  const std::vector<Case> cases{
      {"short run", {0x25}, row({{3, 5}})},
      {"byte run", {0xE7, 0x09}, row({{10, 7}})},
      {"two-byte run", {0xD3, 0x01, 0x00}, row({{257, 3}}, 300)},
      {"control pair passed over", {0x21, 0x00, 0xF0, 0x00, 0x14}, row({{3, 1}, {1, 0}, {2, 4}})},
      {"other control codes", {0x21, 0xF5, 0x13}, row({{3, 1}, {2, 3}})},
      {"a run past the line is cut", {0xD2, 0x02, 0x00}, row({{300, 2}})},
      {"a code cut by the end", {0x21, 0xD3, 0x01}, row({{3, 1}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_pixel_state();
    // The codes follow the line marker, so they open with the line number as two bytes, here 1.
    std::vector<unsigned char> codes{0x00, 0x01};
    codes.insert(codes.end(), c.codes.begin(), c.codes.end());
    if (std::string_view(c.what) == "a code cut by the end") {
      // No end mark: the data end inside the code.
      const auto file = nowrad_file(3, 300, codes);
      // Zeros at the tail are stripped first so that the three bytes then removed are the end mark
      // itself. The data then stop after 0xD3 0x01, with the second count byte gone, and that run
      // must draw nothing.
      std::vector<unsigned char> cut(file.begin(), file.end());
      while (cut.back() == 0) cut.pop_back();
      cut.resize(cut.size() - 3);  // the end mark
      record(cut, 3, 300);
      allocate_image();
      int iret = 99;
      crnowr(save("cut.nowrad", cut), iret);
      EXPECT_EQ(iret, CR_OK);
    } else {
      decode(codes);
    }
    EXPECT_EQ(std::vector<unsigned char>(imgData.begin(), imgData.begin() + 300), c.line1);
  }
}

TEST_F(NowradPixels, LinesByNumberAndTheEndMark) {
  // Line 3, then line 1; line 2 is not mentioned; line 7 is outside.
  const std::vector<unsigned char> codes{0x00, 0x03, 0x34, 0x00, 0xF0, 0x0C, 0x00, 0x01, 0x19, 0x00, 0xF0, 0x0C,
                                         0x00, 0x07, 0xE9, 0xFF, 0x00, 0xF0, 0x02, 0x00, 0xF0, 0x0C, 0x00, 0x02, 0x36};
  const auto img = decode(codes, 3, 8);
  EXPECT_EQ(img, (std::vector<unsigned char>{9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 0, 0, 0, 0}));
}

TEST_F(NowradPixels, ADataLengthLeftMissingIsTheRestOfTheFile) {
  const auto file = nowrad_file(2, 4, {0x00, 0x02, 0x35});
  record(file, 2, 4);
  allocate_image();
  int iret = 99;
  crnowr(save("img.nowrad", file), iret);
  EXPECT_EQ(iret, CR_OK);
  // The reader stores the length it worked out back into the record.
  EXPECT_EQ(imgdef.imldat, static_cast<int>(file.size()) - imgdef.imdoff);
  EXPECT_EQ(imgData, (std::vector<unsigned char>{0, 0, 0, 0, 5, 5, 5, 5}));

  // One byte past the end of a file that does exist gives the same status as a file that does not.
  imgdef.imdoff = static_cast<int>(file.size()) + 1;
  crnowr(td.file("img.nowrad"), iret);
  EXPECT_EQ(iret, CR_NO_FILE);
  crnowr(td.file("absent"), iret);
  EXPECT_EQ(iret, CR_NO_FILE);
}

class NetcdfPixels : public PixelTest {
 protected:
  // A test-made image of lines x elements whose pixel k is k mod 251.
  std::string image(int lines, int elements) {
    NetcdfWriter w;
    w.lines = lines;
    w.elements = elements;
    const std::string path = td.file("img.nc");
    EXPECT_TRUE(w.save(path));
    int nc = 0;
    EXPECT_EQ(nc_open(path.c_str(), NC_WRITE, &nc), NC_NOERR);
    // The variable is written as signed bytes, so 200 is stored as -56 and must come back as 200
    // in the unsigned imgData.
    std::vector<signed char> px(static_cast<std::size_t>(lines * elements));
    for (std::size_t k = 0; k < px.size(); ++k) px[k] = static_cast<signed char>(k % 251);
    EXPECT_EQ(nc_put_var_schar(nc, 0, px.data()), NC_NOERR);
    // Closing writes the data out, which must happen before the reader opens the path.
    nc_close(nc);
    return path;
  }
  // The size asked for goes into the record and sets the allocation; it need not match the file,
  // which is what the failure test uses.
  int read(const std::string& path, int lines, int elements) {
    imgdef.imftyp = 5;
    imgdef.imnlin = lines;
    imgdef.imnpix = elements;
    imgdef.imdpth = 1;
    return read_with(crncdf, path);
  }
};

TEST_F(NetcdfPixels, VariableZeroAsTheImage) {
  const std::string path = image(20, 30);
  ASSERT_EQ(read(path, 20, 30), CR_OK);
  for (std::size_t k = 0; k < imgData.size(); ++k) ASSERT_EQ(imgData[k], k % 251) << k;
}

TEST_F(NetcdfPixels, FailuresAreReported) {
  const std::string path = image(20, 30);
  // The file is 20 x 30, so one element or one line too many must be refused.
  EXPECT_EQ(read(path, 20, 31), CR_NO_FILE);
  EXPECT_EQ(read(path, 21, 30), CR_NO_FILE);
  EXPECT_EQ(read(td.file("absent.nc"), 20, 30), CR_NO_FILE);
  // The text starts with the signature of a classic netCDF file, so a check of the first bytes
  // alone would let it through.
  EXPECT_EQ(read(td.write("text.nc", "CDF\001 but nothing more"), 20, 30), CR_NO_FILE);
  // A variable 0 that is no byte array.
  const std::string other = td.file("double.nc");
  // The dimensions agree with the 2 x 3 asked for below, which leaves the type as the only reason
  // to refuse it. nc_close also ends define mode, so no nc_enddef is needed.
  int nc = 0, dims[2] = {0, 0}, var = 0;
  ASSERT_EQ(nc_create(other.c_str(), NC_CLOBBER, &nc), NC_NOERR);
  nc_def_dim(nc, "lines", 2, &dims[0]);
  nc_def_dim(nc, "elems", 3, &dims[1]);
  nc_def_var(nc, "image", NC_DOUBLE, 2, dims, &var);
  nc_close(nc);
  EXPECT_EQ(read(other, 2, 3), CR_NO_FILE);
}

}  // namespace
}  // namespace broma::test
