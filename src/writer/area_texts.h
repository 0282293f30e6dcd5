// The texts that start and end the messages written in the area in hand — hello, reply hello,
// follow-up hello, sign-off and origin — and their per-area files, which override the
// configured defaults. Entering an area loads them and makes its address the current one.
#pragma once
#include <string>

#include "core/area.h"

namespace ketlo {

inline constexpr size_t kAreaTextMax = 300;  // hello, reply hello, follow-up hello, sign-off
inline constexpr size_t kOriginTextMax = 100;

struct AreaTexts {
  std::string hello;
  std::string rephello;
  std::string followhello;
  std::string signoff;
  std::string origin;
};

// The texts of the area in hand (one set for the run).
AreaTexts& area_texts();

// Where an area keeps its texts: the texts file (Hudson: with the origin as its first line)
// and the origin file (empty for Hudson).
struct AreaTextFiles {
  std::string texts;
  std::string origin;
};
AreaTextFiles area_text_files(const AreaRecord& area);

// Empties the texts, makes the area's address the current one and reads the area's files: a
// line holding "<default>" (any case) stands for the configured text, a missing line leaves
// its text empty, a texts file that does not open gives every default; lines are cut to the
// texts' sizes.
void load_area_texts(const AreaRecord& area);

// Writes the texts to the area's files (the texts file, and the origin file outside Hudson).
// "Can't open %s!" for a file that cannot be created; 0, or -1.
int save_area_texts(const AreaRecord& area, const AreaTexts& texts);

}  // namespace ketlo
