/*
 * Keeps one shared settings record, handed out by mutable reference.
 */
#include "ui/ui_settings.h"

namespace ketlo {
namespace {
UiSettings g_settings;
}  // namespace

UiSettings& ui_settings() {
  return g_settings;
}
void reset_ui_settings() {
  g_settings = UiSettings{};
}

}  // namespace ketlo
