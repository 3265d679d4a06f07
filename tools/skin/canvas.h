// A small drawing surface for the pictures our tools make from code (the default skin, the
// sample covers, the skin guide): 8-bit RGBA pixels row by row from the top, shapes filled
// with 4 x 4 sub-samples per pixel so their edges are smooth.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace canvas {

struct Rgba {
  uint8_t r, g, b, a;
};
constexpr Rgba Opaque(uint32_t rgb) {  // 0xRRGGBB
  return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
}
constexpr Rgba WithAlpha(Rgba c, uint8_t a) { return {c.r, c.g, c.b, a}; }
Rgba Mix(Rgba from, Rgba to, float t);  // t = 0 gives `from`, 1 gives `to`, alpha too

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;

  Canvas() = default;
  Canvas(int w, int h, Rgba fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  Rgba& At(int x, int y) { return pixels[size_t(y) * width + x]; }
  const Rgba& At(int x, int y) const { return pixels[size_t(y) * width + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Lays `colour` over the pixel with its alpha times `coverage` (0 to 1), like paint.
void Blend(Canvas& c, int x, int y, Rgba colour, float coverage);

// A shape as a test of a point, in pixel coordinates (pixel x covers x to x + 1).
typedef std::function<bool(float x, float y)> Shape;

// Fills the shape within the box (left, top, right, bottom), smoothly.
void Fill(Canvas& c, float left, float top, float right, float bottom, const Shape& shape,
          Rgba colour);
// Coverage of a shape over one pixel, 0 to 1.
float Coverage(const Shape& shape, int x, int y);

// Shape tests.
bool InRoundedRect(float x, float y, float left, float top, float right, float bottom,
                   float radius);
bool InTriangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy);
bool InDisc(float x, float y, float cx, float cy, float radius);
bool NearSegment(float x, float y, float ax, float ay, float bx, float by, float halfWidth);

// A vertical gradient over whole pixels, blended in.
void FillGradient(Canvas& c, int left, int top, int right, int bottom, Rgba topColour,
                  Rgba bottomColour);
void FillRect(Canvas& c, int left, int top, int right, int bottom, Rgba colour);
void Copy(const Canvas& from, int fromX, int fromY, int width, int height, Canvas& to, int toX,
          int toY);
// Each pixel becomes a square of `factor` pixels.
Canvas Enlarge(const Canvas& c, int factor);

// Letters, digits and a little punctuation in a 5 x 7 pixel face (descenders below), each dot `scale` pixels;
// returns the width drawn.
int DrawLabel(Canvas& c, int x, int y, const std::string& text, Rgba colour, int scale);
int LabelWidth(const std::string& text, int scale);

// A bottom-up 24-bit Windows bitmap file (alpha ignored).
bool WriteBmp(const Canvas& c, const std::string& path);
std::vector<uint8_t> EncodeBmp(const Canvas& c);

}  // namespace canvas
