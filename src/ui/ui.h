// The screen layer: the cell buffer and everything every screen draws and reads with — windows,
// boxes, pick lists, the keyboard with its key maps, the line editor, the status line and the
// help screen. It stands beside msgbase/ on core/ and platform/ and includes nothing else; the
// screen rooms above it and config/ (which fills its settings) include it.
//
// Files of this folder:
//   screen.h/.cc          the geometry, the cell buffer, the cursor, flushing frames to the
//                         console, resizes (InFront: the screen in front and its resize hook;
//                         the listeners that keep cells: open windows, the screen stack),
//                         suspend and resume
//   screen_stack.h/.cc    screen_push, screen_pop: whole-screen copies around large dialogs
//   writers.h/.cc         the character-and-attribute writers into the cell buffer
//   window.h/.cc          framed windows that save and restore what they cover
//   status.h/.cc          the status line, its clock and the busy spinner
//   colours.h/.cc         the colour slots the configuration sets
//   ui_settings.h/.cc     the few settings the layer reads (clock, code page, keyboard)
//   keys.h/.cc            key maps, macros and the pending-code stack
//   keyboard.h/.cc        get_key: every key the program reads
//   line_edit.h/.cc       the one-line editor behind every prompt and form field
//   prompt_field.h/.cc    the prompt windows that ask for a name or a command line
//   boxes.h/.cc           the one-line message box and the yes/no question
//   pick_list.h/.cc       the framed pick list of small menus, with hot keys
//   select_list.h/.cc     select_from_list: the small pick-list window of the header screen and
//                         of the output file's name history
//   area_picker.h/.cc     the door to the target-area picker, wired in by the area selection
//   help.h/.cc            the help screen: one page of ketlo.hlp
//   help_file.h           the layout of ketlo.hlp (shared with the help compiler)
//   ui_hooks.h/.cc        core's reports and fatal boxes shown as message boxes
#pragma once
