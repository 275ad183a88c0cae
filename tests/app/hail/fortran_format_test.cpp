/*
 * Pins down Fortran-style formatted input and output by columns. Single fields are converted by
 * fortran_write_f, fortran_write_i and their read counterparts, and FortranFormat parses a
 * descriptor list and applies it to a row of items that each hold a float or an int. read_record
 * supplies the text lines such a format reads. Numbers too wide for their field become asterisks,
 * whereas bad formats, mismatched items and unreadable text are reported through a false result. A
 * round-trip test ties writing and reading together.
 */
#include "app/hail/fortran_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/test_util.h"

namespace broma {
namespace {

// One write case: x is a double, so a float literal arrives with its own rounding error, and that
// error can decide the last printed digit.
struct FCase {
  double x;
  int w, d;
  const char* text;
};

TEST(FortranWrite, FixedPointFields) {
  // A number that does not fit fills the whole field with asterisks and never widens it, so later
  // columns stay in place. -1000.0 needs seven characters and F6.1 has six.
  const FCase cases[] = {
      {965.0, 5, 0, " 965."},        // F w.0 keeps the point
      {1000.0, 5, 0, "1000."},       // exactly fills
      {10000.0, 5, 0, "*****"},      // one too wide
      {0.0, 8, 1, "     0.0"},
      {22.2f, 5, 1, " 22.2"},        // a REAL value widened
      {-100.0, 6, 1, "-100.0"},
      {-1000.0, 6, 1, "******"},
      {123456.7, 8, 1, "123456.7"},
      {1234567.0, 8, 1, "********"},
      {0.0008f, 6, 3, " 0.001"},     // rounds to nearest
      {0.0004f, 6, 3, " 0.000"},
      {0.5, 3, 2, ".50"},            // leading zero dropped only to fit
      {-0.5, 4, 2, "-.50"},
      {-0.5, 5, 2, "-0.50"},
      {0.5, 2, 2, "**"},
      {0.45f, 4, 1, " 0.4"},         // 0.45f lies below 0.45
      {19.95f, 5, 1, " 20.0"},       // 19.95f lies above 19.95
  };
  for (const auto& c : cases) EXPECT_EQ(fortran_write_f(c.x, c.w, c.d), c.text) << c.x << " F" << c.w << "." << c.d;
}

TEST(FortranWrite, IntegerFields) {
  EXPECT_EQ(fortran_write_i(3, 2), " 3");
  EXPECT_EQ(fortran_write_i(-5, 2), "-5");
  EXPECT_EQ(fortran_write_i(100, 2), "**");
  // The sign takes a column too, so -10 needs three.
  EXPECT_EQ(fortran_write_i(-10, 2), "**");
}

TEST(FortranFormat, ParsesDescriptorsWithRepeatsAndBlanks) {
  const FortranFormat row("(F5.0,F8.1,4F6.1,F7.1,F8.1, F6.1)");
  ASSERT_TRUE(row.ok());
  // 4F6.1 expands to four entries at indices 2 to 5, which makes 1 + 1 + 4 + 1 + 1 + 1 = 9; the
  // blank before the last descriptor is skipped.
  ASSERT_EQ(row.edits().size(), 9u);
  EXPECT_EQ(row.edits()[2].code, 'F');
  EXPECT_EQ(row.edits()[5].width, 6);
  EXPECT_EQ(row.edits()[8].decimals, 1);
  const FortranFormat head("(3X,F5.1,9X,F5.1)");
  ASSERT_TRUE(head.ok());
  EXPECT_EQ(head.edits()[0].code, 'X');
  // For X the leading number is stored as the width of one entry, not as a repeat count as it is
  // for F.
  EXPECT_EQ(head.edits()[0].width, 3);

  // In turn: no parentheses, no decimals, a point without digits, an unknown letter, a zero
  // repeat, a trailing comma, a zero width, and no closing parenthesis.
  for (const char* bad : {"F5.1", "(F5)", "(F5.)", "(Q3)", "(0F5.1)", "(F5.1,)", "(I0)", "(F5.1"})
    EXPECT_FALSE(FortranFormat(bad).ok()) << bad;
}

TEST(FortranFormat, WriteStopsAtTheFirstUnusedDataDescriptor) {
  const FortranFormat row("(F5.0,F8.1,4F6.1,F7.1,F8.1, F6.1)");
  std::string out;
  // Eight items for nine descriptors: the last F6.1 has no item and adds nothing, so the line ends
  // after 52 columns.
  const FortranItem items[] = {966.0f, 0.0f, 22.2f, 21.0f, 28.0f, 23.7f, 15.0f, 345.0f};
  ASSERT_TRUE(row.write(out, items));
  EXPECT_EQ(out, " 966.     0.0  22.2  21.0  28.0  23.7   15.0   345.0");

  // Trailing positioning writes nothing.
  std::string one;
  const FortranItem first[] = {1.0f};
  ASSERT_TRUE(FortranFormat("(F5.1,3X,F5.1)").write(one, first));
  EXPECT_EQ(one, "  1.0");

  const FortranFormat summary("(F8.1,3X,F6.3,5X,I2,6X,F6.1)");
  std::string s;
  // The bare 3 is stored as an int, which I2 requires; 3.0f in its place would be a mismatch.
  const FortranItem sum[] = {4426.0f, 0.005f, 3, 297.5f};
  ASSERT_TRUE(summary.write(s, sum));
  EXPECT_EQ(s, "  4426.0    0.005      3       297.5");
}

TEST(FortranFormat, WriteRefusesMismatchedItems) {
  const FortranFormat f("(F5.1,I2)");
  std::string out = "kept";
  // The first two items suit their descriptors and only the third has none left, yet the output
  // must stay untouched: a failed write leaves no partial text.
  const FortranItem too_many[] = {1.0f, 2, 3};
  EXPECT_FALSE(f.write(out, too_many));
  const FortranItem wrong_type[] = {1, 2};
  EXPECT_FALSE(f.write(out, wrong_type));
  EXPECT_EQ(out, "kept");
}

// One read case; value is compared only when ok is true.
struct ReadCase {
  const char* field;
  int d;
  bool ok;
  float value;
};

TEST(FortranRead, FixedPointFields) {
  // A point in the field overrides d, so d matters only without one: 125 with d = 1 reads as 12.5.
  // Asterisks from an overflowed write are rejected, not taken as zero.
  const ReadCase cases[] = {
      {" 965.", 0, true, 965.0f},
      {"  22.2", 1, true, 22.2f},
      {" 1 2.5", 1, true, 12.5f},   // blanks inside a field are ignored
      {"   125", 1, true, 12.5f},   // no point: the last d digits are the fraction
      {"  965", 0, true, 965.0f},
      {"  1.5E+2", 1, true, 150.0f},
      {" -3.0D1", 1, true, -30.0f},
      {"  1.5+2", 1, true, 150.0f},  // exponent with its sign only
      {"      ", 1, true, 0.0f},     // all blank is zero
      {"  -.50", 2, true, -0.5f},
      {"******", 1, false, 0.0f},
      {" 12a.0", 1, false, 0.0f},
      {"  1.2.", 1, false, 0.0f},
      {"   1E+", 1, false, 0.0f},
      {"     -", 1, false, 0.0f},
      {" 1E+99", 1, false, 0.0f},    // beyond a REAL
  };
  for (const auto& c : cases) {
    // No case expects -1, so a successful read that failed to store its value would show, even for
    // the all-blank field.
    float v = -1.0f;
    EXPECT_EQ(fortran_read_f(c.field, c.d, v), c.ok) << c.field;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.field;
    }
  }
}

TEST(FortranRead, IntegerFields) {
  int v = -1;
  EXPECT_TRUE(fortran_read_i(" 3", v));
  EXPECT_EQ(v, 3);
  // v still holds 3 here, so the zero shows that a blank field is stored as a value and not
  // skipped.
  EXPECT_TRUE(fortran_read_i("  ", v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(fortran_read_i("-1 2", v));
  EXPECT_EQ(v, -12);
  EXPECT_FALSE(fortran_read_i("**", v));
  EXPECT_FALSE(fortran_read_i("x3", v));
  EXPECT_FALSE(fortran_read_i("1.", v));
}

TEST(FortranFormat, ReadsByColumnsAndRejectsShortRecords) {
  const FortranFormat head("(3X,F5.1,9X,F5.1)");
  // The items are filled beforehand because the type each one holds is checked against its
  // descriptor on reading.
  FortranItem two[] = {0.0f, 0.0f};
  // The format spans 3 + 5 + 9 + 5 = 22 columns, exactly the length of this record; the shortened
  // one below has 20.
  ASSERT_TRUE(head.read("    28.0          21.0", two));
  EXPECT_EQ(std::get<float>(two[0]), 28.0f);
  EXPECT_EQ(std::get<float>(two[1]), 21.0f);
  // Values that touch are still apart by column.
  const FortranFormat pair("(F6.1,F6.1)");
  ASSERT_TRUE(pair.read("-100.0-100.5", two));
  EXPECT_EQ(std::get<float>(two[1]), -100.5f);
  // A record cut short is unreadable rather than read as zeros.
  EXPECT_FALSE(head.read("    28.0          21", two));
  EXPECT_FALSE(head.read("", two));
  // The held type must suit the descriptor.
  FortranItem wrong[] = {0, 0.0f};
  EXPECT_FALSE(head.read("    28.0          21.0", wrong));
  const FortranFormat summary("(F8.1,3X,F6.3,5X,I2,6X,F6.1)");
  FortranItem sum[] = {0.0f, 0.0f, 0, 0.0f};
  ASSERT_TRUE(summary.read("  4426.0    0.005      3       297.5", sum));
  EXPECT_EQ(std::get<int>(sum[2]), 3);
  EXPECT_EQ(std::get<float>(sum[1]), 0.005f);
}

// What is written reads back as the nearest REAL to the printed decimal,
// within half a unit of the last place, and writes again the same way.
TEST(FortranFormat, WrittenValuesReadBack) {
  const std::vector<float> values = {0.0f,    -0.04f, 0.05f,     0.0008f, 1.25f,   -9999.0f, 965.43f, 12124.3f,
                                     -62.6f,  297.5f, 4426.04f,  15.049f, -20.35f, 99999.9f, 0.125f,  -56.55f};
  // Width and decimals of each field, tried with every value above.
  const std::pair<int, int> formats[] = {{5, 0}, {8, 1}, {6, 1}, {7, 1}, {6, 3}, {5, 1}};
  for (float x : values) {
    for (auto [w, d] : formats) {
      const std::string s = fortran_write_f(x, w, d);
      ASSERT_EQ(static_cast<int>(s.size()), w);
      // Overflowed fields carry no number to read back; -9999.0 in F5.0, for example, would need
      // six characters.
      if (s.find('*') != std::string::npos) continue;
      float y = 0.0f;
      ASSERT_TRUE(fortran_read_f(s, d, y)) << s;
      // Half a unit of the last place is 0.05 for one decimal; the relative term leaves room for
      // the rounding of the value to a float.
      EXPECT_LE(std::fabs(static_cast<double>(y) - x), 0.5 * std::pow(10.0, -d) + 1e-6 * std::fabs(x))
          << x << " -> " << s;
      // The printed field has its own point, so d plays no part and the result must match the C
      // library's conversion exactly.
      EXPECT_EQ(y, std::strtof(s.c_str(), nullptr)) << s;
      EXPECT_EQ(fortran_write_f(y, w, d), s);
    }
  }
}

TEST(ReadRecord, StripsLineEndsAndHoldsLongLines) {
  test::TempDir dir;
  const std::string longline(600, 'x');
  // Covers three endings: a carriage return with newline, a plain newline after a 600-character
  // line, and a last line ended only by the end of the file.
  const std::string path = dir.write("f.txt", "a b\r\n" + longline + "\nlast");
  std::FILE* f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::string line;
  ASSERT_TRUE(read_record(f, line));
  EXPECT_EQ(line, "a b");
  ASSERT_TRUE(read_record(f, line));
  EXPECT_EQ(line, longline);
  ASSERT_TRUE(read_record(f, line));
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(read_record(f, line));
  std::fclose(f);
}

TEST(ReadRecord, ANulStaysInItsRecordAndMakesItUnreadable) {
  test::TempDir dir;
  // The explicit length keeps the text after the embedded NUL; built from the bare literal, the
  // string would stop at 845 x.
  const std::string first("845 x\0 yz", 9);
  const std::string path = dir.write("f.txt", first + "\n836. 1\n" + std::string(300, 'a') + '\0' + "b\n");
  std::FILE* f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::string line;
  ASSERT_TRUE(read_record(f, line));
  EXPECT_EQ(line, first);
  EXPECT_TRUE(record_has_nul(line));
  ASSERT_TRUE(read_record(f, line));
  EXPECT_EQ(line, "836. 1");
  EXPECT_FALSE(record_has_nul(line));
  ASSERT_TRUE(read_record(f, line));
  // 300 letters, the NUL and the final b: nothing after the NUL is lost, even in a long line.
  EXPECT_EQ(line.size(), 302u);
  EXPECT_FALSE(read_record(f, line));
  std::fclose(f);

  // Even in columns that are skipped.
  FortranItem items[] = {0};
  EXPECT_TRUE(FortranFormat("(2X,I3)").read("  123", items));
  // The literal is split because \0123 would be taken as an octal escape followed by a 3. The NUL
  // sits in a column that 2X skips, and the record is refused all the same.
  EXPECT_FALSE(FortranFormat("(2X,I3)").read(std::string(" \0" "123", 5), items));
}

}  // namespace
}  // namespace broma
