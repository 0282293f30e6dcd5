// An environment variable set or removed for a scope: at its end the variable has its old
// value again, or is absent again when it was absent, so that no later test sees the change.
#pragma once
#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>

namespace ketlo::testing {

class ScopedEnv {
 public:
  // value: what the variable holds in the scope; nothing removes it.
  ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = ::getenv(name_.c_str())) old_ = old;
    set(value);
  }
  ~ScopedEnv() { set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  // Changes the variable again within the scope.
  void set(const std::optional<std::string>& value) const {
    if (value)
      ::setenv(name_.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace ketlo::testing
