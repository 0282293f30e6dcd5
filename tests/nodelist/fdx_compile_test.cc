// Indexes written by the compiler from raw nodelists, read back by the index reader: the
// fixture nodelist with zones, regions, hosts, hubs, points in both forms, private and down
// entries and the two private lists; the shape of the B-tree for a larger list; and the
// compiler's failures.
#include "nodelist/fdx_compile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "config/config.h"
#include "core/bytes.h"
#include "nodelist/fdx.h"
#include "nodelist/nodelist.h"
#include "report_capture.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

namespace fs = std::filesystem;

// Compiles raw nodelists into a temporary index directory, then reads the result back through the
// fdx calls or straight from the bytes of the index file. A test that uses the reader must compile
// first, then set fd_nodelist_dir in the shared configuration, and only then open the index,
// because the reader takes its directory from there. The fixture list gives entries with known
// addresses and names; a generated list of thousands of entries is used where the depth and
// filling of the tree matter.
const fs::path kFixture = fs::path(KETLO_TEST_DATA) / "nodelist";

// Reader, configuration and report handler are state of the whole program, so each test starts
// from a reset and closes the index again. TearDown runs before the members are destroyed, so the
// index is closed before its directory goes away.
class FdxCompileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    capture_reports();
  }
  void TearDown() override {
    fdx_close();
    set_report_handler(nullptr);
  }

  // Compiles the fixture (copied beside nothing else) into the index directory.
  void compile_fixture() {
    // Raw lists and index stand in different directories. The two private lists must lie beside
    // the raw list, or the compiler does not pick them up.
    fs::create_directory(source_.file("in"));
    for (const char* name : {"NODELIST.359", "fdnet.pvt", "fdpoint.pvt"})
      copy_writable(kFixture / name, source_.file("in") + "/" + name);
    const CompileResult result = fdx_compile(source_.file("in/NODELIST.359"), index_.path(), 0);
    // A failed ASSERT leaves only this helper, not the calling test. The index directory is then
    // never set and the test goes on to its own fdx_open.
    ASSERT_EQ(result.error, "");
    config().fd_nodelist_dir = index_.path();
  }

  // Any code but 0 ends the walk, an error as well as the end of the index. Callers therefore
  // compare the whole result or its size, so that a walk cut short shows.
  static std::vector<NetAddress> walk_forward() {
    std::vector<NetAddress> seen;
    NodelistEntry e;
    if (fdx_first(&e) != 0) return seen;
    seen.push_back(e.address);
    while (fdx_next(&e) == 0) seen.push_back(e.address);
    return seen;
  }

  TempDir source_;
  TempDir index_;
};

TEST_F(FdxCompileTest, EveryKindOfLineIsIndexedByAddressInOrder) {
  compile_fixture();
  ASSERT_EQ(fdx_open(false), 0);
  // Zone, region and host lines stand as node 0 of their net: region 24 is 2:24/0. A point sorts
  // directly behind its node, before the next node.
  const std::vector<NetAddress> expected = {
      {1, 1, 0, 0},   {1, 100, 0, 0}, {1, 100, 1, 0}, {1, 100, 2, 0}, {2, 2, 0, 0},
      {2, 24, 0, 0},  {2, 280, 0, 0}, {2, 280, 1, 0}, {2, 280, 1, 1}, {2, 280, 1, 5},
      {2, 280, 1, 7}, {2, 280, 1, 8}, {2, 280, 2, 0}, {2, 280, 2, 3}, {2, 280, 3, 0},
      {2, 280, 4, 0}, {2, 280, 5, 0}, {2, 280, 9, 0}, {3, 3, 0, 0},   {3, 3, 10, 0}};
  EXPECT_EQ(walk_forward(), expected);
}

TEST_F(FdxCompileTest, AddressLookUpsReadTheEntriesOfTheirLines) {
  compile_fixture();
  ASSERT_EQ(fdx_open(false), 0);
  struct Case {
    NetAddress address;
    const char* sysop;  // null: not found
    const char* system;
    const char* phone;
  } const cases[] = {
      {{2, 280, 1, 0}, "Heidi Hub", "Hub One", "49-228-555-0011"},
      {{2, 280, 1, 5}, "Alpha Gamma", "Point Five", "-Unpublished-"},
      {{2, 280, 1, 7}, "Lena Boss Point", "Boss Point Seven", "-Unpublished-"},
      {{2, 280, 3, 0}, "Ivan Private", "Private Box", "-Unpublished-"},
      {{1, 100, 2, 0}, "Dave Down", "Sleepy BBS", "1-555-555-0102"},
      {{2, 24, 0, 0}, "Frank Region", "Germany Region", "49-30-555-0024"},
      // The private lists add entries and correct the weekly list.
      {{2, 280, 9, 0}, "Quentin Friend", "My Friend", "49-228-555-0009"},
      {{2, 280, 2, 0}, "Alpha Gamma", "Some BBS New Phone", "1-555-9999"},
      {{2, 280, 2, 3}, "Rita Mypoint", "My Point", "-Unpublished-"},
      {{2, 280, 1, 2}, nullptr, nullptr, nullptr},
      {{2, 280, 99, 0}, nullptr, nullptr, nullptr},
      {{4, 1, 1, 0}, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    NodelistEntry e;
    const int rc = fdx_find_address(c.address, &e);
    // A null sysop also means null in the other texts, and comparing a std::string with a null
    // pointer is undefined, so these cases must leave the loop here.
    if (!c.sysop) {
      EXPECT_EQ(rc, kNodelistNotFound) << format_address(c.address);
      continue;
    }
    ASSERT_EQ(rc, kNodelistFound) << format_address(c.address);
    EXPECT_EQ(e.address, c.address);
    EXPECT_EQ(e.sysop, c.sysop);
    EXPECT_EQ(e.system_name, c.system);
    EXPECT_EQ(e.phone, c.phone);
  }
  // An address that is not found is an ordinary answer and must not raise a report.
  EXPECT_TRUE(captured_reports().empty());
}

TEST_F(FdxCompileTest, NameLookUpsFindTypedNamesInAnyCaseAndByPrefix) {
  compile_fixture();
  struct Case {
    const char* typed;
    // Alpha Gamma is sysop at two addresses and either will do. 2:280/5 will not, although its key
    // "GAMMA ALPHA BET" begins with the same eleven characters.
    std::vector<NetAddress> any_of;  // empty: not found
  } const cases[] = {
      {"Alpha Gamma", {{2, 280, 1, 5}, {2, 280, 2, 0}}},
      {"alpha GAMMA", {{2, 280, 1, 5}, {2, 280, 2, 0}}},
      {"Alpha_Gamma", {{2, 280, 1, 5}, {2, 280, 2, 0}}},
      {"Alpha Beta Gamma", {{2, 280, 5, 0}}},
      {"Heidi Hub", {{2, 280, 1, 0}}},
      {"Otto Under", {{3, 3, 10, 0}}},
      {"Hub", {{2, 280, 1, 0}}},  // one word: the start of a last name
      {"Rita Mypoint", {{2, 280, 2, 3}}},
      {"Nobody Here", {}},
  };
  for (const Case& c : cases) {
    // Each case opens and closes its own handle, so no search starts from the position the last
    // one left.
    std::optional<NodelistHandle> handle = nodelist_open(true);
    ASSERT_TRUE(handle);
    NodelistEntry e;
    const int rc = nodelist_find(*handle, {}, c.typed, &e);
    if (c.any_of.empty()) {
      EXPECT_EQ(rc, kNodelistNotFound) << c.typed;
    } else {
      ASSERT_EQ(rc, kNodelistFound) << c.typed;
      EXPECT_NE(std::find(c.any_of.begin(), c.any_of.end(), e.address), c.any_of.end())
          << c.typed << " found " << format_address(e.address);
    }
    nodelist_close(*handle);
  }
}

TEST_F(FdxCompileTest, TheNameIndexHoldsEveryNamedEntryInKeyOrder) {
  compile_fixture();
  ASSERT_EQ(fdx_open(true), 0);
  std::vector<std::string> keys;
  ASSERT_EQ(fdx_first(nullptr), 0);
  // fdx_first already stands on an entry, so its key is taken before the first step; a plain while
  // loop would lose it.
  do keys.push_back(fdx_position_key());
  while (fdx_next(nullptr) == 0);
  // The same 20 entries as in the address walk: each has a sysop and so a place in the name index
  // too.
  EXPECT_EQ(keys.size(), 20u);
  // Equal neighbours pass this check, which is needed because two entries belong to Alpha Gamma.
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  // 15 characters of "GAMMA ALPHA BETA".
  EXPECT_NE(std::find(keys.begin(), keys.end(), "GAMMA ALPHA BET"), keys.end());
}

// A nodelist of `nets` nets with `nodes` nodes each, every fifth node with two points.
std::string generated(int nets, int nodes) {
  std::string text = "Zone,2,Zone_Two,Town,Zone_Sysop,1-1,9600,CM\r\n";
  for (int n = 0; n < nets; ++n) {
    // Nets count from 100, so 40 of them end at 2:139.
    text += "Host," + std::to_string(100 + n) + ",Host,Town,Host_Sysop_" + std::to_string(n) +
            ",1-1,9600,CM\r\n";
    for (int f = 1; f <= nodes; ++f) {
      text += "," + std::to_string(f) + ",System,Town,Person" + std::to_string(f) + "_Net" +
              std::to_string(n) + ",1-1,9600,CM\r\n";
      // Points carry no node number of their own and belong to the node line before them, so they
      // must follow it at once. With 100 nodes, 20 of them give 40 points per net.
      if (f % 5 == 0) {
        text += "Point,1,P,Town,Point_One,-,9600\r\n";
        text += "Point,2,P,Town,Point_Two,-,9600\r\n";
      }
    }
  }
  return text;
}

// Checks the tree below `block`: keys ascending across the whole walk, every leaf at the same
// depth, every node but the root between 16 and 32 entries.
struct TreeCheck {
  std::string image;
  size_t block_size;
  size_t entry_size;
  std::vector<std::string> keys;
  int leaf_depth = -1;
  bool balanced = true;
  bool filled = true;

  // Walks in key order: the leftmost child, then each entry followed by its own child. A block
  // holds its count in byte 0, the leftmost child in bytes 1 and 2, and entries from byte 5; 5 +
  // 32 * 23 = 741 is a full block.
  void visit(uint16_t block, int depth, bool root) {
    const auto* b = reinterpret_cast<const uint8_t*>(image.data()) + block * block_size;
    const int count = b[0];
    if (!root && (count < 16 || count > 32)) filled = false;
    const uint16_t leftmost = get_u16(b + 1);
    // A leftmost child of 0 marks a leaf, since block 0 is the control record. The first leaf
    // reached sets the depth that the others must match.
    if (leftmost == 0 && leaf_depth < 0) leaf_depth = depth;
    if (leftmost == 0 && depth != leaf_depth) balanced = false;
    if (leftmost) visit(leftmost, depth + 1, false);
    for (int i = 0; i < count; ++i) {
      const auto* e = b + 5 + i * entry_size;
      // The eight address bytes are big-endian and std::string compares them as unsigned, so text
      // order is address order.
      keys.emplace_back(reinterpret_cast<const char*>(e + 9), 8);
      if (leftmost) visit(get_u16(e + 4), depth + 1, false);
    }
  }
};

TEST_F(FdxCompileTest, ALargeListGivesABalancedTreeWithLogarithmicLookUps) {
  const std::string raw = source_.write("nodelist.001", generated(40, 100));
  const CompileResult result = fdx_compile(raw, index_.path(), 0);
  ASSERT_EQ(result.error, "");
  // One zone, and per net its host, 100 nodes and 40 points: 1 + 40 * 141 = 5641.
  EXPECT_EQ(result.entries, 1u + 40 * (1 + 100 + 40));
  // The filling rule leaves no other height. Two levels hold at most 32 + 33 * 32 = 1088 entries,
  // and four levels need at least 1 + 32 + 544 + 9248 = 9825.
  EXPECT_EQ(result.height, 3);

  TreeCheck check{read_file(index_.file("nodelist.fdx")), 741, 23, {}};
  // The control record keeps the root's block number in bytes 8 and 9.
  check.visit(get_u16(reinterpret_cast<const uint8_t*>(check.image.data()) + 8), 0, true);
  EXPECT_TRUE(check.balanced);
  EXPECT_TRUE(check.filled);
  EXPECT_EQ(check.keys.size(), result.entries);
  EXPECT_TRUE(std::is_sorted(check.keys.begin(), check.keys.end()));
  // Sorting alone would let duplicates through; with no equal neighbours the keys rise strictly.
  EXPECT_EQ(std::adjacent_find(check.keys.begin(), check.keys.end()), check.keys.end());

  config().fd_nodelist_dir = index_.path();
  ASSERT_EQ(fdx_open(false), 0);
  for (const NetAddress& a :
       {NetAddress{2, 2, 0, 0}, NetAddress{2, 120, 50, 2}, NetAddress{2, 139, 100, 0}}) {
    // The counter runs on across look-ups, so only the difference counts: at most one block for
    // each of the three levels.
    const uint64_t before = fdx_blocks_read();
    NodelistEntry e;
    ASSERT_EQ(fdx_find_address(a, &e), kNodelistFound) << format_address(a);
    EXPECT_LE(fdx_blocks_read() - before, 3u);
  }
  EXPECT_EQ(walk_forward().size(), result.entries);
}

TEST_F(FdxCompileTest, ARawListInsideTheIndexDirectoryIsUsedInPlace) {
  copy_writable(kFixture / "NODELIST.359", index_.file("NODELIST.359"));
  const CompileResult result = fdx_compile(index_.file("NODELIST.359"), index_.path(), 0);
  ASSERT_EQ(result.error, "");
  // The private lists add 2:280/9 and 2:280/2.3, which makes 20 in the other tests; their line for
  // 2:280/2 only replaces one.
  EXPECT_EQ(result.entries, 18u);  // no private lists beside it
  std::vector<std::string> names;
  for (const auto& f : fs::directory_iterator(index_.path()))
    names.push_back(f.path().filename().string());
  // A directory is listed in no fixed order. Sorted, capitals come before small letters.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"NODELIST.359", "nodelist.fdx", "userlist.fdx"}));
  config().fd_nodelist_dir = index_.path();
  ASSERT_EQ(fdx_open(false), 0);
  NodelistEntry e;
  ASSERT_EQ(fdx_find_address({3, 3, 10, 0}, &e), kNodelistFound);
  EXPECT_EQ(e.sysop, "Otto Under");
}

TEST_F(FdxCompileTest, BadLinesAreLeftOutAndFailuresLeaveNoIndex) {
  const std::string raw =
      source_.write("netlist",
                    "Point,1,X,T,Orphan,1,9600\r\nZone,2,Z,T,Zone_Sysop,1,9600\r\n"
                    "Frobnicate,1,X,T,S,1,9600\r\n,x,X,T,S,1,9600\r\nBoss,280/1\r\n"
                    ",5,X,T,Fine_Node,1,9600\r\n");
  const CompileResult result = fdx_compile(raw, index_.path(), 0);
  ASSERT_EQ(result.error, "");
  // Only the zone line and node 5 are left. Bad lines become warnings, not an error, and the
  // numbers in the warnings count the good lines as well.
  EXPECT_EQ(result.entries, 2u);
  EXPECT_EQ(result.warnings,
            (std::vector<std::string>{"netlist line 1: Point without its node: left out",
                                      "netlist line 3: unknown keyword: left out",
                                      "netlist line 4: no entry number: left out",
                                      "netlist line 5: Boss without a full address: left out"}));
  EXPECT_TRUE(fs::exists(index_.file("nodelist.lst")));  // no extension of three characters

  // A fresh directory, because index_ already holds the index of the compile above.
  TempDir empty;
  EXPECT_EQ(fdx_compile(source_.file("missing.123"), empty.path(), 0).error.find("cannot read"),
            0u);
  EXPECT_EQ(fdx_compile(raw, empty.file("no-such-dir"), 0).error,
            empty.file("no-such-dir") + " is not a directory");
  EXPECT_TRUE(fs::is_empty(empty.path()));
}

}  // namespace
}  // namespace ketlo::testing
