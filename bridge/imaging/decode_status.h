// Why a decoder refused a file. Every decoder and loader of this layer returns one, so that
// a refusal can be told apart from another (in tests, and in the conversion tool's message)
// without changing what is accepted.
#pragma once

namespace imaging {

enum class DecodeStatus {
  kOk,
  kUnrecognised,  // the bytes do not start with the format's signature (too few bytes too)
  kTruncated,     // the data ends before the picture does
  kBadHeader,     // header fields no file of the format can have: zero sizes, an impossible
                  // depth for the compression, an offset inside the headers, a bad code size
  kUnsupported,   // a well-formed kind this decoder does not read (or, for a row reader, a
                  // kind it leaves to the whole-picture decoder)
  kTooLarge,      // over a bound kept against hostile files (decode_limits.h)
  kBadPalette,    // no colour table where one is needed, or a pixel names an entry past it
  kCorrupt,       // the data after the header breaks the format's rules: an unknown block,
                  // an LZW code or RLE command that goes nowhere, a CRC or zlib error
  kOutOfMemory,   // an allocation failed, or the row sink refused a row
  kUnreadable,    // the file could not be opened or read whole, or is over the file cap
};

// A short lower-case name for messages, e.g. "bad-header".
const char* DecodeStatusName(DecodeStatus status);

}  // namespace imaging
