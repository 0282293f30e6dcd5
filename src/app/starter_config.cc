#include "app/starter_config.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <regex>

#include "app/default_keys.h"
#include "app/first_run.h"
#include "app/nodelist_refresh.h"
#include "config/import/fidoconfig.h"
#include "core/config_location.h"
#include "core/report.h"
#include "nodelist/new_nodelist.h"
#include "platform/data_dir.h"
#include "platform/file.h"

namespace ketlo {
namespace {

namespace fs = std::filesystem;

// Until the user puts in their own: a node number no network gives out.
constexpr const char* kPlaceholderAddress = "2:9999/9999";

// The login's full name (the first field of the passwd comment), else the login name.
std::string login_name() {
  if (const passwd* entry = getpwuid(getuid())) {
    std::string gecos = entry->pw_gecos ? entry->pw_gecos : "";
    gecos = gecos.substr(0, gecos.find(','));
    if (!gecos.empty()) return gecos;
    if (entry->pw_name) return entry->pw_name;
  }
  const char* user = std::getenv("USER");
  return user ? user : "Sysop";
}

// zone:net/node or zone:net/node.point, each part a 16-bit number and the zone not 0.
bool is_full_address(const std::string& text) {
  static const std::regex kForm(R"((\d{1,5}):(\d{1,5})/(\d{1,5})(?:\.(\d{1,5}))?)");
  std::smatch parts;
  if (!std::regex_match(text, parts, kForm)) return false;
  for (size_t i = 1; i < parts.size(); ++i)
    if (parts[i].matched && std::stoul(parts[i].str()) > 0xFFFF) return false;
  return std::stoul(parts[1].str()) != 0;
}

std::string absolute(const std::string& path) {
  return path.empty() ? path : fs::absolute(path).lexically_normal().string();
}

// The area option of the base at path: a directory is *.MSG, an existing JAM base JAM, an
// existing Squish base Squish; a base that is not there yet is made in `fresh` form.
std::string format_option(const std::string& path, const char* fresh) {
  if (is_directory(path)) return "";
  if (file_exists(resolve_name(path + ".jhr"))) return " -J";
  if (file_exists(resolve_name(path + ".sqd"))) return " -$";
  return fresh;
}

// An echo tag from the base's name: FIDO.GENERAL for .../fido.general.
std::string tag_of(const std::string& path) {
  std::string tag = fs::path(path).filename().string();
  std::transform(tag.begin(), tag.end(), tag.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return tag.empty() ? "ECHO" : tag;
}

// What the starter holds: every field filled in, the paths absolute.
struct Starter {
  std::string dir;
  std::string name;
  std::string address;
  std::string netmail;
  std::string echo;
  std::string fidoconfig;  // empty: the two areas are the configuration's own
  std::string origin;
  std::string echo_log;      // the tosser's EchoTossLog
  std::string nodelist_dir;  // the tosser's NodelistDir
  bool name_given = false;
  bool address_given = false;
  bool default_bases = false;  // a base in DIR/mail, made when first opened
};

// The first text that is not empty and that a quoted value of ketlo.cfg can hold.
std::string first_quotable(std::initializer_list<std::string> texts) {
  for (const std::string& text : texts)
    if (!text.empty() && text.find('"') == std::string::npos) return text;
  return {};
}

Starter completed(const StarterOptions& options) {
  Starter starter;
  starter.dir = absolute(options.dir.empty() ? default_config_place().dir : options.dir);
  starter.name_given = !options.name.empty();
  starter.address_given = !options.address.empty();
  starter.name = starter.name_given ? options.name : login_name();
  starter.address = starter.address_given ? options.address : kPlaceholderAddress;
  starter.default_bases = options.netmail.empty() || options.echo.empty();
  starter.netmail =
      options.netmail.empty() ? starter.dir + "/mail/netmail" : absolute(options.netmail);
  starter.echo = options.echo.empty() ? starter.dir + "/mail/echo" : absolute(options.echo);
  if (options.netmail.empty() && options.echo.empty()) starter.fidoconfig = find_fidoconfig();
  FidoconfigFacts facts;
  if (!starter.fidoconfig.empty())
    facts = read_fidoconfig_facts(starter.fidoconfig).value_or(FidoconfigFacts{});
  // With a fidoconfig its Sysop is the name in use, as the NAME line stays commented out.
  const std::string& sysop = starter.name_given || facts.sysop.empty() ? starter.name : facts.sysop;
  starter.origin =
      first_quotable({options.origin, facts.origin, facts.station, sysop + "'s point"});
  starter.echo_log = facts.echo_toss_log;
  starter.nodelist_dir = facts.nodelist_dir;
  return starter;
}

// Why a value cannot go into ketlo.cfg as given, or empty: the name is quoted and the paths
// are single words there.
std::string unusable_value(const StarterOptions& options) {
  if (!options.address.empty() && !is_full_address(options.address))
    return "--address " + options.address + " is not zone:net/node or zone:net/node.point";
  if (options.name.find('"') != std::string::npos) return "--name cannot hold a double quote";
  if (options.origin.find('"') != std::string::npos) return "--origin cannot hold a double quote";
  for (const std::string* path : {&options.dir, &options.netmail, &options.echo})
    if (path->find_first_of(" \t") != std::string::npos)
      return "ketlo.cfg cannot name a path with a blank (" + *path + ")";
  return {};
}

// A setting, commented out when it is only an example.
std::string setting(bool active, const std::string& line) {
  return (active ? "" : ";") + line + "\n";
}

std::string header_lines() {
  const std::string sample = path_join(installed_data_dir(), "ketlo.cfg");
  return "; ketlo.cfg - the starter configuration that \"ket386 --init\" wrote.\n"
         ";\n"
         "; Put in your name and address, check the areas, then start ket386. ketlo.cfg(5)\n"
         "; describes every keyword; " +
         (file_exists(sample) ? sample : std::string("share/ketlo.cfg of the sources")) +
         "\n"
         "; is a sample with all of them. A line that begins with \";\" is a comment.\n"
         "; Relative paths are taken from this directory.\n\n";
}

// With a fidoconfig its Sysop name and Address lines are the user's own, so the name and the
// address stay examples unless they were given.
std::string identity_lines(const Starter& starter) {
  const bool tosser = !starter.fidoconfig.empty();
  const char* placeholder =
      starter.address_given || tosser ? "" : " (a placeholder: put in your own)";
  return "; Your name: the sender of new messages, and the name personal mail is found by.\n" +
         setting(starter.name_given || !tosser, "NAME \"" + starter.name + "\"") +
         "; Your network address, zone:net/node.point" + placeholder + ".\n" +
         setting(starter.address_given || !tosser, "ADDRESS " + starter.address) +
         "; The origin line that ends your echomail (\" * Origin: ...\").\n" +
         setting(true, "ORIGIN \"" + starter.origin + "\"") + "\n";
}

// What the tosser knows besides the areas: where it wants the tags of the areas written in,
// and where its nodelist is.
std::string tosser_file_lines(const Starter& starter) {
  // ketlo.cfg takes paths as single words: one with a blank stays a commented example.
  const auto path_setting = [](const std::string& line, const std::string& path) {
    return setting(path.find_first_of(" \t") == std::string::npos, line + path);
  };
  std::string text;
  if (!starter.echo_log.empty())
    text += "; The tosser's EchoTossLog: the areas you wrote in, for its scan.\n" +
            path_setting("ECHOLOG ", starter.echo_log);
  if (!starter.nodelist_dir.empty())
    text +=
        "; The tosser's nodelist directory: a new raw nodelist there is compiled at start-up\n"
        "; (by hand: ketnl compile NODELIST.nnn DIR).\n" +
        path_setting("FDNODELIST ", starter.nodelist_dir);
  return text.empty() ? text : text + "\n";
}

std::string area_lines(const Starter& starter) {
  const bool tosser = !starter.fidoconfig.empty();
  std::string text;
  if (tosser) {
    text =
        "; The areas, addresses and name of your tosser's fidoconfig (its Address lines and\n"
        "; Sysop name count when the two lines above stay commented out).\n"
        "FIDOCONFIG " +
        starter.fidoconfig + "\nREADNETAREAS YES\nREADLOCALAREAS YES\n\n" +
        tosser_file_lines(starter) + "; Areas of your own, beside the tosser's:";
  } else {
    text = "; Message areas:";
  }
  const std::string tag = tag_of(starter.echo);
  return text +
         "  KIND \"description\" TAG path options\n"
         ";   formats: (none) *.MSG directory, -$ Squish, -J JAM (path without extension)\n"
         ";   -A<letters> attributes of new messages (-APK: private, kill/sent)\n" +
         setting(!tosser, "NETAREA  \"Netmail\" NETMAIL " + starter.netmail +
                              format_option(starter.netmail, "") + " -APK") +
         setting(!tosser, "ECHOAREA \"Echomail " + tag + "\" " + tag + " " + starter.echo +
                              format_option(starter.echo, " -$")) +
         "\n";
}

std::string starter_config_text(const Starter& starter) {
  return header_lines() + identity_lines(starter) + area_lines(starter) +
         "; Scan every area for new mail at start.\nSTARTUP_SCAN yes\n";
}

bool write_file(const std::string& path, const char* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
  return static_cast<bool>(out.flush());
}

// The command that starts ket386 on dir: no -c when dir is where ket386 looks by itself.
std::string start_command(const std::string& dir) {
  if (dir == absolute(default_config_place().dir)) return "ket386";
  return "ket386 -c" + shell_word(dir);
}

}  // namespace

std::string find_fidoconfig() {
  const char* named = std::getenv("FIDOCONFIG");
  for (const std::string& path : {std::string(named ? named : ""), std::string("/etc/fido/config"),
                                  std::string("/usr/local/etc/fido/config")})
    if (!path.empty() && file_exists(path) && !is_directory(path)) return path;
  return {};
}

int write_starter_config(const StarterOptions& options, std::FILE* out, std::FILE* err) {
  if (const std::string why = unusable_value(options); !why.empty()) {
    std::fprintf(err, "ket386: %s\n", why.c_str());
    return kFatalExitCode;
  }
  const Starter starter = completed(options);
  const std::string config = path_join(starter.dir, "ketlo.cfg");
  const std::string keys = path_join(starter.dir, "ketkeys.cfg");
  for (const std::string& path : {config, keys}) {
    if (file_exists(resolve_name(path))) {
      std::fprintf(err, "ket386: %s exists already; nothing was written\n", path.c_str());
      return kFatalExitCode;
    }
  }
  std::error_code error;
  fs::create_directories(starter.dir, error);
  if (starter.default_bases && starter.fidoconfig.empty())
    fs::create_directories(starter.dir + "/mail", error);
  const std::string text = starter_config_text(starter);
  if (!write_file(config, text.data(), text.size()) ||
      !write_file(keys, kDefaultKeyFile, kDefaultKeyFileSize)) {
    // Half a starter would only be refused as "exists already" the next time.
    file_delete(config);
    file_delete(keys);
    std::fprintf(err, "ket386: cannot write into %s\n", starter.dir.c_str());
    return kFatalExitCode;
  }
  const std::string source =
      starter.fidoconfig.empty() ? "" : " (the areas from " + starter.fidoconfig + ")";
  std::fprintf(out, "ket386: wrote %s and %s%s.\n", config.c_str(), keys.c_str(), source.c_str());
  std::fprintf(out, "Check the name, the address and the areas in ketlo.cfg, then start: %s\n",
               start_command(starter.dir).c_str());
  if (const std::string raw =
          starter.nodelist_dir.empty() ? std::string() : newest_raw_nodelist(starter.nodelist_dir);
      !raw.empty())
    std::fprintf(out, "ket386 compiles the nodelist when it starts; or now: %s\n",
                 nodelist_compile_command(raw, starter.nodelist_dir).c_str());
  return 0;
}

}  // namespace ketlo
