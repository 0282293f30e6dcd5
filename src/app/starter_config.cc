#include "app/starter_config.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "app/default_keys.h"
#include "app/first_run.h"
#include "core/config_location.h"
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

// The starter's defaults: the name of the login, the placeholder address, and two bases in
// DIR/mail that the reader makes when they are first opened.
StarterOptions completed(StarterOptions options) {
  options.dir = absolute(options.dir.empty() ? default_config_place().dir : options.dir);
  if (options.name.empty()) options.name = login_name();
  if (options.address.empty()) options.address = kPlaceholderAddress;
  const bool own_areas = !options.netmail.empty() || !options.echo.empty();
  options.netmail = own_areas ? absolute(options.netmail) : options.dir + "/mail/netmail";
  options.echo = own_areas ? absolute(options.echo) : options.dir + "/mail/echo";
  return options;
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

std::string starter_config_text(const StarterOptions& options, const std::string& fidoconfig) {
  const bool from_tosser = !fidoconfig.empty();
  const std::string sample = path_join(installed_data_dir(), "ketlo.cfg");
  // With a fidoconfig its Sysop name and Address lines are the user's; ours stay as examples.
  const std::string own = from_tosser ? ";" : "";
  std::string text =
      "; ketlo.cfg - the starter configuration that \"ket386 --init\" wrote.\n"
      ";\n"
      "; Put in your name and address, check the areas, then start ket386. ketlo.cfg(5)\n"
      "; describes every keyword";
  text += file_exists(sample) ? "; " + sample + " is a sample with all of them.\n"
                              : "; share/ketlo.cfg of the sources is a sample with all of them.\n";
  text +=
      "; A line that begins with \";\" is a comment. Relative paths are taken from this\n"
      "; directory.\n\n"
      "; Your name: the sender of new messages, and the name personal mail is found by.\n" +
      own + "NAME \"" + options.name + "\"\n" + "; Your network address, zone:net/node.point" +
      (options.address == kPlaceholderAddress ? " (a placeholder: put in your own)" : "") + ".\n" +
      own + "ADDRESS " + options.address + "\n\n";
  if (from_tosser) {
    text +=
        "; The areas, addresses and name of your tosser's fidoconfig (its Address lines and\n"
        "; Sysop name count when the two lines above stay commented out).\n"
        "FIDOCONFIG " +
        fidoconfig +
        "\n"
        "READNETAREAS YES\n"
        "READLOCALAREAS YES\n\n"
        "; Areas of your own, beside the tosser's:  KIND \"description\" TAG path options\n";
  } else {
    text += "; Message areas:  KIND \"description\" TAG path options\n";
  }
  const std::string area = from_tosser ? ";" : "";
  text += std::string(
              ";   formats: (none) *.MSG directory, -$ Squish, -J JAM (path without extension)\n"
              ";   -A<letters> attributes of new messages (-APK: private, kill/sent)\n") +
          area + "NETAREA  \"Netmail\" NETMAIL " + options.netmail +
          format_option(options.netmail, "") + " -APK\n" + area + "ECHOAREA \"Echomail " +
          tag_of(options.echo) + "\" " + tag_of(options.echo) + " " + options.echo +
          format_option(options.echo, " -$") +
          "\n\n"
          "; Scan every area for new mail at start.\n"
          "STARTUP_SCAN yes\n";
  return text;
}

int write_starter_config(const StarterOptions& given, std::FILE* out, std::FILE* err) {
  if (!given.address.empty() && !is_full_address(given.address)) {
    std::fprintf(err, "ket386: --address %s is not zone:net/node or zone:net/node.point\n",
                 given.address.c_str());
    return 2;
  }
  const bool own_areas = !given.netmail.empty() || !given.echo.empty();
  const std::string fidoconfig = own_areas ? "" : find_fidoconfig();
  StarterOptions options = completed(given);
  const std::string config = path_join(options.dir, "ketlo.cfg");
  const std::string keys = path_join(options.dir, "ketkeys.cfg");
  for (const std::string& path : {config, keys}) {
    if (file_exists(resolve_name(path))) {
      std::fprintf(err, "ket386: %s exists already; nothing was written\n", path.c_str());
      return 1;
    }
  }
  std::error_code error;
  fs::create_directories(options.dir, error);
  if (!own_areas && fidoconfig.empty()) fs::create_directories(options.dir + "/mail", error);
  const std::string text = starter_config_text(options, fidoconfig);
  if (!write_file(config, text.data(), text.size()) ||
      !write_file(keys, kDefaultKeyFile, kDefaultKeyFileSize)) {
    // Half a starter would only be refused as "exists already" the next time.
    file_delete(config);
    file_delete(keys);
    std::fprintf(err, "ket386: cannot write into %s\n", options.dir.c_str());
    return 1;
  }
  const std::string source = fidoconfig.empty() ? "" : " (the areas from " + fidoconfig + ")";
  std::fprintf(out, "ket386: wrote %s and %s%s.\n", config.c_str(), keys.c_str(), source.c_str());
  std::fprintf(out, "Put in your name and address in ketlo.cfg, then start: %s\n",
               start_command(options.dir).c_str());
  return 0;
}

}  // namespace ketlo
