/*
 * Sets up and drives a crashmail site in a directory the caller provides. The constructor makes
 * the directories and writes the settings file; run() then starts the peer under qemu on those
 * settings and keeps its exit code and output. exported_packets() reads back what a run left in
 * the outbound and packet directories. Tests check crashmail_root() first, since run() builds its
 * command line from that path.
 */
#include "crashmail_util.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/file.h"
#include "platform/process.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  // An empty entry is skipped, so the current directory is not searched. With "/bin:/usr/bin" (13
  // characters) start goes 0, 5, 14, and 14 ends the loop.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (end > start &&
        ::access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string crashmail_root() {
  const char* peers = std::getenv("KETLO_PEERS");
  // An unset and an empty KETLO_PEERS both count as no peer.
  if (!peers || !*peers) return {};
  std::string root = std::string(peers) + "/crashmail";
  if (!file_exists(root + "/usr/bin/crashmail") || !on_path("qemu-aarch64-static")) return {};
  return root;
}

const char* crashmail_missing() {
  return "peer program crashmail missing: run make peers (needs qemu-user-static and apt "
         "access), or point KETLO_PEERS at where it is unpacked";
}

CrashmailSite::CrashmailSite(const std::string& dir, const std::vector<CrashmailArea>& areas)
    : dir_(dir),
      inbound_(dir + "/in"),
      outbound_(dir + "/out"),
      packets_(dir + "/pkt"),
      settings_(dir + "/crashmail.prefs") {
  for (const std::string& sub : {inbound_, outbound_, packets_, dir + "/tmp", dir + "/bad"})
    std::filesystem::create_directories(sub);
  // The stream closes when the constructor returns, which puts the whole file on disk before run()
  // can be called.
  std::ofstream out(settings_);
  out << "SYSOP \"Sysop Test\"\n"
      << "LOGFILE \"" << dir << "/crashmail.log\"\n"
      << "LOGLEVEL 6\n"
      << "DUPEFILE \"" << dir << "/crashmail.dupes\" 200\n"
      << "DUPEMODE IGNORE\n"
      << "DEFAULTZONE 2\n"
      << "INBOUND \"" << inbound_ << "\"\n"
      << "OUTBOUND \"" << outbound_ << "\"\n"
      << "TEMPDIR \"" << dir << "/tmp\"\n"
      << "CREATEPKTDIR \"" << dir << "/tmp\"\n"
      << "PACKETDIR \"" << packets_ << "\"\n"
      << "IMPORTSEENBY\n"
      << "AKA " << kCrashmailAka << "\n"
      << "NODE " << kCrashmailLink << " \"\" \"\"\n"
      << "ROUTE \"*:*/*.*\" \"" << kCrashmailLink << "\" " << kCrashmailAka << "\n";
  for (const CrashmailArea& area : areas) {
    out << (area.tag == "NETMAIL" ? "NETMAIL" : "AREA") << " \"" << area.tag << "\" "
        << kCrashmailAka << " " << area.format << " \"" << area.path << "\"\n";
    // The netmail area gets no EXPORT line; its mail leaves through the ROUTE line above.
    if (area.tag != "NETMAIL") out << "EXPORT %" << kCrashmailLink << "\n";
  }
  out << "AREA \"BAD\" " << kCrashmailAka << " MSG \"" << dir << "/bad\"\n"
      << "MSG_HIGHWATER\nJAM_HIGHWATER\n";
}

int CrashmailSite::run(const std::string& command) {
  const std::string root = crashmail_root();
  const std::string log = dir_ + "/run.out";
  // Paths are quoted for the shell, but command goes in as it is, so it may hold several words.
  // The log is overwritten by each run, and the empty stdin keeps the program from waiting for
  // keys.
  int code = run_through_shell("qemu-aarch64-static -L " + shell_quote(root) + " " +
                               shell_quote(root + "/usr/bin/crashmail") + " SETTINGS " +
                               shell_quote(settings_) + " " + command + " >" + shell_quote(log) +
                               " 2>&1 </dev/null");
  output_ = read_file(log);
  return code;
}

std::vector<std::string> CrashmailSite::exported_packets() const {
  std::vector<std::string> found;
  for (const std::string& dir : {outbound_, packets_}) {
    // Outbound packets come before those of the packet directory, but the order within a directory
    // is unspecified.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::string ext = entry.path().extension().string();
      if (ext == ".out" || ext == ".pkt") found.push_back(read_file(entry.path().string()));
    }
  }
  return found;
}

}  // namespace ketlo::testing
