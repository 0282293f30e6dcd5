// Text blocks: a message body held as a chain of bounded buffers that grow in place up to a
// limit and are then continued by a further block, so that long texts are built by many small
// appends without copying the whole text again or one allocation of the full size.
#pragma once
#include <cstdint>
#include <string>

namespace ketlo {

struct TxtBlock {
  char* data = nullptr;   // NUL-terminated text
  uint32_t used = 0;      // bytes of text, the terminator not counted
  uint32_t limit = 0;     // largest capacity this block may grow to by re-allocation
  uint32_t capacity = 0;  // size of data
  uint32_t growth = 0;    // bytes added at each growth; capacity of a continuing block
  char* end = nullptr;    // data + used
  TxtBlock* next = nullptr;
};

// A one-block chain with a zero-filled buffer.
TxtBlock* blocks_new(uint32_t capacity, uint32_t growth, uint32_t limit);
// Appends length bytes (-1: the text's string length) to the last block. No text, or an empty
// text with a length other than 1, appends nothing; an empty text with length 1 appends a NUL.
void blocks_append(TxtBlock* chain, const char* text, long length = -1);
// The last character of the text; 0 for an empty chain.
char blocks_last_char(const TxtBlock* chain);
void blocks_drop_last(TxtBlock* chain);
// Replaces the last character; an empty chain gets it appended.
void blocks_set_last(TxtBlock* chain, char c);
// Merges the last block into the one before it when it holds fewer than size bytes; returns
// the block that holds the end of the text (null for no chain).
TxtBlock* blocks_compact(TxtBlock* chain, uint32_t size);
void blocks_free(TxtBlock* chain);
TxtBlock* blocks_copy(const TxtBlock* chain);
// The whole text of the chain (for callers that need it in one piece).
std::string blocks_text(const TxtBlock* chain);
// Total bytes of text in the chain.
uint32_t blocks_length(const TxtBlock* chain);

// Writes the chain's bytes to path (created or emptied, owner read/write); 0, or -1 after a box.
int write_blocks(const TxtBlock* chain, const std::string& path);
// Reads a text file into a new chain, each line followed by CR; null after a box when the file
// cannot be opened or holds nothing.
TxtBlock* blocks_from_file(const std::string& path);

}  // namespace ketlo
