#include "core/text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace lork {
namespace {

TEST(NumText, ShortestFormWithSignColumn) {
  struct Case { double x; const char* text; };
  for (const Case& c : {Case{12, " 12"}, Case{38.98, " 38.98"}, Case{-76.5, "-76.5"},
                        Case{0, " 0"}, Case{-0.0, " 0"}, Case{0.5, " 0.5"},
                        Case{86399.5, " 86399.5"}, Case{1e7, " 10000000"}}) {
    EXPECT_EQ(NumText(c.x), c.text) << c.x;
  }
  EXPECT_EQ(NumTextTrim(38.98), "38.98");
}

// Whole numbers take a shorter road to text; it must end at the same text
// the float formatting gives, on both sides of where floats stop being
// exact.
TEST(NumText, WholeNumbersAsTheFloatFormattingWritesThem) {
  std::mt19937 rng(5);
  std::vector<double> xs = {0, 1, -1, 9, 10, 99999, 16777215, 16777216, 16777217, -16777217, 33554433, 1e9};
  for (int i = 0; i < 20000; ++i) xs.push_back(static_cast<double>(static_cast<int32_t>(rng()) >> (rng() % 31)));
  for (double x : xs) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(x), std::chars_format::fixed);
    EXPECT_EQ(NumTextTrim(x), std::string(buf, r.ptr)) << x;
  }
}

TEST(Val, ReadsLeadingNumberOnly) {
  struct Case { const char* text; double v; };
  for (const Case& c : {Case{"  12abc", 12}, Case{"-76.5W", -76.5}, Case{"abc", 0}, Case{"", 0},
                        Case{".5", 0.5}, Case{"+3", 3}, Case{"1e3x", 1000}, Case{"1e", 1},
                        Case{"-", 0}, Case{"1e999", 0}}) {
    EXPECT_DOUBLE_EQ(Val(c.text), c.v) << c.text;
  }
}

// The digit-by-digit reading must give the very double strtod gives, or
// positions would move by a last bit between the two paths.
TEST(Val, PlainDecimalsAreReadExactlyAsStrtodReadsThem) {
  std::mt19937_64 rng(11);
  std::vector<std::string> texts = {"3859.11", "-07629.22", "0.1", "123456789012345", "999999999999999.",
                                    "0.000000000000001", "86399.99", "-0", "00012.50"};
  for (int i = 0; i < 20000; ++i) {
    const int intDigits = static_cast<int>(rng() % 9), fracDigits = static_cast<int>(rng() % 7);
    std::string t = (rng() % 2) ? "-" : "";
    for (int d = 0; d < intDigits; ++d) t += static_cast<char>('0' + rng() % 10);
    if (fracDigits > 0) t += '.';
    for (int d = 0; d < fracDigits; ++d) t += static_cast<char>('0' + rng() % 10);
    if (intDigits + fracDigits > 0) texts.push_back(t);
  }
  for (const auto& t : texts) {
    const double want = std::strtod(t.c_str(), nullptr);
    const double got = Val(t + "N");
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << t << " gave " << got << ", strtod " << want;
  }
}

// Past 15 digits, and with an exponent, Val leaves the digit-by-digit road;
// the other road must still give strtod's double.
TEST(Val, LongAndExponentFormsAsStrtodReadsThem) {
  for (const char* t : {"1234567890123456789", "0.12345678901234567890", "-9.87654321e-5", "1E+10", "+1.5e3",
                        "2.5e-320", "00000000000000000012.5", "1234567890123456.5"}) {
    const std::string s = *t == '+' ? t + 1 : t;
    const double want = std::strtod(s.c_str(), nullptr);
    const double got = Val(std::string(t) + "x");
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << t << " gave " << got << ", strtod " << want;
  }
}

TEST(Columns, OneBasedAndWidthKeeping) {
  std::string rec = "ABCDEFGHIJ";
  EXPECT_EQ(Cols(rec, 3, 5), "CDE");
  EXPECT_EQ(Cols(rec, 9, 20), "IJ");
  EXPECT_EQ(Cols(rec, 20, 25), "");
  SetCols(rec, 3, "xy");
  EXPECT_EQ(rec, "ABxyEFGHIJ");
  SetCols(rec, 9, "1234");  // past the end is dropped
  EXPECT_EQ(rec, "ABxyEFGH12");
  SetCols(rec, 0, "zz");    // column 0 does not exist
  EXPECT_EQ(rec, "zBxyEFGH12");
  EXPECT_EQ(rec.size(), 10u);
}

TEST(Strings, ClampInsteadOfThrowing) {
  EXPECT_EQ(Mid("hello", 2, 3), "ell");
  EXPECT_EQ(Mid("hello", 0, 2), "he");
  EXPECT_EQ(Mid("hello", 9), "");
  EXPECT_EQ(Left("hi", 5), "hi");
  EXPECT_EQ(Right("hello", 2), "lo");
  EXPECT_EQ(Right("hello", -1), "");
  EXPECT_EQ(Instr("a:b:c", ":", 3), 4);
  EXPECT_EQ(Instr("a:b:c", "x"), 0);
  EXPECT_EQ(Instr("abc", "", 9), 0);
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(UCase("ab1z\xf8"), "AB1Z\xf8");
  EXPECT_EQ(PadTo("abc", 5), "abc  ");
  EXPECT_EQ(PadTo("abcdef", 3), "abc");
}

// Every road through AssignPadded ends at PadTo's text: another string into
// one of any width, and views into the target itself (its start, its middle).
TEST(Strings, AssignPaddedAsPadTo) {
  const std::string base = "ABCDEFGHIJ";
  for (int width : {0, 4, 10, 14}) {
    for (const std::string& start : {std::string(), std::string("xy"), std::string(width > 0 ? width : 1, '.'), base}) {
      std::string dst = start;
      AssignPadded(dst, "call-9", width);
      EXPECT_EQ(dst, PadTo("call-9", width)) << width << " from \"" << start << '"';
    }
    struct Alias { size_t from, len; };
    for (const Alias a : {Alias{0, 10}, Alias{0, 3}, Alias{0, 0}, Alias{2, 5}, Alias{7, 3}}) {
      std::string dst = base;
      const std::string want = PadTo(std::string_view(base).substr(a.from, a.len), width);
      AssignPadded(dst, std::string_view(dst).substr(a.from, a.len), width);
      EXPECT_EQ(dst, want) << width << " from " << a.from << "+" << a.len;
    }
  }
}

// The view and append forms give what the copying helpers give; blank
// tails of every length around the eight-at-a-time step.
TEST(Strings, ViewsAndAppendsAsTheCopyingHelpers) {
  for (const std::string head : {"", "a", "ab c", " x"}) {
    for (size_t blanks = 0; blanks <= 20; ++blanks) {
      const std::string s = head + std::string(blanks, ' ');
      std::string want = s;
      while (!want.empty() && want.back() == ' ') want.pop_back();
      EXPECT_EQ(RTrimView(s), want) << '"' << s << '"';
      EXPECT_EQ(TrimView(s), Trim(s));
    }
  }
  for (int width : {-1, 0, 2, 9}) {
    std::string out = "<";
    AppendPadded(out, "abcd", width);
    EXPECT_EQ(out, "<" + PadTo("abcd", width)) << width;
  }
  for (double x : {0.0, -0.0, 12.0, -76.5, 38.98, 1e40}) {
    std::string out = "=";
    AppendNumText(out, x);
    EXPECT_EQ(out, "=" + NumText(x)) << x;
  }
}

}  // namespace
}  // namespace lork
