// The attribute screen.
#include "writer/attributes_screen.h"

#include <cstdio>

#include "core/area_type.h"
#include "msgbase/attributes.h"
#include "platform/key_codes.h"
#include "ui/colours.h"
#include "ui/help.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/status.h"
#include "ui/window.h"
#include "ui/writers.h"
#include "writer/header_entry.h"

namespace ketlo {
namespace {

// One toggle of the screen. The key must be an upper-case letter, since edit_attributes folds
// typed letters to upper case before the lookup, and the tildes in the label set off that same
// letter.
struct Attribute {
  uint32_t bit;
  char key;
  const char* label;
};

// Keys must stay unique, because by_key returns the first match and a second entry with the same
// letter could never be reached.
constexpr Attribute kAttributes[] = {
    {0x1, 'P', " ~P~rivate"},
    {0x2, 'C', " ~C~rash"},
    {0x4, 'V', " recei~V~ed"},
    {0x8, 'S', " ~S~ent"},
    {0x10, 'A', " ~A~ttach file"},
    {0x20, 'F', " ~F~orward"},
    {0x40, 'O', "~O~rphan"},
    {0x80, 'K', " ~K~ill/sent"},
    {0x100, 'L', " ~L~ocal"},
    {0x200, 'H', " ~H~old"},
    {0x800, 'R', " ~R~equest file"},
    {0x1000, 'Q', "~Q~ ret. receipt re[Q]uest"},
    {0x2000, 'Y', "~Y~ return receipt"},
    {0x8000, 'U', " ~U~pdate req."},
    {0x10000, 'N', " sca~N~ned"},
    {0x40000, 'D', " ~D~irect"},
    {0x80000, 'X', "~X~ archive file when sent"},
    {0x100000, 'I', "~I~mmediate"},
    {0x200000, 'E', "~E~rase file when sent"},
    {0x400000, 'T', "~T~runcate file when sent"},
    {0x800000, 'M', "~M~ confirm receipt request"},
    {0x1000000, 'W', "~W~ Lock"},
};

// Null tells edit_attributes that the key is no toggle, so it goes on to ending.
const Attribute* by_key(char key) {
  for (const Attribute& a : kAttributes) {
    if (a.key == key) return &a;
  }
  return nullptr;
}

// A label at (row, column) by its key letter.
void label(int row, int column, char key) {
  // The lookup is not tested for null here, so every letter in the drawing strings below needs an
  // entry in kAttributes.
  write_highlighted(row, column, colour(colour_form_text), colour(colour_attr_hot),
                    by_key(key)->label);
}

// The window under the labels; the screen saved around the attribute screen puts back what
// it covers.
void open_frame(int top, int left, int bottom, int right) {
  Window w{.top = top,
           .left = left,
           .bottom = bottom,
           .right = right,
           .frame_colour = colour(colour_form_frame),
           .text_colour = colour(colour_form_text)};
  window_open(w);
}

void draw_large() {
  open_frame(8, 16, 22, 63);
  // Thirteen letters fill rows 9 to 21, the last row inside a frame that ends at row 22; one more
  // needs a taller window.
  const char left[] = "PCARKLHNFSVDU";
  for (int i = 0; left[i] != 0; ++i) label(9 + i, 17, left[i]);
  label(9, 36, 'O');
  label(10, 36, 'Q');
  label(11, 36, 'Y');
  write_text(13, 36, colour(colour_form_text), "Extra 'flags':");
  const char extra[] = "EXITWM";
  for (int i = 0; extra[i] != 0; ++i) label(15 + i, 36, extra[i]);
}

void draw_small() {
  open_frame(8, 33, 14, 44);
  // Only the labels are limited to these five; the key loop searches the whole table in either
  // window.
  const char keys[] = "PLNSV";
  for (int i = 0; keys[i] != 0; ++i) label(9 + i, 34, keys[i]);
}

void show_attributes(const MessageRecord& record, uint16_t area_type, int embedded) {
  if (embedded) {
    show_header(record, area_type, kHeaderFrameDrawn);
    return;
  }
  char text[48];
  // Padding and cutting to exactly 40 characters fills columns 40 to 79, so a shorter text wipes
  // out the longer one drawn before it.
  std::snprintf(text, sizeof text, "%40.40s",
                format_attributes(record.header.attr, record.header.attr2).c_str());
  write_text(0, 40, colour(colour_status), text);
}

// The result for a key that ends the screen, or 1 for one that does not.
int ending(int key) {
  // The named results are zero or negative, which leaves 1 free to mean "keep going" in the
  // caller's loop.
  switch (key) {
    case kKeyEnter:
      return kAttributesEnter;
    case kKeyEsc:
      return kAttributesEscape;
    case kKeyShiftTab:
      return kAttributesShiftTab;
    case kKeyUp:
      return kAttributesUp;
    case kKeyAltA:
      return kAttributesAltA;
    case kKeyAltR:
      return kAttributesAltR;
    case kKeyAltS:
      return kAttributesAltS;
    default:
      return 1;
  }
}

}  // namespace

int edit_attributes(MessageRecord& record, uint16_t area_type, int embedded) {
  screen_push();
  if (area_type & kAreaNetmail) {
    draw_large();
  } else {
    draw_small();
  }
  const char* hint = "Press letter to toggle attributes, ~ENTER~ to continue..";
  if (embedded) {
    status_line(hint);
  } else {
    status_message(hint);
  }
  int result = 1;
  while (result == 1) {
    // Drawn on every pass, so a toggle shows before the next key is awaited.
    show_attributes(record, area_type, embedded);
    int key = get_key(true, kContextNone);
    if (key == kKeyF1) {
      show_help(kHelpAttributes);
      continue;
    }
    char letter = (key >= 'a' && key <= 'z') ? static_cast<char>(key - 32) : static_cast<char>(key);
    // Testing the range on key itself keeps a code above 255 from passing as a letter once
    // narrowed to char: 0x150 would become 0x50, 'P'.
    const Attribute* attribute = key > 0 && key < 256 ? by_key(letter) : nullptr;
    if (attribute) {
      // The change goes straight into the caller's record, and Esc does not take it back. With
      // attr 0x101, P gives 0x100 and a second P gives 0x101 again.
      record.header.attr ^= attribute->bit;
    } else {
      result = ending(key);
    }
  }
  screen_pop();
  return result;
}

}  // namespace ketlo
