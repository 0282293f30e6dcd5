// Debian's jamnntpd (an NNTP server over JAM bases) serves a JAM area that Ketlo wrote, and
// what a newsreader posts through it is read back by Ketlo.
//
// jamnntpd listens on every interface and has no option to bind one, so it runs in a private
// network namespace (only the loopback device, brought up there) that a child process makes;
// the test process itself stays in its own network, and only its client's socket is made in
// the private one. The server is bounded by timeout(1) and stopped by its process id.
#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "config/config.h"
#include "ketlo_side_util.h"
#include "layer_util.h"
#include "message/message_load.h"
#include "msgbase/msgbase.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/process.h"
#include "temp_dir.h"
#include "writer/area_texts.h"
#include "writer/compose_steps.h"
#include "writer/identity.h"
#include "writer/internal_editor.h"
#include "writer/starting_text.h"
#include "writer/write_message.h"

namespace ketlo::testing {
namespace {

// Written into the server's configuration and used by the client. In the private namespace it
// can't collide with a port in use on the host.
constexpr int kPort = 1119;
// The posted article spells this name out in its Newsgroups header, so a new name has to be
// changed there too.
constexpr const char* kGroup = "KETLO.TEST";

// The unpacked peer, or empty when it is not installed.
std::string jamnntpd_root() {
  const char* peers = std::getenv("KETLO_PEERS");
  if (!peers || !*peers) return {};
  std::string root = std::string(peers) + "/jamnntpd";
  // The loader is checked as well as the server, because Server starts the program through that
  // loader.
  if (!file_exists(root + "/usr/sbin/jamnntpd") || !file_exists(root + "/lib/ld-linux.so.2"))
    return {};
  return root;
}

// Moves this process into a network namespace of its own with the loopback device up.
bool enter_new_network() {
  if (::unshare(CLONE_NEWNET) != 0) return false;
  int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return false;
  struct ifreq ifr {};
  std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ::ioctl(s, SIOCGIFFLAGS, &ifr) == 0;
  ifr.ifr_flags = static_cast<short>(ifr.ifr_flags | IFF_UP);
  up = up && ::ioctl(s, SIOCSIFFLAGS, &ifr) == 0;
  ::close(s);
  return up;
}

// The inode of the network namespace the test process is in.
ino_t own_network() {
  struct stat st {};
  return ::stat("/proc/self/ns/net", &st) == 0 ? st.st_ino : 0;
}

// A private network namespace, made by a child process and kept open here after it ends.
class PrivateNetwork {
 public:
  PrivateNetwork() {
    int made[2], keep[2];
    if (::pipe2(made, O_CLOEXEC) != 0) return;
    if (::pipe2(keep, O_CLOEXEC) != 0) {
      ::close(made[0]);
      ::close(made[1]);
      return;
    }
    pid_t child = ::fork();
    if (child == 0) {
      char ok = enter_new_network() ? 1 : 0;
      (void)!::write(made[1], &ok, 1);
      char byte;
      ::close(keep[1]);
      while (::read(keep[0], &byte, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(made[1]);
    ::close(keep[0]);
    char ok = 0;
    if (child > 0 && ::read(made[0], &ok, 1) == 1 && ok == 1) {
      network_ =
          ::open(("/proc/" + std::to_string(child) + "/ns/net").c_str(), O_RDONLY | O_CLOEXEC);
      own_ = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    }
    ::close(made[0]);
    ::close(keep[1]);  // the child ends; the namespace lives on in network_
    if (child > 0) ::waitpid(child, nullptr, 0);
  }
  ~PrivateNetwork() {
    if (network_ >= 0) ::close(network_);
    if (own_ >= 0) ::close(own_);
  }
  PrivateNetwork(const PrivateNetwork&) = delete;
  PrivateNetwork& operator=(const PrivateNetwork&) = delete;

  bool ready() const { return network_ >= 0 && own_ >= 0; }
  // Moves the calling process (a child about to start the server) into the namespace.
  bool enter() const { return ::setns(network_, CLONE_NEWNET) == 0; }
  // A socket of the namespace: the calling thread enters it only while the socket is made.
  int socket(int type) const {
    if (!enter()) return -1;
    int fd = ::socket(AF_INET, type, 0);
    if (::setns(own_, CLONE_NEWNET) != 0) ::abort();  // never go on in the wrong network
    return fd;
  }

 private:
  int network_ = -1;
  int own_ = -1;
};

// jamnntpd under timeout(1), started from a configuration file in the private network;
// stopped when it goes.
class Server {
 public:
  Server(const PrivateNetwork& network, const std::string& root, const std::string& config,
         const std::string& log) {
    std::vector<std::string> args = {"timeout",
                                     "60",
                                     root + "/lib/ld-linux.so.2",
                                     "--library-path",
                                     root + "/lib/i386-linux-gnu",
                                     root + "/usr/sbin/jamnntpd",
                                     "-config",
                                     config};
    pid_ = ::fork();
    if (pid_ == 0) {
      if (!network.enter()) ::_exit(126);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      FILE* out = std::freopen(log.c_str(), "w", stdout);
      if (out) ::dup2(::fileno(stdout), 2);
      ::execvp("timeout", argv.data());
      ::_exit(127);
    }
  }
  ~Server() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

// A line-oriented NNTP client.
class NntpClient {
 public:
  ~NntpClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Connects within the network, retrying while the server starts.
  bool connect(const PrivateNetwork& network, int port, int seconds) {
    for (uint64_t end = monotonic_ms() + seconds * 1000u; monotonic_ms() < end; sleep_ms(100)) {
      fd_ = network.socket(SOCK_STREAM);
      struct timeval tv {
        10, 0
      };
      ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_port = htons(static_cast<uint16_t>(port));
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return true;
      ::close(fd_);
      fd_ = -1;
    }
    return false;
  }
  void send_line(const std::string& line) {
    std::string data = line + "\r\n";
    (void)!::write(fd_, data.data(), data.size());
  }
  // One line without its CR LF; empty on timeout or end.
  std::string line() {
    while (buffer_.find("\r\n") == std::string::npos) {
      char chunk[4096];
      ssize_t got = ::read(fd_, chunk, sizeof chunk);
      if (got <= 0) {
        ended_ = true;
        return {};
      }
      buffer_.append(chunk, static_cast<size_t>(got));
    }
    size_t end = buffer_.find("\r\n");
    std::string out = buffer_.substr(0, end);
    buffer_.erase(0, end + 2);
    return out;
  }
  std::string command(const std::string& text) {
    send_line(text);
    return line();
  }
  // The lines of a multi-line answer up to the "." line, dot-stuffing undone.
  std::vector<std::string> block() {
    std::vector<std::string> lines;
    for (std::string l = line(); l != "." && !ended_; l = line()) {
      lines.push_back(l.rfind("..", 0) == 0 ? l.substr(1) : l);
    }
    return lines;
  }

 private:
  int fd_ = -1;
  bool ended_ = false;  // the server closed the connection or went silent
  std::string buffer_;
};

// Matches anywhere inside a line, so a name is found whatever the server puts around it.
bool has_line(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// Configuration: one echo group on the base, every local client may read and post.
std::string write_config(const TempDir& dir, const std::string& root, const std::string& base) {
  dir.write("groups", std::string(kGroup) + " A 2:5020/9999 " + base + "\n");
  dir.write("allow", "127.0.0.1 * *\n");
  dir.write("users", "");
  std::string xlat = read_file(root + "/etc/jamnntpd.xlat");
  dir.write("xlat", xlat);
  return dir.write("jamnntpd.cfg", "port " + std::to_string(kPort) +
                                       "\nmax 2\n"
                                       "groups \"" +
                                       dir.file("groups") +
                                       "\"\n"
                                       "allow \"" +
                                       dir.file("allow") +
                                       "\"\n"
                                       "users \"" +
                                       dir.file("users") +
                                       "\"\n"
                                       "xlat \"" +
                                       dir.file("xlat") +
                                       "\"\n"
                                       "logfile \"" +
                                       dir.file("jamnntpd.log") +
                                       "\"\n"
                                       "def_flowed off\n"
                                       "def_showto on\n");
}

TEST(JamNntpd, ServesKetloAreaAndKetloReadsWhatWasPosted) {
  std::string root = jamnntpd_root();
  if (root.empty())
    GTEST_SKIP() << "peer program jamnntpd missing: run make peers, or point KETLO_PEERS at "
                    "where it is unpacked";
  if (!file_exists(std::string(KETLO_BINARY_DIR) + "/ketmsg"))
    GTEST_SKIP() << "ketmsg was not built";
  const ino_t own = own_network();
  PrivateNetwork network;
  if (!network.ready())
    GTEST_SKIP() << "no private network namespace (needs root): jamnntpd would listen on "
                    "every interface";

  TempDir dir;
  std::string base = dir.file("ketlo_test");
  ASSERT_EQ(
      ketmsg_post(shell_quote("jam:" + base) + " --kind echomail --from 'Ketlo Writer' --to All"
                                               " --subject 'Written by Ketlo' --orig 2:5020/9999",
                  "Hello from Ketlo.\nSecond line of the body.\n"),
      "1\n");
  std::string config = write_config(dir, root, base);
  {
    Server server(network, root, config, dir.file("server.out"));
    NntpClient nntp;
    ASSERT_TRUE(nntp.connect(network, kPort, 15)) << read_file(dir.file("server.out"));
    EXPECT_EQ(nntp.line().substr(0, 1), "2");
    EXPECT_EQ(
        nntp.command(std::string("GROUP ") + kGroup).rfind(std::string("211 1 1 1 ") + kGroup, 0),
        0u);

    ASSERT_EQ(nntp.command("ARTICLE 1").substr(0, 3), "220");
    std::vector<std::string> article = nntp.block();
    EXPECT_TRUE(has_line(article, "Subject: Written by Ketlo"))
        << ::testing::PrintToString(article);
    EXPECT_TRUE(has_line(article, "Ketlo Writer"));
    EXPECT_TRUE(has_line(article, "Hello from Ketlo."));
    EXPECT_TRUE(has_line(article, "Second line of the body."));

    ASSERT_EQ(nntp.command("POST").substr(0, 3), "340");
    for (const char* l :
         {"From: Nntp Poster <poster@example.com>", "Newsgroups: KETLO.TEST",
          "Subject: Posted through NNTP", "Content-Type: text/plain; charset=us-ascii", "",
          "Posted from a newsreader.", "..a line that began with a dot", "."})
      nntp.send_line(l);
    EXPECT_EQ(nntp.line().substr(0, 3), "240") << read_file(dir.file("jamnntpd.log"));
    nntp.command("QUIT");
  }

  std::vector<AreaMessage> got = read_area(base, kAreaJam | kAreaEchomail);
  ASSERT_EQ(got.size(), 2u);
  const MsgHeader& h = got[1].header;
  const std::string& text = got[1].text;
  EXPECT_EQ(h.from, "Nntp Poster");
  EXPECT_EQ(h.to, "All");
  EXPECT_EQ(h.subject, "Posted through NNTP");
  EXPECT_NE(text.find("Posted from a newsreader.\r"), std::string::npos) << text;
  // jamnntpd keeps NNTP dot-stuffing as it came.
  EXPECT_NE(text.find("..a line that began with a dot\r"), std::string::npos) << text;
  EXPECT_NE(text.find(" * Origin: "), std::string::npos);
  const std::string& kludges = got[1].control;
  EXPECT_NE(kludges.find("\x01MSGID: "), std::string::npos) << kludges;
  EXPECT_NE(kludges.find("\x01PID: "), std::string::npos) << kludges;
  EXPECT_NE(kludges.find("\x01TZUTC: "), std::string::npos) << kludges;
  EXPECT_EQ(own_network(), own);  // the later tests keep the network
}

}  // namespace
}  // namespace ketlo::testing

namespace ketlo::testing {
namespace {

// A reply written with the writing commands (the user's header screen and typing are their
// steps), served by jamnntpd beside the message it answers, with its quote.
TEST(JamNntpd, ServesAReplyKetloWrote) {
  std::string root = jamnntpd_root();
  if (root.empty())
    GTEST_SKIP() << "peer program jamnntpd missing: run make peers, or point KETLO_PEERS at "
                    "where it is unpacked";
  const ino_t own = own_network();
  PrivateNetwork network;
  if (!network.ready())
    GTEST_SKIP() << "no private network namespace (needs root): jamnntpd would listen on "
                    "every interface";
  TempDir dir;
  reset_program_state();
  config().names.push_back({"Ketlo Replier"});
  own_addresses().list[0] = {2, 5020, 9999, 0};
  own_addresses().count = 1;
  reset_current_identity();
  open_layer_with_locks(dir.path());
  area_texts() = {"", "Hello %ffrom!", "", "", "Ketlo test origin"};
  compose_steps().run_editor = [](TextLines lines, AreaRecord&, MsgArea*, MessageRecord&, int) {
    lines.push_back(TextLine{"The answer, typed.", kLineNormal | kLineParagraphEnd});
    return std::optional<TextBlocks>(editor_lines_to_text(lines));
  };
  AreaRecord area;
  area.kind = kKindEchomail;
  area.tag = kGroup;
  area.base_type = kAreaJam | kAreaEchomail;
  area.path = dir.file("ketlo_test");
  area.default_attr = kAttrLocal;
  MsgArea* base = area_open(area.path, kAreaOpenOrCreate, area.base_type);
  ASSERT_NE(base, nullptr);
  MsgHeader h;
  h.from = "Asking Person";
  h.to = "All";
  h.subject = "A question";
  h.orig = {2, 5020, 1, 0};
  h.attr = kAttrLocal;
  ASSERT_NE(store(base, h, "Is it served?\r", "\x01MSGID: 2:5020/1 00000042"), 0u);
  std::unique_ptr<MessageRecord> original = message_load(1, base, area, 80);
  ASSERT_TRUE(original);
  ASSERT_EQ(write_message(original.get(), area, base, kWriteQuickReply, original->uid, nullptr), 0);
  area_close(base);
  reset_compose_steps();

  std::string config_file = write_config(dir, root, area.path);
  Server server(network, root, config_file, dir.file("server.out"));
  NntpClient nntp;
  ASSERT_TRUE(nntp.connect(network, kPort, 15)) << read_file(dir.file("server.out"));
  EXPECT_EQ(nntp.line().substr(0, 1), "2");
  EXPECT_EQ(
      nntp.command(std::string("GROUP ") + kGroup).rfind(std::string("211 2 1 2 ") + kGroup, 0),
      0u);
  ASSERT_EQ(nntp.command("ARTICLE 2").substr(0, 3), "220");
  std::vector<std::string> article = nntp.block();
  const std::string shown = ::testing::PrintToString(article);
  EXPECT_TRUE(has_line(article, "Subject: A question")) << shown;
  EXPECT_TRUE(has_line(article, "Ketlo Replier")) << shown;
  EXPECT_TRUE(has_line(article, "Hello Asking!")) << shown;
  EXPECT_TRUE(has_line(article, " AP> Is it served?")) << shown;
  EXPECT_TRUE(has_line(article, "The answer, typed.")) << shown;
  EXPECT_TRUE(has_line(article, " * Origin: Ketlo test origin (2:5020/9999)")) << shown;
  nntp.command("QUIT");
  reset_program_state();
  EXPECT_EQ(own_network(), own);
}

}  // namespace
}  // namespace ketlo::testing
