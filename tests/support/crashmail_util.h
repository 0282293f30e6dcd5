// A crashmail site for the interoperability tests: Debian's crashmail (arm64 build, run under
// qemu-aarch64-static, unpacked by tests/peers/setup-crashmail.sh) with a settings file of its
// own in a temporary directory. The site is node 2:5020/9999; its one link is 2:5020/1, to which
// every area is exported and all netmail is routed.
#pragma once
#include <string>
#include <vector>

namespace ketlo::testing {

// The unpacked peer ($KETLO_PEERS/crashmail), or empty when it or qemu is missing; tests then
// skip with crashmail_missing().
std::string crashmail_root();
const char* crashmail_missing();

inline constexpr const char* kCrashmailAka = "2:5020/9999";
inline constexpr const char* kCrashmailLink = "2:5020/1";

struct CrashmailArea {
  std::string tag;     // "NETMAIL" makes it the netmail area
  std::string format;  // "MSG" or "JAM"
  std::string path;    // directory of a *.MSG area, base path of a JAM base
};

class CrashmailSite {
 public:
  // Writes the settings below dir (which must exist) and makes the inbound, outbound, packet
  // and temporary directories there. A BAD area is added in dir/bad.
  CrashmailSite(const std::string& dir, const std::vector<CrashmailArea>& areas);

  // Runs "crashmail SETTINGS <file> <command>" (TOSS, SCAN, ...); returns its exit code. Its
  // output goes to output(). crashmail also exits 0 when it could not do the work (a refused
  // lock leaves the packet in the inbound), so tests look at the bases and packets.
  int run(const std::string& command);

  const std::string& inbound() const { return inbound_; }
  // What crashmail has exported: the netmail packets (*.out) of the outbound and the echomail
  // packets (*.pkt) of the packet directory, each as bytes.
  std::vector<std::string> exported_packets() const;
  const std::string& output() const { return output_; }

 private:
  std::string dir_, inbound_, outbound_, packets_, settings_;
  std::string output_;
};

}  // namespace ketlo::testing
