// Writes the demo's sample set (scenario and covers) into a folder; the build runs it.
#include <cstdio>
#include <string>

#include "sample_set.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  if (!samples::WriteSampleSet(std::string(argv[1]) + "/")) {
    fprintf(stderr, "could not write the sample set into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
