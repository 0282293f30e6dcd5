// An error stream that starts each line with a prefix, so that every error of a command names
// the base it concerns ("/var/spool/fido/linux: File/Message doesn't exist") however the
// commands write it.
#pragma once
#include <ostream>
#include <streambuf>
#include <string>

namespace ketlo::ketmsg {

class LinePrefixBuffer : public std::streambuf {
 public:
  LinePrefixBuffer(std::streambuf* target, std::string prefix)
      : target_(target), prefix_(std::move(prefix)) {}

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    if (at_line_start_ &&
        target_->sputn(prefix_.data(), static_cast<std::streamsize>(prefix_.size())) < 0)
      return traits_type::eof();
    at_line_start_ = c == '\n';
    return target_->sputc(static_cast<char>(c));
  }
  int sync() override { return target_->pubsync(); }

 private:
  std::streambuf* target_;
  std::string prefix_;
  bool at_line_start_ = true;
};

}  // namespace ketlo::ketmsg
