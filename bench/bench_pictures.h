// The pictures the benchmark converts, made once in a work folder with libjpeg's and
// libpng's encoders: photo-like content (gradients, edges and noise), not flat colour.
#pragma once
#include <string>

namespace bench {

struct PictureCase {
  std::string name;
  int width;
  int height;
  bool grey;
  bool png;
  std::string path;
};

int PictureCount();
std::string PictureName(int index);
// The case, its file written first when it is not there yet.
const PictureCase& Picture(int index);
// Where the pictures and the bitmaps go (the same for every process of the benchmark).
std::string WorkFolder();

}  // namespace bench
