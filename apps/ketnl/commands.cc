/*
 * Builds the FidoNet-style name and address indexes and answers look-ups in them, giving back exit
 * codes for the program to end with. The compile side hands the work to fdx_compile and reports
 * its warnings, error or totals. The find side opens the index through shared position state, so
 * the search, the steps and the reads must come between fdx_open and fdx_close and in that order.
 */
#include "commands.h"

#include <chrono>

#include "config/config.h"
#include "nodelist/fdx.h"
#include "nodelist/fdx_compile.h"
#include "nodelist/name_key.h"
#include "nodelist/nodelist.h"

namespace ketlo::ketnl {

namespace {

// Searches use as many characters of the key as the reader does.
constexpr size_t kSearchKeyLength = 14;

void print(const NodelistEntry& e, std::ostream& out) {
  out << format_address(e.address) << '\t' << e.sysop << '\t' << e.system_name << '\t' << e.location
      << '\t' << e.phone << '\t' << e.flags_text << '\n';
}

// A text shorter than the prefix does not match: compare clamps the length, so "AB" against "ABC"
// is unequal.
bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Every entry whose name key starts with the key: the search lands on one of them, maybe in
// the middle of the run, so walk back to its start and then forward to its end.
int print_name_matches(const std::string& name, std::ostream& out) {
  const std::string key = fdx_name_key(name, kSearchKeyLength);
  NodelistEntry entry;
  if (fdx_find_name(key, nullptr) != kNodelistFound) return 1;
  while (fdx_prev(nullptr) == 0) {
    if (!starts_with(fdx_position_key(), key)) {
      // The step back went one entry too far, onto a key outside the run, so go forward again
      // before printing.
      fdx_next(nullptr);
      break;
    }
  }
  int rc;
  do {
    if (!starts_with(fdx_position_key(), key) || fdx_read(entry) != 0) break;
    print(entry, out);
    rc = fdx_next(nullptr);
  } while (rc == 0);
  return 0;
}

}  // namespace

int command_compile(const std::string& nodelist, const std::string& dir, uint16_t zone,
                    std::ostream& out, std::ostream& err) {
  const auto start = std::chrono::steady_clock::now();
  const CompileResult result = fdx_compile(nodelist, dir, zone);
  // Warnings are shown before the error check, so they appear for a failed compile too, and alone
  // they leave the exit code 0.
  for (const std::string& warning : result.warnings) err << "ketnl: " << warning << '\n';
  if (!result.error.empty()) {
    err << "ketnl: " << result.error << '\n';
    return 2;
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  out << "ketnl: " << result.entries << " addresses, " << result.names << " names indexed in "
      << dir << " (" << ms << " ms)\n";
  return 0;
}

int command_find(const std::string& dir, const std::string& text, uint16_t zone, std::ostream& out,
                 std::ostream& err) {
  // fdx_open is given no directory, so this has to be set before it.
  config().fd_nodelist_dir = dir;
  // The first character alone decides: "2:5020/1" and ".5" are addresses, and whatever starts
  // otherwise is a name.
  const bool by_address = !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '.');
  if (fdx_open(!by_address) < 0) {
    err << "ketnl: no index in " << dir << " (run ketnl compile first)\n";
    return 2;
  }
  int rc = 1;
  if (by_address) {
    NetAddress address{zone, 0, 0, 0};
    address_from_text(text, address, -1);
    NodelistEntry entry;
    if (fdx_find_address(address, &entry) == kNodelistFound) {
      print(entry, out);
      rc = 0;
    }
  } else if (!text.empty()) {
    rc = print_name_matches(text, out);
  }
  fdx_close();
  return rc;
}

}  // namespace ketlo::ketnl
