// The area list's screens and scans: the area selection screen with its listing modes, speed
// search and tag sets, the new-mail and personal-mail scans that count the areas. It sits above
// the reader (the personal-mail scan shows each message in the reader's personal view) and on
// message/, msgbase/, config/, outside/ and ui/; only app/ includes it.
//
// Files of this folder:
//   select_area.h/.cc     the area selection screen, and its pick mode behind ui/area_picker
//   area_line.h/.cc       one line of the list: description, tag, counts and marks
//   listing_mode.h/.cc    which areas the list shows, and the picker of the four modes
//   speed_search.h/.cc    the typed start of a tag that moves the highlight
//   tagsets.h/.cc         the ten numbered tag sets in ketlo<N>.tag
//   scan.h/.cc            the new-mail scan and the personal-mail scan on the way
//   personal.h/.cc        the unread messages addressed to the user, shown as they are found
//   open_and_count.h/.cc  counting an area by opening it through the layer
//   scan_index.h/.cc      counting an area from its index files alone, where its format can
//   scan_hudson.h/.cc     counting every Hudson board in one pass over msgidx.bbs
#pragma once
