// cover_convert INPUT OUTPUT.bmp: the conversion GetArtwork runs on the player's saved
// picture, from any file to the 75 x 75 cover bitmap.
#include <cstdio>

#include "cover_pipeline.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cover_convert INPUT OUTPUT.bmp\n");
    return 2;
  }
  const imaging::CoverOutcome outcome = imaging::ConvertCover(argv[1], argv[2]);
  switch (outcome.result) {
    case imaging::CoverResult::Written:
      return 0;
    case imaging::CoverResult::Unreadable:
      std::fprintf(stderr, "cover_convert: cannot read %s\n", argv[1]);
      return 1;
    case imaging::CoverResult::Undecodable:
      std::fprintf(stderr, "cover_convert: %s is not a picture any decoder reads (%s)\n", argv[1],
                   imaging::DecodeStatusName(outcome.reason));
      return 1;
    case imaging::CoverResult::Unwritable:
      std::fprintf(stderr, "cover_convert: cannot write %s\n", argv[2]);
      return 1;
  }
  return 1;
}
