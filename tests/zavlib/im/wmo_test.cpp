#include <gtest/gtest.h>

#include <bzlib.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "common/field.h"
#include "im_fixture.h"

namespace broma {
namespace {

class Wmo : public test::ImTest {
 protected:
  void SetUp() override {
    test::ImTest::SetUp();
    test::write_radar_tables(td, "tbl");
  }
  // im_nexz on bytes; its status, with itype, ioff and what it printed.
  int framed(const std::vector<unsigned char>& bytes, int nline) {
    test::save_bytes(td.file("wmo"), bytes);
    itype = ioff = -1;
    int iret = 99;
    out = test::capture_stdout([&] { im_nexz(td.file("wmo"), nline, itype, ioff, iret); });
    return iret;
  }
  int itype = -1, ioff = -1;
  std::string out;
  test::ScopedEnv root{"KZDESK", td.path() + "/tbl"};
};

const std::vector<unsigned char> kPlain = test::nids_message(19).bytes();

TEST_F(Wmo, ThreeKindsInBothFramings) {
  for (const int nline : {4, 2}) {
    const std::string env = test::wmo_envelope(nline);
    const int len = static_cast<int>(env.size());
    ASSERT_EQ(framed(test::joined(env, kPlain), nline), 0) << nline;
    EXPECT_EQ(itype, kImNids);
    EXPECT_EQ(ioff, len);
    EXPECT_EQ(imgdef.imprsz, len);
    EXPECT_EQ(imgdef.imnpix, 460);

    const std::vector<unsigned char> z = test::zlib_product(kPlain);
    ASSERT_EQ(z[0], 0x78);  // a zlib header where the message code would be
    ASSERT_EQ(framed(test::joined(env, z), nline), 0) << nline << out;
    EXPECT_EQ(itype, kImZlibNids);
    EXPECT_EQ(ioff, 0);
    EXPECT_EQ(imgdef.imprsz, len);
    EXPECT_EQ(imgdef.imtype, 19);

    ASSERT_EQ(framed(test::joined(env, test::bzip_product(test::nids_message(94))), nline), 0) << nline;
    EXPECT_EQ(itype, kImBzipNids);
    EXPECT_EQ(ioff, 120 + len);
    EXPECT_EQ(imgdef.imprsz, 120);
    EXPECT_EQ(imgdef.imtype, 94);
  }
}

TEST_F(Wmo, ZlibStreams) {
  const std::string env = test::wmo_envelope(2);
  // Joined streams make one message.
  ASSERT_EQ(framed(test::joined(env, test::zlib_product(kPlain, 3, 100)), 2), 0) << out;
  EXPECT_EQ(itype, kImZlibNids);
  EXPECT_EQ(imgdef.imldat, 986);
  // A stream that does not fit the 5000 bytes.
  std::vector<unsigned char> big = kPlain;
  big.resize(6000, 0);
  EXPECT_EQ(framed(test::joined(env, test::zlib_product(big)), 2), IM_BAD_COMPRESSION);
  EXPECT_NE(out.find("large inflate error: "), std::string::npos) << out;
  // A stream cut short.
  auto cut = test::zlib_product(kPlain);
  cut.resize(cut.size() / 2);
  EXPECT_EQ(framed(test::joined(env, cut), 2), IM_BAD_COMPRESSION);
  // A control block longer than the data, or no lines after it.
  auto deflated = [](std::vector<unsigned char> plain) {
    uLongf len = compressBound(static_cast<uLong>(plain.size()));
    std::vector<unsigned char> z(len);
    EXPECT_EQ(compress(z.data(), &len, plain.data(), static_cast<uLong>(plain.size())), Z_OK);
    z.resize(len);
    return z;
  };
  // (Bytes that do not compress, so that the streams are as long as a
  // message header.)
  std::vector<unsigned char> ccb(80);
  for (std::size_t k = 0; k < ccb.size(); ++k) ccb[k] = static_cast<unsigned char>('a' + (k * 7919) % 23);
  ccb[0] = 0, ccb[1] = 80;  // 160 bytes
  EXPECT_EQ(framed(test::joined(env, deflated(ccb)), 2), IM_BAD_COMPRESSION);
  ccb[1] = 3;  // 6 bytes, then no line end
  EXPECT_EQ(framed(test::joined(env, deflated(ccb)), 2), IM_BAD_COMPRESSION);
  // A message shorter than its header.
  std::vector<unsigned char> shortmsg(kPlain.begin(), kPlain.begin() + 100);
  EXPECT_EQ(framed(test::joined(env, test::zlib_product(shortmsg)), 2), IM_HEADER_UNREADABLE);
  // Not zlib at all: a message of a code no reader takes.
  std::vector<unsigned char> junk(300, 0x55);
  EXPECT_EQ(framed(test::joined(env, junk), 2), IM_MESSAGE_NOT_TAKEN);
  EXPECT_EQ(out, "");
}

TEST_F(Wmo, EnvelopesThatAreWrong) {
  EXPECT_EQ(framed(test::joined(test::wmo_envelope(2, "SDXX54 KOUN 171200"), kPlain), 2), IM_BAD_ENVELOPE);
  EXPECT_EQ(framed(test::joined(test::wmo_envelope(4, "TTAA00 KOUN 171200"), kPlain), 4), IM_BAD_ENVELOPE);
  // The file ends inside the envelope.
  const std::string env = test::wmo_envelope(4);
  EXPECT_EQ(framed(test::joined(env.substr(0, env.size() - 2), {}), 4), IM_BAD_ENVELOPE);
  // A plain message shorter than its header.
  EXPECT_EQ(framed(test::joined(env, std::vector<unsigned char>(kPlain.begin(), kPlain.begin() + 120)), 4),
            IM_HEADER_UNREADABLE);
  // A plain message of a mosaic source, or without the block divider, is
  // not taken; nor a message of a code outside 16..135 that is no zlib
  // stream (a readable product no reader draws).
  test::RadarMessage m = test::nids_message(19);
  m.h(7, 10000);
  EXPECT_EQ(framed(test::joined(env, m.bytes()), 4), IM_MESSAGE_NOT_TAKEN);
  m = test::nids_message(19);
  m.h(10, 0);
  EXPECT_EQ(framed(test::joined(env, m.bytes()), 4), IM_MESSAGE_NOT_TAKEN);
  m = test::nids_message(138);
  EXPECT_EQ(framed(test::joined(env, m.bytes()), 4), IM_MESSAGE_NOT_TAKEN);
  // The header reader's own refusal comes back.
  m = test::nids_message(19);
  m.h(71, 461);
  EXPECT_EQ(framed(test::joined(env, m.bytes()), 4), IM_BAD_HEADER);
  int iret = 0, t = 0, o = 0;
  im_nexz(td.file("none"), 4, t, o, iret);
  EXPECT_EQ(iret, IM_READ_FAILED);
}

TEST_F(Wmo, HighResolutionFilesUnframed) {
  for (const bool compressed : {true, false}) {
    test::save_bytes(td.file("hr"), test::bzip_product(test::nids_message(134), compressed));
    int iret = 99;
    im_nexbz(td.file("hr"), itype, ioff, iret);
    ASSERT_EQ(iret, 0) << compressed;
    EXPECT_EQ(itype, kImBzipNids);
    EXPECT_EQ(ioff, 0);
    EXPECT_EQ(imgdef.imprsz, 120);
    EXPECT_EQ(imgdef.imnpix, 460);
    EXPECT_EQ(imgdef.imtype, 134);
  }
  // Compressed data that are not bzip2.
  std::vector<unsigned char> bad = test::nids_message(134).bytes();
  bad[100] = 0, bad[101] = 1;
  test::save_bytes(td.file("hr"), bad);
  int iret = 99;
  out = test::capture_stdout([&] { im_nexbz(td.file("hr"), itype, ioff, iret); });
  EXPECT_EQ(iret, IM_BAD_COMPRESSION);
  EXPECT_NE(out.find("BZ2_bzBuffToBuffDecompresr return error("), std::string::npos) << out;
  // Shorter than the message header, or not there.
  test::save_bytes(td.file("hr"), std::vector<unsigned char>(bad.begin(), bad.begin() + 100));
  im_nexbz(td.file("hr"), itype, ioff, iret);
  EXPECT_EQ(iret, IM_HEADER_UNREADABLE);
  im_nexbz(td.file("none"), itype, ioff, iret);
  EXPECT_EQ(iret, IM_READ_FAILED);
}

// bytes bzip2-compressed.
std::vector<unsigned char> bzip2(std::vector<unsigned char> bytes) {
  auto len = static_cast<unsigned int>(bytes.size() + bytes.size() / 100 + 600);
  std::vector<unsigned char> z(len);
  EXPECT_EQ(BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(z.data()), &len, reinterpret_cast<char*>(bytes.data()),
                                     static_cast<unsigned int>(bytes.size()), 9, 0, 0),
            BZ_OK);
  z.resize(len);
  return z;
}

// What the library itself says of data in room bytes.
int library_status(std::vector<unsigned char> data, unsigned int room) {
  std::vector<char> out(room);
  return BZ2_bzBuffToBuffDecompress(out.data(), &room, reinterpret_cast<char*>(data.data()),
                                    static_cast<unsigned int>(data.size()), 0, 0);
}

TEST(Symbology, InflatedOnceForTheSameBytes) {
  im_forget_symbology();
  std::vector<unsigned char> plain(3000);
  for (std::size_t k = 0; k < plain.size(); ++k) plain[k] = static_cast<unsigned char>(k * 7 % 253);
  const auto z = bzip2(plain);
  std::span<const unsigned char> first, again;
  ASSERT_EQ(im_inflate_symbology(z, 499880, first), BZ_OK);
  EXPECT_EQ(std::vector<unsigned char>(first.begin(), first.end()), plain);
  ASSERT_EQ(im_inflate_symbology(z, 499880, again), BZ_OK);
  EXPECT_EQ(again.data(), first.data());  // kept, not inflated again

  // A smaller room answers as the library would.
  for (const unsigned int room : {1u, 2999u, 3000u, 3001u, 499880u}) {
    std::span<const unsigned char> out;
    EXPECT_EQ(im_inflate_symbology(z, room, out), library_status(z, room)) << room;
  }

  // Other bytes are inflated anew.
  std::vector<unsigned char> other = plain;
  other[1234] ^= 0x55;
  std::span<const unsigned char> out;
  ASSERT_EQ(im_inflate_symbology(bzip2(other), 499880, out), BZ_OK);
  EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.end()), other);

  // Cut data fail, in the same room and in a smaller one.
  const std::vector<unsigned char> cut(z.begin(), z.end() - 30);
  EXPECT_EQ(im_inflate_symbology(cut, 499880, out), library_status(cut, 499880));
  EXPECT_NE(im_inflate_symbology(cut, 400000, out), BZ_OK);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace broma
