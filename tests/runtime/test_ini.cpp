/*
 * Checks rt::IniFile from text to disk: number formatting, parsing of clean and damaged input,
 * edits and deletes, saving, and exchange with other INI tools. Many tests fill or parse a store,
 * pass it through serialize() and parse(), and compare the result with what went in. Tests that
 * touch the disk work in a TempDir of their own. Where a crash, a size limit or a second writer is
 * needed, they fork a child and judge from the parent by what reached the file. The tests share
 * helpers and one constant table but no changing state, so they can run in any order.
 */
#include "runtime/ini.h"

// Debian's SimpleIni keeps its template bodies behind SI_IMPLEMENTATION and
// ships no UTF-8 converter; our files are UTF-8 already, so none is needed.
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Comparing bits rather than values tells -0.0 from 0.0, which == treats as equal. The copy
// through memcpy avoids reading a double through a pointer of another type.
std::uint64_t bits_of(double d) {
    std::uint64_t b = 0;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Binary mode keeps line endings as they are on disk. A file that cannot be opened gives an empty
// string, so a comparison with expected text fails as it should.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Literal bytes including NULs.
template <size_t N>
std::string bytes(const char (&text)[N]) {
    // N counts the literal's closing NUL, hence N - 1. Passing the length keeps NULs inside the
    // text, where the plain const char* constructor would stop at the first one.
    return std::string(text, N - 1);
}

// Replaces what the file held. The stream closes on return, so the bytes are written out before
// the caller opens the file again.
void spill(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// A fresh directory per test, removed afterwards.
class TempDir {
public:
    // mkdtemp writes the chosen name over the six X's in place, so it needs a writable string.
    // path_ is set only when the directory was made, and the destructor relies on that.
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "ss_ini_XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    // The error_code form keeps a failed removal from throwing out of a destructor. An empty path_
    // means no directory was made, so there is nothing to remove.
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Temporary files a save left behind.
std::vector<std::string> temporaries_in(const fs::path& dir) {
    std::vector<std::string> found;
    // Looks at the directory's own entries, not below them, and goes by the last extension:
    // "a.ini.tmp" counts, "a.tmp.ini" does not.
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".tmp") found.push_back(e.path().filename());
    return found;
}

// The shell returns non-zero both when python3 is absent and when the import fails, so either case
// makes the Python tests skip.
bool have_python() { return std::system("python3 -c 'import configparser' >/dev/null 2>&1") == 0; }

// Runs a Python script with the given argument; returns its standard output.
std::string run_python(const std::string& script, const std::string& arg, const TempDir& dir) {
    // The script goes into the test's own directory and is removed along with it.
    const std::string script_path = dir.file("probe.py");
    spill(script_path, script);
    // Single quotes hold a path with spaces together as one argument, so neither path may contain
    // a single quote. Standard error is folded into the output so that a Python traceback shows up
    // in the failure message.
    const std::string command = "python3 '" + script_path + "' '" + arg + "' 2>&1";
    std::string out;
    // If the pipe cannot be opened the result is empty. The script's exit status is not passed on,
    // so callers must judge by the output or by the file it wrote.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// ------------------------------------------------------------ reals -------

const double kRoundTripValues[] = {
    0.0,
    -0.0,
    0.1,
    1e-300,
    0.2000000001,
    1.0,
    -1.0,
    1.0 / 3.0,
    -0.999969482421875,  // a stick axis at -32767/32768
    0.7071067811865476,  // a diagonal stick
    -3.0518509475997192e-05,
    5e-324,  // smallest denormal
    1.7976931348623157e308,
    123456789012345678.0,
};

// Each value is stored under its index in the table, written as text, and read back from a second
// store. The text must therefore carry enough digits to give back the exact double, down to the
// smallest denormal.
TEST(IniReals, RoundTripBitForBitThroughText) {
    rt::IniFile ini;
    for (size_t i = 0; i < std::size(kRoundTripValues); ++i) {
        ASSERT_TRUE(ini.write_real("v", std::to_string(i), kRoundTripValues[i]));
    }
    const rt::IniFile back = rt::IniFile::parse(ini.serialize());
    for (size_t i = 0; i < std::size(kRoundTripValues); ++i) {
        // Not a value in the table, so a lookup that reported ok without storing anything would
        // fail the comparison below.
        double got = 12345.0;
        ASSERT_EQ(back.lookup_real("v", std::to_string(i), got), rt::IniLookup::ok) << i;
        EXPECT_EQ(bits_of(got), bits_of(kRoundTripValues[i])) << "value " << kRoundTripValues[i];
    }
}

// Negative zero must keep its sign as "-0", or the bit-for-bit round trip would lose it. Reading
// the key as a string shows that write_real stores the same text that format_real gives.
TEST(IniReals, WholeNumbersHaveNoDecimalPoint) {
    const std::pair<double, const char*> cases[] = {{1.0, "1"},     {0.0, "0"},   {-1.0, "-1"},
                                                    {300.0, "300"}, {0.5, "0.5"}, {-0.0, "-0"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(rt::format_real(value), text);
        rt::IniFile ini;
        ini.write_real("s", "k", value);
        EXPECT_EQ(ini.read_string("s", "k", "?"), text);
    }
}

// In the rows marked invalid, value is a filler that the test does not look at.
struct RealCase {
    const char* text;
    rt::IniLookup expect;
    double value;  // when ok
};

// Each text passes through the parser before it is read as a number, so outer spaces and one pair
// of quotes are gone by then. A "; comment" after a value stays part of it, which is why "1 ;
// comment" is invalid rather than 1.
TEST(IniReals, LookupTellsMissingOkAndInvalid) {
    const RealCase cases[] = {
        {"1.5", rt::IniLookup::ok, 1.5},
        {"  -2.25  ", rt::IniLookup::ok, -2.25},
        {"+3", rt::IniLookup::ok, 3.0},
        {"1e3", rt::IniLookup::ok, 1000.0},
        {".5", rt::IniLookup::ok, 0.5},
        {"\"0.25\"", rt::IniLookup::ok, 0.25},  // quotes are stripped at load
        {"+-1", rt::IniLookup::invalid, 0},
        {"++1", rt::IniLookup::invalid, 0},
        {"nan", rt::IniLookup::invalid, 0},
        {"NaN", rt::IniLookup::invalid, 0},
        {"inf", rt::IniLookup::invalid, 0},
        {"-infinity", rt::IniLookup::invalid, 0},
        {"1e999", rt::IniLookup::invalid, 0},
        {"", rt::IniLookup::invalid, 0},
        {"abc", rt::IniLookup::invalid, 0},
        {"1.5x", rt::IniLookup::invalid, 0},
        {"1 2", rt::IniLookup::invalid, 0},
        {"0x10", rt::IniLookup::invalid, 0},
        {"1 ; comment", rt::IniLookup::invalid, 0},
        {"+", rt::IniLookup::invalid, 0},
    };
    for (const auto& c : cases) {
        const auto ini = rt::IniFile::parse(std::string("[s]\nk=") + c.text + "\n");
        // -7.0 is in no row of the table. It shows both that a failed lookup leaves its output
        // alone and that read_real falls back to the default it was given.
        double got = -7.0;
        EXPECT_EQ(ini.lookup_real("s", "k", got), c.expect) << "text '" << c.text << "'";
        if (c.expect == rt::IniLookup::ok) {
            EXPECT_EQ(got, c.value) << c.text;
            EXPECT_EQ(ini.read_real("s", "k", -7.0), c.value) << c.text;
        } else {
            EXPECT_EQ(got, -7.0) << "out must be untouched for '" << c.text << "'";
            EXPECT_EQ(ini.read_real("s", "k", -7.0), -7.0) << c.text;
        }
    }
    // An absent key and an absent section both count as missing, which differs from a key that is
    // present but holds no number.
    const auto ini = rt::IniFile::parse("[s]\nk=1\n");
    double got = 0;
    EXPECT_EQ(ini.lookup_real("s", "other", got), rt::IniLookup::missing);
    EXPECT_EQ(ini.lookup_real("other", "k", got), rt::IniLookup::missing);
    EXPECT_EQ(ini.read_real("other", "k", 4.0), 4.0);
}

// ---------------------------------------------------------- format ---------

TEST(IniFormat, SerializesPlainLinesInInsertionOrder) {
    rt::IniFile ini;
    ini.write_real("unlocked", "world1_level2", 1);
    ini.write_real("unlocked", "world1_level1", 0.5);
    ini.write_string("stars", "world1_level7a", "1");
    ini.write_real("unlocked", "world1_level2", 0);  // overwrite keeps its place
    // Order is that of first insertion, not alphabetical: level2 comes before level1 and keeps its
    // place when its value changes from 1 to 0. A blank line separates sections, but none follows
    // the last.
    EXPECT_EQ(ini.serialize(), "[unlocked]\nworld1_level2=0\nworld1_level1=0.5\n\n[stars]\nworld1_level7a=1\n");
    EXPECT_EQ(ini.section_names(), (std::vector<std::string>{"unlocked", "stars"}));
}

TEST(IniFormat, AwkwardValuesSurviveASaveAndLoad) {
    // Written bare, outer spaces would be trimmed and an outer pair of quotes stripped on loading,
    // so the writer has to protect such values. The NUL case gives its length, 3 + 1 + 4 = 8,
    // because the literal would otherwise end at the NUL.
    const std::string values[] = {"",
                                  "  padded  ",
                                  "\"quoted\"",
                                  "\"",
                                  "a\"b",
                                  "x = y",
                                  "; not a comment",
                                  "tab\tinside",
                                  std::string("nul\0byte", 8),
                                  "é ünïcode"};
    rt::IniFile ini;
    for (size_t i = 0; i < std::size(values); ++i) {
        ASSERT_TRUE(ini.write_string("s", "k" + std::to_string(i), values[i])) << i;
    }
    const auto back = rt::IniFile::parse(ini.serialize());
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(back.read_string("s", "k" + std::to_string(i), "<missing>"), values[i]) << i;
    }
    // No line of the written text may strike the parser as junk, even where a value contains '='
    // or starts with ';'.
    EXPECT_TRUE(back.problems().empty());
}

TEST(IniFormat, RefusesNamesThatCannotBeWrittenAsOneLine) {
    struct Bad {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each of these would read back as something else: '=' would end the key early, '[' would
    // start a header, ';' or '#' a comment. Outer spaces would be trimmed, and a line break would
    // split the entry in two.
    const Bad cases[] = {{"s", "a=b", "1"},  {"s", "[x", "1"},   {"s", ";c", "1"}, {"s", "#c", "1"},
                         {"s", " k", "1"},   {"s", "k ", "1"},   {"s", "", "1"},   {"s", "a\nb", "1"},
                         {"s", "k", "a\nb"}, {"s", "k", "a\rb"}, {" s", "k", "1"}, {"s\n", "k", "1"}};
    for (const auto& c : cases) {
        // A new store for each case shows that a refused write leaves no trace, not even an empty
        // section created before the key or value was checked.
        rt::IniFile ini;
        EXPECT_FALSE(ini.write_string(c.section, c.key, c.value)) << c.section << "/" << c.key;
        EXPECT_FALSE(ini.section_exists(c.section));
        EXPECT_EQ(ini.serialize(), "");
    }
}

// --------------------------------------------------------- hostile ---------

struct HostileCase {
    const char* name;
    // A std::string and not a char pointer, since one of the inputs contains NUL bytes.
    std::string text;
    const char* section;
    const char* key;
    const char* expect;  // nullptr: the key must be missing
};

TEST(IniHostile, ReadsWhatCanBeReadAndNothingElse) {
    // 1 << 20 is 1,048,576 characters. The case that uses it looks up the key on the following
    // line, to show that a huge value does not upset the parsing after it.
    const std::string long_value(1 << 20, 'x');
    // After a broken header such as "[t", keys are dropped until the next good header. Otherwise
    // "k=2" would land in the section before it and replace k=1. Quotes lose one outer pair only,
    // so ""x"" gives "x" with its quotes.
    const HostileCase cases[] = {
        {"bom", "\xEF\xBB\xBF[s]\nk=1\n", "s", "k", "1"},
        {"crlf", "[s]\r\nk=1\r\nj=2\r\n", "s", "j", "2"},
        {"cr only", "[s]\rk=1\rj=2", "s", "j", "2"},
        {"spaces", "  [ s ]  \n  k  =  spaced value  \n", "s", "k", "spaced value"},
        {"comments", "; c\n# c\n[s]\n;k=1\n#k=2\nk=3\n", "s", "k", "3"},
        {"quoted", "[s]\nk = \"  q  \"\n", "s", "k", "  q  "},
        {"one pair only", "[s]\nk=\"\"x\"\"\n", "s", "k", "\"x\""},
        {"duplicate key: last wins", "[s]\nk=1\nk=2\n", "s", "k", "2"},
        {"duplicate section merges", "[s]\na=1\n[t]\nb=2\n[s]\nc=3\n", "s", "a", "1"},
        {"duplicate section merges (2)", "[s]\na=1\n[t]\nb=2\n[s]\nc=3\n", "s", "c", "3"},
        {"key before section", "k=1\n[s]\nj=2\n", "", "k", "1"},
        {"line without '='", "[s]\njunk line\nk=1\n", "s", "k", "1"},
        {"empty key", "[s]\n=5\nk=1\n", "s", "", nullptr},
        {"value with '='", "[s]\nk=a=b\n", "s", "k", "a=b"},
        {"broken header drops its keys", "[s]\nk=1\n[t\nk=2\n", "s", "k", "1"},
        {"broken header, later header works", "[t\nk=2\n[u]\nk=3\n", "u", "k", "3"},
        {"text after header", "[s] ; note\nk=1\n", "s", "k", "1"},
        {"case-sensitive section", "[Stars]\nk=1\n", "stars", "k", nullptr},
        {"case-sensitive key", "[s]\nK=1\n", "s", "k", nullptr},
        {"binary garbage", bytes("\x00\xff[\x01=\n\x7f]]\n[s]\nk=1\n\x00\x00"), "s", "k", "1"},
        {"huge line", "[s]\nk=" + long_value + "\nj=1\n", "s", "j", "1"},
        {"no newline at end", "[s]\nk=1", "s", "k", "1"},
        {"empty file", "", "s", "k", nullptr},
        {"missing section", "[t]\nk=1\n", "s", "k", nullptr},
    };
    for (const auto& c : cases) {
        const auto ini = rt::IniFile::parse(c.text, "hostile.ini");
        const auto got = ini.find(c.section, c.key);
        if (c.expect) {
            // Must be an ASSERT, because the next line dereferences got.
            ASSERT_TRUE(got.has_value()) << c.name;
            EXPECT_EQ(*got, c.expect) << c.name;
        } else {
            EXPECT_FALSE(got.has_value()) << c.name;
        }
        // Whatever was read survives a save unchanged.
        const auto again = rt::IniFile::parse(ini.serialize());
        // The comparison is between two serialised texts, not with the input, as junk lines and
        // odd spacing need not survive the first load.
        EXPECT_EQ(again.serialize(), ini.serialize()) << c.name;
        EXPECT_EQ(again.section_names(), ini.section_names()) << c.name;
    }
}

// A repeated key takes its value from the last line and its place from the first: a=1, b=2, a=3,
// c=4 becomes a=3, b=2, c=4.
TEST(IniHostile, DuplicateKeyKeepsFirstPositionAndOtherKeys) {
    const auto ini = rt::IniFile::parse("[s]\na=1\nb=2\na=3\nc=4\n");
    EXPECT_EQ(ini.key_names("s"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ini.read_string("s", "a", ""), "3");
    EXPECT_EQ(ini.serialize(), "[s]\na=3\nb=2\nc=4\n");
}

// The empty section name stands for keys before any header. They must be written first even when
// added last, since below "[s]" they would be read back as keys of s.
TEST(IniHostile, LooseKeysAreWrittenAboveTheFirstHeader) {
    auto ini = rt::IniFile::parse("[s]\nj=2\n");
    ini.write_string("", "k", "1");
    EXPECT_EQ(ini.serialize(), "k=1\n\n[s]\nj=2\n");
    EXPECT_EQ(rt::IniFile::parse(ini.serialize()).read_string("", "k", ""), "1");
}

TEST(IniHostile, ProblemsNameTheFileAndLine) {
    const auto ini = rt::IniFile::parse("[s]\nk=1\r\njunk\n[t\n", "save.ini");
    ASSERT_EQ(ini.problems().size(), 2u);
    EXPECT_EQ(ini.problems()[0].rfind("save.ini:3: ", 0), 0u) << ini.problems()[0];
    EXPECT_EQ(ini.problems()[1].rfind("save.ini:4: ", 0), 0u) << ini.problems()[1];
    std::string flood;
    for (int i = 0; i < 1000; ++i) flood += "junk\n";
    const auto flooded = rt::IniFile::parse(flood, "flood.ini");
    // The list stops one above kMaxProblems, so a file of nothing but junk cannot make it grow
    // without limit.
    EXPECT_EQ(flooded.problems().size(), rt::IniFile::kMaxProblems + 1);
}

// Comments keep their place among the keys through rewrites, deletes and the
// compaction that many deletes set off; they are never keys.
TEST(IniHostile, CommentsStayInPlaceThroughEditsAndCompaction) {
    std::string text = "; top\n[s]\n; first\n";
    for (int i = 0; i < 3000; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    text += "# last\n";
    auto ini = rt::IniFile::parse(text, "f.ini");
    EXPECT_EQ(ini.key_count("s"), 3000u);
    EXPECT_FALSE(ini.key_exists("s", "; first"));
    // The "; top" comment stands before any header, yet it must not show up as a key there.
    EXPECT_EQ(ini.key_names("").size(), 0u);
    EXPECT_EQ(ini.line_of("s", "k0"), 4u);
    EXPECT_EQ(ini.line_of("s", "k2999"), 3003u);
    // Removes 2999 of the 3000 keys and leaves k0, the one directly after the first comment.
    for (int i = 1; i < 3000; ++i) ini.delete_key("s", "k" + std::to_string(i));
    ini.write_string("s", "k0", "changed");
    ini.write_string("s", "new", "1");
    EXPECT_EQ(ini.line_of("s", "k0"), 0u) << "a value written since has no line";
    EXPECT_EQ(ini.line_of("s", "gone"), 0u);
    // The new key is appended after "# last", because that comment holds its place and does not
    // move to stay at the end.
    EXPECT_EQ(ini.serialize(), "; top\n\n[s]\n; first\nk0=changed\n# last\nnew=1\n");
}

TEST(IniHostile, SectionFloodIsCappedButKnownSectionsStillMerge) {
    std::string text = "[first]\na=1\n";
    // "[first]" already uses one of the kMaxSections places, so the flood fills the rest and the
    // sections after that are dropped along with their keys.
    for (size_t i = 0; i < rt::IniFile::kMaxSections + 50; ++i) {
        text += "[s" + std::to_string(i) + "]\nk=1\n";
    }
    // This header comes after the limit is reached, but it names a section already stored, so its
    // key must still be taken in.
    text += "[first]\nb=2\n";
    const auto ini = rt::IniFile::parse(text, "flood.ini");
    EXPECT_EQ(ini.section_names().size(), rt::IniFile::kMaxSections);
    EXPECT_FALSE(ini.key_exists("s" + std::to_string(rt::IniFile::kMaxSections + 10), "k"));
    EXPECT_EQ(ini.read_string("first", "b", ""), "2");
    EXPECT_FALSE(ini.problems().empty());
}

// ---------------------------------------------------------- deletes --------

TEST(IniDelete, KeysAndSectionsGoAwayOthersStay) {
    // Deleting a key or section that does not exist must change nothing, including when the
    // section itself is absent.
    auto ini = rt::IniFile::parse("[a]\nx=1\ny=2\nz=3\n[b]\nx=4\n[c]\nw=5\n");
    ini.delete_key("a", "y");
    ini.delete_key("a", "missing");
    ini.delete_key("missing", "x");
    EXPECT_FALSE(ini.key_exists("a", "y"));
    EXPECT_EQ(ini.key_count("a"), 2u);
    ini.delete_section("b");
    ini.delete_section("missing");
    EXPECT_FALSE(ini.section_exists("b"));
    EXPECT_TRUE(ini.key_exists("c", "w"));  // index still right after the shift
    ini.write_string("a", "y", "again");    // a re-added key goes to the end
    ini.write_string("b", "x", "new");      // a re-added section goes to the end
    EXPECT_EQ(ini.serialize(), "[a]\nx=1\nz=3\ny=again\n\n[c]\nw=5\n\n[b]\nx=new\n");
}

TEST(IniDelete, ManyDeletesAndRewritesStayConsistent) {
    // Enough churn to make the store reclaim erased keys and dead text.
    rt::IniFile ini;
    for (int i = 0; i < 5000; ++i) ini.write_real("s", std::to_string(i), i);
    // Every third value grows to 400 characters, which leaves its old text unused.
    for (int i = 0; i < 5000; i += 3) ini.write_string("s", std::to_string(i), std::string(400, 'v'));
    // Only multiples of 5 stay, 5000 / 5 = 1000 keys.
    for (int i = 0; i < 5000; ++i) {
        if (i % 5 != 0) ini.delete_key("s", std::to_string(i));
    }
    ASSERT_EQ(ini.key_count("s"), 1000u);
    const auto keys = ini.key_names("s");
    for (size_t n = 0; n < keys.size(); ++n) {
        // The survivors keep their order, so position n must hold key 5n. Position 3 is key 15,
        // which is also a multiple of 3 and so holds the long string, while position 1 is key 5
        // and still holds the number 5.
        const int i = static_cast<int>(n) * 5;
        ASSERT_EQ(keys[n], std::to_string(i));
        if (i % 3 == 0) {
            EXPECT_EQ(ini.read_string("s", keys[n], ""), std::string(400, 'v')) << i;
        } else {
            EXPECT_EQ(ini.read_real("s", keys[n], -1), i) << i;
        }
    }
    EXPECT_FALSE(ini.key_exists("s", "1"));
}

// Numbers that are all equal modulo a power of two pile up in one run of the
// index; the store must notice and spread them without losing any key.
TEST(IniIndex, CollidingFrameNumbersStayFindableInOrder) {
    rt::IniFile ini;
    std::vector<std::string> keys;
    // 16384 is 2 to the 14th, so the numeric keys are all 0 modulo that power. A "room" key after
    // every hundredth adds 200 others, 20,200 in all, and each key's value is its position in the
    // list.
    for (long i = 1; i <= 20000; ++i) {
        keys.push_back(std::to_string(i * 16384));
        if (i % 100 == 0) keys.push_back("room" + std::to_string(i));
    }
    for (size_t n = 0; n < keys.size(); ++n) ASSERT_TRUE(ini.write_real("s", keys[n], static_cast<double>(n)));
    ini.write_real("s", keys[0], -1.0);  // an overwrite after the switch
    ini.delete_key("s", keys[1]);
    ASSERT_EQ(ini.key_count("s"), keys.size() - 1);
    const auto back = rt::IniFile::parse(ini.serialize());
    // The edited store and the one rebuilt from its text must agree, so the index is tested both
    // after edits and after a load.
    const rt::IniFile* stores[] = {&ini, &back};
    for (const rt::IniFile* store : stores) {
        EXPECT_EQ(store->read_real("s", keys[0], 0), -1.0);
        EXPECT_FALSE(store->key_exists("s", keys[1]));
        for (size_t n = 2; n < keys.size(); ++n) {
            // The default -2 was never stored, so a lost key shows up as a mismatch.
            ASSERT_EQ(store->read_real("s", keys[n], -2), static_cast<double>(n)) << keys[n];
        }
    }
    auto expected = keys;
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(back.key_names("s"), expected);
}

// ------------------------------------------------------- files on disk -----

TEST(IniFiles, SaveThenOpenGivesTheSameStore) {
    TempDir dir;
    // A file that does not exist yet gives an empty store and no problem, so a first run is not
    // treated as an error.
    auto ini = rt::IniFile::open(dir.file("LevelsUnlocked.ini"));
    EXPECT_FALSE(ini.section_exists("unlocked"));
    EXPECT_TRUE(ini.problems().empty());
    ini.write_real("unlocked", "world1_level2", 1);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(temporaries_in(dir.path()), std::vector<std::string>{});
    const auto back = rt::IniFile::open(dir.file("LevelsUnlocked.ini"));
    EXPECT_EQ(back.path(), dir.file("LevelsUnlocked.ini"));
    EXPECT_EQ(back.read_real("unlocked", "world1_level2", 0), 1.0);
    EXPECT_EQ(slurp(dir.file("LevelsUnlocked.ini")), "[unlocked]\nworld1_level2=1\n");
}

TEST(IniFiles, UnreadablePlacesGiveAnEmptyStoreAndSavesFailCleanly) {
    TempDir dir;
    fs::create_directory(dir.path() / "a_dir");
    // A path that exists but cannot be read as a file must be reported, unlike one that is simply
    // absent. The store is still usable, only empty.
    const auto from_dir = rt::IniFile::open(dir.file("a_dir"));
    EXPECT_FALSE(from_dir.section_exists(""));
    ASSERT_EQ(from_dir.problems().size(), 1u);
    EXPECT_NE(from_dir.problems()[0].find("a_dir"), std::string::npos);
    EXPECT_FALSE(from_dir.save());  // cannot replace a directory
    EXPECT_TRUE(fs::is_directory(dir.path() / "a_dir"));

    // A store made without a path has nowhere to save to, so save() must return false.
    rt::IniFile unnamed;
    unnamed.write_string("s", "k", "1");
    EXPECT_FALSE(unnamed.save());
    // The missing parent directories are not created by save(); it fails instead.
    auto nowhere = rt::IniFile::open(dir.file("no/such/dir/x.ini"));
    nowhere.write_string("s", "k", "1");
    EXPECT_FALSE(nowhere.save());

    // A sparse file past the size limit is refused without reading it.
    const std::string big = dir.file("big.ini");
    spill(big, "[s]\nk=1\n");
    fs::resize_file(big, rt::IniFile::kMaxFileBytes + 1);
    const auto too_big = rt::IniFile::open(big);
    // The file begins with a valid "[s]" section, so its absence here shows that none of the
    // content was taken in.
    EXPECT_FALSE(too_big.section_exists("s"));
    ASSERT_EQ(too_big.problems().size(), 1u);
    EXPECT_NE(too_big.problems()[0].find("big.ini"), std::string::npos);
}

// The temporary file cannot be written in full (a file size limit stands in
// for a full disk, also when the tests run as root); the old file stays, the
// reason is told, and no temporary file is left.
TEST(IniFiles, SaveKeepsTheOldFileWhenTheTempCannotBeWritten) {
    TempDir dir;
    const std::string path = dir.file("Stars.ini");
    spill(path, "[stars]\nworld1_level9=1\n");
    // The pipe carries the child's report back, since a result set in the child's memory is not
    // visible to the parent.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The size limit cannot be lifted again by an ordinary process, so it is set in a child. The
    // child leaves through _exit, which skips the destructors; otherwise it would delete the
    // TempDir that the parent still has to inspect.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit is 16 bytes, less than the 24 the old entry and its header need. With SIGXFSZ
        // ignored, a write past the limit fails with EFBIG instead of killing the child.
        const rlimit small{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &small);
        auto ini = rt::IniFile::open(path);
        ini.write_string("stars", "world2_level1", "1");
        std::string why;
        const std::string report = ini.save(why) ? std::string("saved") : why;
        if (::write(fds[1], report.data(), report.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent has closed its own write end, so read() returns 0 instead of blocking if the
    // child dies without reporting. Reading one byte less than the buffer holds keeps the text
    // terminated.
    char buffer[256] = {};
    const ssize_t got = ::read(fds[0], buffer, sizeof buffer - 1);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_GT(got, 0);
    EXPECT_EQ(std::string(buffer), std::strerror(EFBIG));
    EXPECT_EQ(slurp(path), "[stars]\nworld1_level9=1\n");
    EXPECT_EQ(temporaries_in(dir.path()), std::vector<std::string>{});
}

// Two games saving the same file at once: each save must land whole, so the
// file always holds one game's complete text, never a mix of both or a cut.
TEST(IniFiles, TwoGamesSavingAtOnceNeverTearTheFile) {
    TempDir dir;
    const std::string path = dir.file("Stars.ini");
    constexpr int kKeys = 3000;
    std::vector<pid_t> games;
    for (const char* value : {"first", "second"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Parsing an empty text under this path gives an empty store that saves there without
            // first reading what the other game wrote.
            rt::IniFile ini(rt::IniFile::parse("", path));
            // Each game writes its own word under all keys, so a file mixing the two can be
            // recognised by its values.
            for (int k = 0; k < kKeys; ++k) ini.write_string("stars", "key" + std::to_string(k), value);
            for (int round = 0; round < 60; ++round)
                if (!ini.save()) ::_exit(3);
            ::_exit(0);
        }
        games.push_back(child);
    }
    int torn = 0, looks = 0;
    // The children are polled without waiting, so the parent keeps reading the file while they
    // save. The pass that reaps the last child still takes one more look, which covers the final
    // state.
    for (int running = 2; running > 0;) {
        for (pid_t& g : games) {
            int status = 0;
            if (g > 0 && ::waitpid(g, &status, WNOHANG) == g) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
                // Zero marks a reaped child. The g > 0 test above then skips it, as waitpid(0,
                // ...) would ask for any child of the process group.
                g = 0;
                --running;
            }
        }
        if (!fs::exists(path)) continue;
        const auto ini = rt::IniFile::open(path);
        ++looks;
        const std::string first = ini.read_string("stars", "key0", "?");
        // A cut file would lack keys or end in a broken line, and a mixed one would disagree
        // between its first and last key.
        const bool whole = ini.problems().empty() && ini.key_count("stars") == kKeys &&
                           ini.read_string("stars", "key" + std::to_string(kKeys - 1), "") == first;
        torn += whole ? 0 : 1;
    }
    EXPECT_EQ(torn, 0) << "of " << looks << " looks at the file";
    EXPECT_EQ(temporaries_in(dir.path()), std::vector<std::string>{});
}

// A child saves in a loop and is killed at random moments; whatever is left
// on disk must be one complete generation, never a torn file.
TEST(IniFiles, SaveIsAtomicWhenKilledMidWrite) {
    TempDir dir;
    const std::string path = dir.file("atomic.ini");
    constexpr int kKeys = 20000;
    // The fixed seed repeats the same delays in each run, though where a kill lands still depends
    // on the machine's timing.
    std::mt19937 rng(20240607);
    int killed_mid_save = 0;
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rt::IniFile ini(rt::IniFile::parse("", path));
            for (int generation = 1; generation < 100000; ++generation) {
                // All keys of a generation carry its number, with "end" set last, so a file that
                // holds two different numbers was not saved whole.
                for (int k = 1; k <= kKeys; ++k) ini.write_real("data", std::to_string(k), generation);
                ini.write_real("data", "end", generation);
                ini.save();
            }
            ::_exit(0);
        }
        // The first child must finish one save, however slow the build is.
        for (int wait = 0; wait < 1000 && !fs::exists(path); ++wait) ::usleep(5000);
        ::usleep(rng() % 30000);
        ::kill(child, SIGKILL);
        // The child is reaped before the directory is read, so nothing can change while the parent
        // looks.
        int status = 0;
        ::waitpid(child, &status, 0);
        // A temp file left behind means the kill landed inside a save.
        if (!temporaries_in(dir.path()).empty()) ++killed_mid_save;
        const auto ini = rt::IniFile::open(path);
        ASSERT_TRUE(ini.problems().empty()) << "round " << round;
        // The numbered keys plus "end", 20,001 in all.
        ASSERT_EQ(ini.key_count("data"), static_cast<size_t>(kKeys + 1)) << "round " << round;
        const double generation = ini.read_real("data", "end", -1);
        ASSERT_GE(generation, 1.0);
        // Steps of 997 sample 21 keys spread over the file, from 1 to 19941, which keeps each
        // round short.
        for (int k = 1; k <= kKeys; k += 997) {
            ASSERT_EQ(ini.read_real("data", std::to_string(k), -1), generation) << "round " << round;
        }
    }
    std::printf("killed inside a save in %d of 25 rounds\n", killed_mid_save);
}

// ---------------------------------------------------- other INI tools ------

TEST(IniInterop, SimpleIniReadsOurFileAndWritesOneWeRead) {
    rt::IniFile ours;
    ours.write_real("leftstickvalue", "2", -0.999969482421875);
    ours.write_real("leftstickvalue", "3", 0.2000000001);
    ours.write_string("stars", "world1_level7a", "1");
    // The case-sensitive variant, since IniFile also treats names differing in case as different.
    CSimpleIniCaseA theirs;
    ASSERT_EQ(theirs.LoadData(ours.serialize()), SI_OK);
    EXPECT_STREQ(theirs.GetValue("stars", "world1_level7a", ""), "1");
    EXPECT_EQ(bits_of(theirs.GetDoubleValue("leftstickvalue", "2", 0)), bits_of(-0.999969482421875));
    EXPECT_EQ(bits_of(theirs.GetDoubleValue("leftstickvalue", "3", 0)), bits_of(0.2000000001));

    TempDir dir;
    CSimpleIniCaseA writer;
    writer.SetValue("unlocked", "world1_level3", "1");
    writer.SetValue("unlocked", "world1_level4", "0.5");
    // Same key, but a section name that differs only in its capital. The two must stay apart, so
    // each keeps its own value when read back.
    writer.SetValue("Unlocked", "world1_level4", "other case");
    ASSERT_EQ(writer.SaveFile(dir.file("simple.ini").c_str()), SI_OK);
    const auto back = rt::IniFile::open(dir.file("simple.ini"));
    EXPECT_TRUE(back.problems().empty());
    EXPECT_EQ(back.read_real("unlocked", "world1_level3", 0), 1.0);
    EXPECT_EQ(back.read_real("unlocked", "world1_level4", 0), 0.5);
    EXPECT_EQ(back.read_string("Unlocked", "world1_level4", ""), "other case");
}

TEST(IniInterop, PythonConfigparserReadsOurFile) {
    if (!have_python()) GTEST_SKIP() << "python3 is not installed";
    TempDir dir;
    rt::IniFile ours(rt::IniFile::parse("", dir.file("ours.ini")));
    for (size_t i = 0; i < std::size(kRoundTripValues); ++i) {
        ours.write_real("values", std::to_string(i), kRoundTripValues[i]);
    }
    ours.write_string("stars", "world1_level9", "1");
    ASSERT_TRUE(ours.save());
    // The option name transform is replaced because configparser lower-cases keys by default.
    // Values come back in hexadecimal, which is exact, so any difference found below comes from
    // reading the file and not from printing the number again.
    const std::string out = run_python(R"(
import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c.read(sys.argv[1], encoding="utf-8")
for k in c["values"]:
    print(k, c["values"].getfloat(k).hex())
print("star", c["stars"]["world1_level9"])
)",
                                       dir.file("ours.ini"), dir);
    std::istringstream lines(out);
    for (size_t i = 0; i < std::size(kRoundTripValues); ++i) {
        std::string key, hex;
        // If Python failed, the words read here come from its traceback or are missing, and the
        // message shows the whole output.
        ASSERT_TRUE(lines >> key >> hex) << out;
        EXPECT_EQ(key, std::to_string(i));
        EXPECT_EQ(bits_of(std::strtod(hex.c_str(), nullptr)), bits_of(kRoundTripValues[i]))
            << "value " << i << " read by Python as " << hex;
    }
    std::string word, star;
    ASSERT_TRUE(lines >> word >> star) << out;
    EXPECT_EQ(star, "1");
}

TEST(IniInterop, WeReadAFileWrittenByPythonConfigparser) {
    if (!have_python()) GTEST_SKIP() << "python3 is not installed";
    TempDir dir;
    const std::string path = dir.file("theirs.ini");
    // The script puts a byte order mark before the comment line and writes CRLF endings, so the
    // loader must cope with both. Without removing the mark, the first line would not be
    // recognised as a comment.
    run_python(R"(
import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c["unlocked"] = {"world1_level1": "1", "world1_level2": repr(0.2000000001)}
c["leftstickvalue"] = {"1": "0", "2": repr(-0.999969482421875), "3": ""}
with open(sys.argv[1], "w", encoding="utf-8", newline="\r\n") as f:
    f.write("\ufeff; written by configparser\n")
    c.write(f)
)",
               path, dir);
    const auto ini = rt::IniFile::open(path);
    ASSERT_TRUE(ini.section_exists("unlocked")) << slurp(path);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(ini.problems().empty()) << ini.problems().front();
    EXPECT_EQ(ini.read_real("unlocked", "world1_level1", 0), 1.0);
    EXPECT_EQ(bits_of(ini.read_real("unlocked", "world1_level2", 0)), bits_of(0.2000000001));
    EXPECT_EQ(bits_of(ini.read_real("leftstickvalue", "2", 0)), bits_of(-0.999969482421875));
    double unused = 0;
    // Key 3 is present with an empty value, so the answer has to be invalid and not missing.
    EXPECT_EQ(ini.lookup_real("leftstickvalue", "3", unused), rt::IniLookup::invalid);
}

}  // namespace
