// The printer: PRINTER names a command that reads the printout on its standard input ("lpr"
// when it is left at its default, "PRN", or names a printer port: PRN, LPTn, COMn), or a
// device path ("/dev/usb/lp0"), which is opened as a file.
#pragma once
#include <cstdio>
#include <string>

namespace ketlo {

// True for the names that mean the printer rather than a file: PRN, and those starting with
// LPT or COM, letter case ignored.
bool is_printer_name(const std::string& name);

// 1 when the printer can take a printout: the command is found on PATH (or the device can be
// opened for writing); else 0. `device` null or empty: the configured one.
int printer_ready(const char* device);

// The printer as a stream, or null. Closed with close_printer.
struct PrinterStream {
  std::FILE* stream = nullptr;
  bool pipe = false;
};
PrinterStream open_printer();
// 0, or -1 when the stream could not be closed or the printer command failed.
int close_printer(PrinterStream& printer);

}  // namespace ketlo
