/*
 * Turns a status into a static string literal, which callers may keep and must not free.
 */
#include "decode_status.h"

namespace imaging {

const char* DecodeStatusName(DecodeStatus status) {
  switch (status) {
    case DecodeStatus::kOk: return "ok";
    case DecodeStatus::kUnrecognised: return "unrecognised";
    case DecodeStatus::kTruncated: return "truncated";
    case DecodeStatus::kBadHeader: return "bad-header";
    case DecodeStatus::kUnsupported: return "unsupported";
    case DecodeStatus::kTooLarge: return "too-large";
    case DecodeStatus::kBadPalette: return "bad-palette";
    case DecodeStatus::kCorrupt: return "corrupt";
    case DecodeStatus::kOutOfMemory: return "out-of-memory";
    case DecodeStatus::kUnreadable: return "unreadable";
  }
  // Reached only by a value that matches no enumerator; without a default label, compilers can
  // warn when a new one lacks its case.
  return "unknown";
}

}  // namespace imaging
