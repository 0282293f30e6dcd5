// The index reader against index files built by hand from the layout of the format, so that it
// is pinned to the format and not only to our own compiler: data references into the raw
// nodelist, the two private lists and the node database, searches that stop in inner nodes,
// in-order walks through inner nodes, and the messages of damaged files.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "config/config.h"
#include "nodelist/fdx.h"
#include "report_capture.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

// An index file image: 260-byte control record in block 0, blocks of `block_size` bytes.
class IndexImage {
 public:
  // One block more than asked for, as block 0 is the control record and nodes count from 1.
  // Everything starts as zero, so a node without a leftmost child is a leaf. Block sizes follow
  // from the entry size and room for 32 entries: 5 + 32 * 23 = 741 for addresses, 5 + 32 * 33 =
  // 1061 for names.
  IndexImage(size_t block_size, size_t entry_size, int blocks)
      : block_size_(block_size), entry_size_(entry_size), bytes_((blocks + 1) * block_size, 0) {}

  void root(uint16_t block) { put16(8, block); }
  // Takes exactly three characters without a dot; they fill the last three bytes of the control
  // record. "001" leads the reader to nodelist.001.
  void extension(const char* ext) {
    for (int i = 0; i < 3; ++i) bytes_[257 + i] = static_cast<uint8_t>(ext[i]);
  }
  // The count is written as given and not compared with the entries set, which lets a test claim
  // more entries than a block can hold.
  void node(int block, int count, uint16_t leftmost) {
    bytes_[block * block_size_] = static_cast<uint8_t>(count);
    put16(block * block_size_ + 1, leftmost);
  }
  // Entry i of a block: reference, child, then the key bytes from offset 9.
  void entry(int block, int i, uint32_t ref, uint16_t child, const std::vector<uint8_t>& key) {
    // Does not raise the block's count; node() must already include this entry. Nothing checks the
    // key's length: 8 bytes end at entry offset 17 of 23, and 23 bytes at 32 of 33.
    const size_t at = block * block_size_ + 5 + i * entry_size_;
    // Numbers of the index itself are stored low byte first, unlike the big-endian numbers within
    // the keys.
    for (int b = 0; b < 4; ++b) bytes_[at + b] = static_cast<uint8_t>(ref >> (8 * b));
    put16(at + 4, child);
    for (size_t k = 0; k < key.size(); ++k) bytes_[at + 9 + k] = key[k];
  }
  std::string bytes() const { return std::string(bytes_.begin(), bytes_.end()); }

 private:
  void put16(size_t at, uint16_t v) {
    bytes_[at] = static_cast<uint8_t>(v);
    bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  size_t block_size_;
  size_t entry_size_;
  std::vector<uint8_t> bytes_;
};

// zone, net, node, point, big-endian.
std::vector<uint8_t> address_key(uint16_t z, uint16_t n, uint16_t f, uint16_t p) {
  // High bytes first make a plain byte comparison sort by zone, net, node and point in turn. Net
  // 280 becomes 1, 24 and so sorts above net 255, which is 0, 255.
  return {static_cast<uint8_t>(z >> 8), static_cast<uint8_t>(z),      static_cast<uint8_t>(n >> 8),
          static_cast<uint8_t>(n),      static_cast<uint8_t>(f >> 8), static_cast<uint8_t>(f),
          static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
}

// 15 bytes of name, then the address at entry offset 24 (key offset 15).
std::vector<uint8_t> name_key_bytes(const std::string& name, uint16_t node) {
  // Shorter names are filled up with zero bytes and longer ones cut at 15. The address behind the
  // name is how a name search learns which node it found; zone 2, net 280 and point 0 are fixed
  // here.
  std::vector<uint8_t> key(15, 0);
  for (size_t i = 0; i < name.size() && i < 15; ++i) key[i] = static_cast<uint8_t>(name[i]);
  const std::vector<uint8_t> address = address_key(2, 280, node, 0);
  key.insert(key.end(), address.begin(), address.end());
  return key;
}

std::string fda_record(uint32_t capabilities, uint8_t speed, const std::string& system,
                       const std::string& phone, const std::string& location,
                       const std::string& sysop) {
  // A record always has 178 bytes. Each replace below overwrites as many bytes as it inserts, so
  // the length and the later offsets stay put, and the zero bytes left behind a text end it. A
  // text must be short enough not to run into the next field.
  std::string r(178, '\0');
  for (int b = 0; b < 4; ++b) r[19 + b] = static_cast<char>(capabilities >> (8 * b));
  r[23] = static_cast<char>(speed);
  r.replace(25, system.size(), system);
  r.replace(56, phone.size(), phone);
  r.replace(97, location.size(), location);
  r.replace(138, sysop.size(), sysop);
  return r;
}

// Only the directory is prepared here. Each test writes its files before fdx_open, and may damage
// or replace them in between.
class FdxFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    config().fd_nodelist_dir = dir_.path();
    capture_reports();
  }
  void TearDown() override {
    fdx_close();
    set_report_handler(nullptr);
  }

  TempDir dir_;
};

// The address index of the tests: root block 3 holds 2:280/2 between leaf 1 (1:1/1, 2:280/1)
// and leaf 2 (2:280/3, 2:280/3.1, 2:280/4), with data in every kind of file.
void write_address_files(const TempDir& dir) {
  const std::string head = "Zone,1,";
  const std::string first = "First,Town,Sysop_One,1-1,300,XA\r\n";
  const std::string prefix = "Hub,2,";
  const std::string some = "Some_BBS,Some_Town,Alpha_Gamma,1-555-1234,9600,CM,XA\r\n";
  // References point behind the keyword and number, at the system name: 7 for the first line, and
  // 7 + 33 + 6 = 46 for the second. The address of an entry thus comes from its key and not from
  // its line; the line "Zone,1," serves 1:1/1.
  dir.write("nodelist.001", head + first + prefix + some);
  const uint32_t first_at = static_cast<uint32_t>(head.size());
  const uint32_t some_at = static_cast<uint32_t>(head.size() + first.size() + prefix.size());
  // The offset of a reference with both the fdnet.pvt and the database bit keeps the database
  // bit: that entry's line stands 16 MB into the (sparse) file.
  {
    std::ofstream net(dir.file("fdnet.pvt"), std::ios::binary);
    net << "Pvt,3,Net_Private,Here,Net_Sysop,-Unpublished-,2400\r\n";
    // Seeking past the end and writing there leaves a gap that reads as zeros. The stream must be
    // closed by the end of this block, before a reader opens the file.
    net.seekp(0x01000000);
    net << "Both_Bits,There,Both_Sysop,1-2,1200,XA\r\n";
  }
  dir.write("fdpoint.pvt", "Point,1,Point_System,Here,Point_Sysop,-Unpublished-,9600\r\n");
  // Record 0 is blank, so a reader that ignored the record number would return empty texts.
  // Reference 0x01000001 means the database bit and record 1, which begins at byte 178.
  dir.write("fdnode.fda", std::string(178, '\0') + fda_record(0x2 | 0x80000, 7, "Fda_System",
                                                              "49-1", "Fda_Town", "Fda_Sysop"));
  IndexImage index(741, 23, 3);
  index.root(3);
  index.extension("001");
  index.node(1, 2, 0);
  index.entry(1, 0, first_at, 0, address_key(1, 1, 1, 0));
  index.entry(1, 1, 0x01000001, 0, address_key(2, 280, 1, 0));
  index.node(2, 3, 0);
  // Bit 0x10000000 chooses fdnet.pvt and 0x20000000 fdpoint.pvt; the rest is the offset, here 6
  // behind "Pvt,3," and in the next entry 8 behind "Point,1,".
  index.entry(2, 0, 0x10000006, 0, address_key(2, 280, 3, 0));
  index.entry(2, 1, 0x20000008, 0, address_key(2, 280, 3, 1));
  index.entry(2, 2, 0x11000000, 0, address_key(2, 280, 4, 0));
  index.node(3, 1, 1);
  // The leftmost child, block 1, holds the keys below this entry, and the entry's own child, block
  // 2, those above it.
  index.entry(3, 0, some_at, 2, address_key(2, 280, 2, 0));
  dir.write("nodelist.fdx", index.bytes());
}

// The name index: root block 3 holds GAMMA BETA between leaf 1 (ALPHA ONE, GAMMA ALPHA) and
// leaf 2 (ZULU); the data are lines of nodelist.001.
void write_name_files(const TempDir& dir) {
  // Must come first: it writes its own nodelist.001, which is replaced below. From then on the
  // address index still finds its keys, but its references into that file no longer fit the lines.
  write_address_files(dir);
  const std::vector<std::string> lines = {
      "Name_One,T,Alpha_One,1,300,\r\n", "Name_Two,T,Alpha_Gamma,1,300,\r\n",
      "Name_Three,T,Beta_Gamma,1,300,\r\n", "Name_Four,T,Zulu,1,300,\r\n"};
  std::vector<uint32_t> at;
  std::string text;
  for (const std::string& line : lines) {
    // Each offset is taken before its line is added, giving 0, 29, 60 and 92. These lines have no
    // keyword or number, so a reference is simply the start of the line.
    at.push_back(static_cast<uint32_t>(text.size()));
    text += line;
  }
  dir.write("nodelist.001", text);
  // No extension is set in this image; only nodelist.fdx carries "001", and name look-ups must
  // still reach nodelist.001.
  IndexImage index(1061, 33, 3);
  index.root(3);
  index.node(1, 2, 0);
  index.entry(1, 0, 0, 0, name_key_bytes("ALPHA ONE", 1));
  index.entry(1, 1, at[1], 0, name_key_bytes("GAMMA ALPHA", 2));
  index.node(2, 1, 0);
  index.entry(2, 0, at[3], 0, name_key_bytes("ZULU", 4));
  index.node(3, 1, 1);
  index.entry(3, 0, at[2], 2, name_key_bytes("GAMMA BETA", 3));
  dir.write("userlist.fdx", index.bytes());
}

TEST_F(FdxFormatTest, DataReferencesReachEachKindOfFile) {
  write_address_files(dir_);
  ASSERT_EQ(fdx_open(false), 0);
  struct Case {
    NetAddress address;
    const char* system;
    const char* sysop;
    const char* location;
    const char* phone;
    uint32_t baud;
    const char* flags;
  } const cases[] = {
      {{1, 1, 1, 0}, "First", "Sysop One", "Town", "1-1", 300, "XA"},
      {{2, 280, 2, 0}, "Some BBS", "Alpha Gamma", "Some Town", "1-555-1234", 9600, "CM,XA"},
      {{2, 280, 1, 0}, "Fda System", "Fda Sysop", "Fda Town", "49-1", 9600, "CM,XA"},
      {{2, 280, 3, 0}, "Net Private", "Net Sysop", "Here", "-Unpublished-", 2400, ""},
      {{2, 280, 3, 1}, "Point System", "Point Sysop", "Here", "-Unpublished-", 9600, ""},
      // Both the database and the fdnet.pvt bit: the private list is tested first.
      {{2, 280, 4, 0}, "Both Bits", "Both Sysop", "There", "1-2", 1200, "XA"},
  };
  for (const Case& c : cases) {
    NodelistEntry e;
    ASSERT_EQ(fdx_find_address(c.address, &e), kNodelistFound) << format_address(c.address);
    // The address is rebuilt from the key, as the lines hold at most a keyword and one number.
    EXPECT_EQ(e.address, c.address);
    EXPECT_EQ(e.system_name, c.system);
    EXPECT_EQ(e.sysop, c.sysop);
    EXPECT_EQ(e.location, c.location);
    EXPECT_EQ(e.phone, c.phone);
    EXPECT_EQ(e.baud, c.baud);
    EXPECT_EQ(e.flags_text, c.flags);
  }
  EXPECT_TRUE(captured_reports().empty());
}

// After a miss the position stays usable, and fdx_read shows where it stands. For 2:280/1.5 the
// next greater key is 2:280/2 in the root, but the search does not climb back to it.
TEST_F(FdxFormatTest, AddressSearchIsExactAndStaysInTheLeafWhenMissing) {
  write_address_files(dir_);
  ASSERT_EQ(fdx_open(false), 0);
  // The point counts: 2:280/1 is there, 2:280/1.5 is not. The search ran out of the leaf and
  // stands on its last entry.
  EXPECT_EQ(fdx_find_address({2, 280, 1, 5}, nullptr), kNodelistNotFound);
  NodelistEntry e;
  ASSERT_EQ(fdx_read(e), 0);
  EXPECT_EQ(e.address, (NetAddress{2, 280, 1, 0}));
  // Stopped on the first greater entry of the leaf.
  EXPECT_EQ(fdx_find_address({2, 280, 3, 2}, nullptr), kNodelistNotFound);
  ASSERT_EQ(fdx_read(e), 0);
  EXPECT_EQ(e.address, (NetAddress{2, 280, 4, 0}));
  // Below every key, so the search stops on the very first entry.
  EXPECT_EQ(fdx_find_address({1, 1, 0, 0}, nullptr), kNodelistNotFound);
  ASSERT_EQ(fdx_read(e), 0);
  EXPECT_EQ(e.address, (NetAddress{1, 1, 1, 0}));
}

TEST_F(FdxFormatTest, WalksInKeyOrderThroughTheInnerNodeBothWays) {
  write_address_files(dir_);
  ASSERT_EQ(fdx_open(false), 0);
  const std::vector<NetAddress> order = {{1, 1, 1, 0},   {2, 280, 1, 0}, {2, 280, 2, 0},
                                         {2, 280, 3, 0}, {2, 280, 3, 1}, {2, 280, 4, 0}};
  NodelistEntry e;
  ASSERT_EQ(fdx_first(&e), 0);
  // The first entry is already read, so it goes in before the loop starts to step.
  std::vector<NetAddress> forward = {e.address};
  while (fdx_next(&e) == 0) forward.push_back(e.address);
  EXPECT_EQ(forward, order);
  EXPECT_EQ(fdx_next(nullptr), kNodelistPastLast);
  ASSERT_EQ(fdx_read(e), 0);  // still on the last entry
  EXPECT_EQ(e.address, order.back());

  // Starts from the last entry, where the failed step forward left the position.
  std::vector<NetAddress> backward = {e.address};
  while (fdx_prev(&e) == 0) backward.insert(backward.begin(), e.address);
  EXPECT_EQ(backward, order);
  EXPECT_EQ(fdx_prev(nullptr), kNodelistBeforeFirst);
  // The failed step back has not moved the position either, so one step forward gives the second
  // entry, not the first.
  ASSERT_EQ(fdx_next(&e), 0);
  EXPECT_EQ(e.address, order[1]);
  ASSERT_EQ(fdx_last(&e), 0);
  EXPECT_EQ(e.address, order.back());
}

TEST_F(FdxFormatTest, NameSearchIsAPrefixSearchThatMayStopInAnInnerNode) {
  write_name_files(dir_);
  ASSERT_EQ(fdx_open(true), 0);
  NodelistEntry e;
  // GAMMA ALPHA also starts with GAMMA, but the root's entry is met first.
  ASSERT_EQ(fdx_find_name("GAMMA", &e), kNodelistFound);
  EXPECT_EQ(e.sysop, "Beta Gamma");
  EXPECT_EQ(e.address, (NetAddress{2, 280, 3, 0}));
  EXPECT_EQ(fdx_position_key(), "GAMMA BETA");
  // The entry before one in an inner node is the last of its left subtree, here GAMMA ALPHA in
  // leaf 1.
  ASSERT_EQ(fdx_prev(&e), 0);
  EXPECT_EQ(e.sysop, "Alpha Gamma");
  // The first step climbs from the end of the leaf back to the root's entry, the second goes down
  // into leaf 2.
  ASSERT_EQ(fdx_next(&e), 0);
  ASSERT_EQ(fdx_next(&e), 0);
  EXPECT_EQ(e.sysop, "Zulu");

  // GAMMA BETA does not start with "GAMMA A" and is greater, so the search goes on into leaf 1.
  ASSERT_EQ(fdx_find_name("GAMMA A", &e), kNodelistFound);
  EXPECT_EQ(e.sysop, "Alpha Gamma");
  // Keys begin with the last name, so the sysop Beta Gamma is not found under BETA.
  EXPECT_EQ(fdx_find_name("BETA", nullptr), kNodelistNotFound);
  ASSERT_EQ(fdx_read(e), 0);
  EXPECT_EQ(e.sysop, "Alpha Gamma");  // the first greater entry of the leaf
}

TEST_F(FdxFormatTest, MarkAndBackReturnToTheRememberedEntry) {
  write_address_files(dir_);
  ASSERT_EQ(fdx_open(false), 0);
  ASSERT_EQ(fdx_find_address({2, 280, 2, 0}, nullptr), kNodelistFound);
  // The mark is set on an entry of the root. The steps after it move through both leaves, so
  // coming back must restore the place in the tree: the last fdx_next has to go down into leaf 2
  // again.
  fdx_mark();
  NodelistEntry e;
  ASSERT_EQ(fdx_next(nullptr), 0);
  ASSERT_EQ(fdx_next(nullptr), 0);
  ASSERT_EQ(fdx_first(nullptr), 0);
  ASSERT_EQ(fdx_back(&e), 0);
  EXPECT_EQ(e.address, (NetAddress{2, 280, 2, 0}));
  ASSERT_EQ(fdx_next(&e), 0);
  EXPECT_EQ(e.address, (NetAddress{2, 280, 3, 0}));
}

TEST_F(FdxFormatTest, FdaFlagsTakeWholeNamesUpToTheirRoomAndUnknownSpeedsAreZero) {
  write_address_files(dir_);
  // Replaces record 1 before the index is opened. Bits 1 to 28 are all set, among them 0x80000,
  // which gives XA in the other test.
  dir_.write("fdnode.fda", std::string(178, '\0') +
                               fda_record(0x1FFFFFFE, 3, "S", "P", "L", "Long_Name_Of_Sysop"));
  ASSERT_EQ(fdx_open(false), 0);
  NodelistEntry e;
  ASSERT_EQ(fdx_find_address({2, 280, 1, 0}, &e), kNodelistFound);
  // XA is missing although its bit is set: the text ends after 33 characters, at a whole name and
  // without a trailing comma.
  EXPECT_EQ(e.flags_text, "CM,MO,HST,H96,PEP,MAX,XX,XB,XR,XP");
  EXPECT_EQ(e.baud, 0u);
  EXPECT_EQ(e.sysop, "Long Name Of Sysop");
}

// Each case spoils one file of a complete set, then checks the result of opening, the result of
// the search and the first message reported.
TEST_F(FdxFormatTest, DamagedOrMissingFilesGiveTheirMessages) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas capture nothing and get the directory
    // as an argument.
    void (*damage)(TempDir&);
    bool by_name;
    NetAddress address;
    int open_rc;
    int find_rc;
    std::string message;  // "@" stands for the directory
  };
  // Damage to the control record shows on opening, damage to the tree or the data only on the
  // search. The last cases find their key and fail on its data: offset 7 lies behind the four
  // bytes "Zone", and record 1 would need bytes 178 to 355 of a 200-byte file.
  const Case cases[] = {
      {"no index",
       [](TempDir& d) { std::filesystem::remove(d.file("nodelist.fdx")); },
       false,
       {},
       -1,
       -1,
       "Can't open index"},
      {"no name index",
       [](TempDir& d) { std::filesystem::remove(d.file("userlist.fdx")); },
       true,
       {},
       -1,
       -1,
       "Can't open index"},
      {"short control record",
       [](TempDir& d) { d.write("nodelist.fdx", std::string(100, 'x')); },
       false,
       {},
       -1,
       -1,
       "Error reading nodelist control record!"},
      {"root past the end",
       [](TempDir& d) {
         IndexImage i(741, 23, 1);
         // Block 7 would begin at byte 5187, but the file has only 1482 bytes.
         i.root(7);
         d.write("nodelist.fdx", i.bytes());
       },
       false,
       {1, 1, 1, 0},
       0,
       -1,
       "Error reading nodelist index!"},
      {"count past the block",
       [](TempDir& d) {
         IndexImage i(741, 23, 1);
         i.root(1);
         // 40 entries would take 5 + 40 * 23 = 925 bytes of a 741-byte block.
         i.node(1, 40, 0);
         d.write("nodelist.fdx", i.bytes());
       },
       false,
       {1, 1, 1, 0},
       0,
       -1,
       "Error reading nodelist index!"},
      {"child block 0",
       [](TempDir& d) {
         IndexImage i(741, 23, 2);
         i.root(1);
         // The leftmost child 2 makes this an inner node, while its entry names child 0. The
         // search for 3:1/1 lies above that entry and so follows the 0.
         i.node(1, 1, 2);
         i.entry(1, 0, 0, 0, address_key(1, 1, 1, 0));
         d.write("nodelist.fdx", i.bytes());
       },
       false,
       {3, 1, 1, 0},
       0,
       -1,
       "Block number 0 requested!"},
      {"a block that is its own child",
       [](TempDir& d) {
         IndexImage i(741, 23, 1);
         i.root(1);
         // 1:1/0 lies below the only entry, so each step down leads to block 1 again until the
         // height limit ends the search.
         i.node(1, 1, 1);
         i.entry(1, 0, 0, 1, address_key(1, 1, 1, 0));
         d.write("nodelist.fdx", i.bytes());
       },
       false,
       {1, 1, 0, 0},
       0,
       -1,
       "Maximum height of tree reached!"},
      {"no raw nodelist",
       [](TempDir& d) { std::filesystem::remove(d.file("nodelist.001")); },
       false,
       {1, 1, 1, 0},
       0,
       -1,
       "Can't open @/nodelist.001!"},
      {"raw nodelist cut short",
       [](TempDir& d) { d.write("nodelist.001", "Zone"); },
       false,
       {1, 1, 1, 0},
       0,
       -1,
       "Error reading raw nodelist!"},
      {"database cut short",
       [](TempDir& d) { d.write("fdnode.fda", std::string(200, '\0')); },
       false,
       {2, 280, 1, 0},
       0,
       -1,
       "Can't read @/fdnode.fda!"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // Writes both indexes and all data files, so that only the damage that follows can cause the
    // failure.
    write_name_files(dir);
    config().fd_nodelist_dir = dir.path();
    c.damage(dir);
    capture_reports();
    const int open_rc = fdx_open(c.by_name);
    EXPECT_EQ(open_rc, c.open_rc) << c.name;
    NodelistEntry e;
    // Without an open index the search must fail as well, whatever the address.
    EXPECT_EQ(fdx_find_address(c.address, &e), open_rc == 0 ? c.find_rc : -1) << c.name;
    std::string message = c.message;
    if (auto at = message.find('@'); at != std::string::npos) message.replace(at, 1, dir.path());
    ASSERT_FALSE(captured_reports().empty()) << c.name;
    // Only the first message is compared, as later calls may add their own.
    EXPECT_EQ(captured_reports().front(), message) << c.name;
    fdx_close();
    // Closing must drop the index even after an error, so that nothing can be read from it any
    // more.
    EXPECT_EQ(fdx_first(nullptr), kNodelistError) << c.name;
  }
}

}  // namespace
}  // namespace ketlo::testing
