// The character-and-attribute writers: everything the screens draw goes through these into
// the cell buffer.
//
// Rows and columns count from 0; attributes are bytes. No writer moves the cursor, and none
// writes past the end of its row or outside the screen: what does not fit is dropped.
//
// Highlighting: in the *_highlighted writers the toggle character (always '~' in this
// program) switches between the normal and the highlight attribute and is not drawn; a hot key
// is its letter between two tildes ("~A~ll areas"). An odd number of toggles leaves the rest of
// the text highlighted.
#pragma once
#include <cstdint>
#include <string_view>

namespace ketlo {

inline constexpr char kHighlightToggle = '~';

void put_char(int row, int column, uint8_t attribute, uint8_t character);

// The text up to its end (or a NUL byte), unchanged.
void write_text(int row, int column, uint8_t attribute, std::string_view text);

// Exactly `length` characters of the text, NUL bytes included (shown as blanks); a text
// shorter than `length` is padded with NUL bytes.
void write_counted(int row, int column, uint8_t attribute, std::string_view text, int length);

// The text, then blanks in the same attribute to the end of the row.
void write_clear(int row, int column, uint8_t attribute, std::string_view text);

// `length` characters of the text, then blanks until screen_cols() cells have been written
// from the start column.
void write_full_line(int row, int column, uint8_t attribute, std::string_view text, int length);

void write_highlighted(int row, int column, uint8_t attribute, uint8_t highlight,
                       std::string_view text, char toggle = kHighlightToggle);

// As write_highlighted, then blanks to the end of the row in the attribute current at the
// end of the text.
void write_highlighted_clear(int row, int column, uint8_t attribute, uint8_t highlight,
                             std::string_view text, char toggle = kHighlightToggle);

// printf-style into a 200-byte buffer (longer results are cut), written counted.
void write_formatted(int row, int column, uint8_t attribute, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// printf-style into a 200-byte buffer, written highlighted.
void write_formatted_highlighted(int row, int column, uint8_t attribute, uint8_t highlight,
                                 char toggle, const char* format, ...)
    __attribute__((format(printf, 6, 7)));

// Every cell of the rectangle, bounds included.
void fill_rect(int top, int left, int bottom, int right, uint8_t attribute, uint8_t character);

// Every cell becomes a blank in the attribute.
void clear_screen(uint8_t attribute = 0x07);

// The number of characters other than '~'.
int display_length(std::string_view text);

}  // namespace ketlo
