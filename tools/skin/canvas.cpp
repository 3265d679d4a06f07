#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace canvas {

Rgba Mix(Rgba from, Rgba to, float t) {
  auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * t)); };
  return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

void Blend(Canvas& c, int x, int y, Rgba colour, float coverage) {
  if (!c.Inside(x, y) || coverage <= 0) return;
  float a = colour.a / 255.0f * std::min(coverage, 1.0f);
  Rgba& p = c.At(x, y);
  float below = p.a / 255.0f * (1 - a);
  float out = a + below;
  auto channel = [&](uint8_t top, uint8_t under) {
    return out <= 0 ? uint8_t(0) : uint8_t(std::lround((top * a + under * below) / out));
  };
  p = {channel(colour.r, p.r), channel(colour.g, p.g), channel(colour.b, p.b),
       uint8_t(std::lround(out * 255))};
}

float Coverage(const Shape& shape, int x, int y) {
  int hits = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx) hits += shape(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
  return hits / 16.0f;
}

void Fill(Canvas& c, float left, float top, float right, float bottom, const Shape& shape,
          Rgba colour) {
  int x0 = std::max(0, int(std::floor(left))), x1 = std::min(c.width, int(std::ceil(right)));
  int y0 = std::max(0, int(std::floor(top))), y1 = std::min(c.height, int(std::ceil(bottom)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Blend(c, x, y, colour, Coverage(shape, x, y));
}

bool InRoundedRect(float x, float y, float left, float top, float right, float bottom,
                   float radius) {
  if (x < left || x >= right || y < top || y >= bottom) return false;
  float cx = std::clamp(x, left + radius, right - radius);
  float cy = std::clamp(y, top + radius, bottom - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

bool InTriangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
  auto side = [](float px, float py, float qx, float qy, float rx, float ry) {
    return (qx - px) * (ry - py) - (qy - py) * (rx - px);
  };
  float d1 = side(ax, ay, bx, by, x, y), d2 = side(bx, by, cx, cy, x, y),
        d3 = side(cx, cy, ax, ay, x, y);
  bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

bool InDisc(float x, float y, float cx, float cy, float radius) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

bool NearSegment(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
  float dx = bx - ax, dy = by - ay;
  float length2 = dx * dx + dy * dy;
  float t = length2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0f, 1.0f) : 0;
  float px = ax + t * dx - x, py = ay + t * dy - y;
  return px * px + py * py <= halfWidth * halfWidth;
}

void FillGradient(Canvas& c, int left, int top, int right, int bottom, Rgba topColour,
                  Rgba bottomColour) {
  for (int y = std::max(0, top); y < std::min(c.height, bottom); ++y) {
    float t = bottom - top > 1 ? float(y - top) / float(bottom - top - 1) : 0;
    Rgba colour = Mix(topColour, bottomColour, t);
    for (int x = std::max(0, left); x < std::min(c.width, right); ++x) Blend(c, x, y, colour, 1);
  }
}

void FillRect(Canvas& c, int left, int top, int right, int bottom, Rgba colour) {
  FillGradient(c, left, top, right, bottom, colour, colour);
}

void Copy(const Canvas& from, int fromX, int fromY, int width, int height, Canvas& to, int toX,
          int toY) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (from.Inside(fromX + x, fromY + y) && to.Inside(toX + x, toY + y))
        to.At(toX + x, toY + y) = from.At(fromX + x, fromY + y);
}

Canvas Enlarge(const Canvas& c, int factor) {
  Canvas big(c.width * factor, c.height * factor, Rgba{0, 0, 0, 0});
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x) big.At(x, y) = c.At(x / factor, y / factor);
  return big;
}

namespace {

// Five columns per character, lowest bit the top row; the eighth row holds descenders.
struct Glyph {
  char ch;
  uint8_t columns[5];
};
const Glyph kGlyphs[] = {
    {'A', {0x7C, 0x12, 0x11, 0x12, 0x7C}}, {'B', {0x7F, 0x49, 0x49, 0x49, 0x36}},
    {'C', {0x3E, 0x41, 0x41, 0x41, 0x22}}, {'D', {0x7F, 0x41, 0x41, 0x22, 0x1C}},
    {'E', {0x7F, 0x49, 0x49, 0x49, 0x41}}, {'F', {0x7F, 0x09, 0x09, 0x09, 0x01}},
    {'G', {0x3E, 0x41, 0x49, 0x49, 0x7A}}, {'H', {0x7F, 0x08, 0x08, 0x08, 0x7F}},
    {'I', {0x00, 0x41, 0x7F, 0x41, 0x00}}, {'J', {0x20, 0x40, 0x41, 0x3F, 0x01}},
    {'K', {0x7F, 0x08, 0x14, 0x22, 0x41}}, {'L', {0x7F, 0x40, 0x40, 0x40, 0x40}},
    {'M', {0x7F, 0x02, 0x0C, 0x02, 0x7F}}, {'N', {0x7F, 0x04, 0x08, 0x10, 0x7F}},
    {'O', {0x3E, 0x41, 0x41, 0x41, 0x3E}}, {'P', {0x7F, 0x09, 0x09, 0x09, 0x06}},
    {'Q', {0x3E, 0x41, 0x51, 0x21, 0x5E}}, {'R', {0x7F, 0x09, 0x19, 0x29, 0x46}},
    {'S', {0x46, 0x49, 0x49, 0x49, 0x31}}, {'T', {0x01, 0x01, 0x7F, 0x01, 0x01}},
    {'U', {0x3F, 0x40, 0x40, 0x40, 0x3F}}, {'V', {0x1F, 0x20, 0x40, 0x20, 0x1F}},
    {'W', {0x3F, 0x40, 0x38, 0x40, 0x3F}}, {'X', {0x63, 0x14, 0x08, 0x14, 0x63}},
    {'Y', {0x07, 0x08, 0x70, 0x08, 0x07}}, {'Z', {0x61, 0x51, 0x49, 0x45, 0x43}},
    {'0', {0x3E, 0x51, 0x49, 0x45, 0x3E}}, {'1', {0x00, 0x42, 0x7F, 0x40, 0x00}},
    {'2', {0x42, 0x61, 0x51, 0x49, 0x46}}, {'3', {0x21, 0x41, 0x45, 0x4B, 0x31}},
    {'4', {0x18, 0x14, 0x12, 0x7F, 0x10}}, {'5', {0x27, 0x45, 0x45, 0x45, 0x39}},
    {'6', {0x3C, 0x4A, 0x49, 0x49, 0x30}}, {'7', {0x01, 0x71, 0x09, 0x05, 0x03}},
    {'8', {0x36, 0x49, 0x49, 0x49, 0x36}}, {'9', {0x06, 0x49, 0x49, 0x29, 0x1E}},
    {'.', {0x00, 0x60, 0x60, 0x00, 0x00}}, {',', {0x00, 0x50, 0x30, 0x00, 0x00}},
    {'-', {0x08, 0x08, 0x08, 0x08, 0x08}}, {':', {0x00, 0x36, 0x36, 0x00, 0x00}},
    {'(', {0x00, 0x1C, 0x22, 0x41, 0x00}}, {')', {0x00, 0x41, 0x22, 0x1C, 0x00}},
    {'=', {0x14, 0x14, 0x14, 0x14, 0x14}}, {'/', {0x20, 0x10, 0x08, 0x04, 0x02}},
    {'+', {0x08, 0x08, 0x3E, 0x08, 0x08}}, {' ', {0, 0, 0, 0, 0}},
    {'a', {0x20, 0x54, 0x54, 0x54, 0x78}}, {'b', {0x7F, 0x48, 0x44, 0x44, 0x38}},
    {'c', {0x38, 0x44, 0x44, 0x44, 0x20}}, {'d', {0x38, 0x44, 0x44, 0x48, 0x7F}},
    {'e', {0x38, 0x54, 0x54, 0x54, 0x18}}, {'f', {0x08, 0x7E, 0x09, 0x01, 0x02}},
    {'g', {0x18, 0xA4, 0xA4, 0xA4, 0x7C}}, {'h', {0x7F, 0x08, 0x04, 0x04, 0x78}},
    {'i', {0x00, 0x44, 0x7D, 0x40, 0x00}}, {'j', {0x40, 0x80, 0x84, 0x7D, 0x00}},
    {'k', {0x7F, 0x10, 0x28, 0x44, 0x00}}, {'l', {0x00, 0x41, 0x7F, 0x40, 0x00}},
    {'m', {0x7C, 0x04, 0x18, 0x04, 0x78}}, {'n', {0x7C, 0x08, 0x04, 0x04, 0x78}},
    {'o', {0x38, 0x44, 0x44, 0x44, 0x38}}, {'p', {0xFC, 0x24, 0x24, 0x24, 0x18}},
    {'q', {0x18, 0x24, 0x24, 0x24, 0xFC}}, {'r', {0x7C, 0x08, 0x04, 0x04, 0x08}},
    {'s', {0x48, 0x54, 0x54, 0x54, 0x20}}, {'t', {0x04, 0x3F, 0x44, 0x40, 0x20}},
    {'u', {0x3C, 0x40, 0x40, 0x20, 0x7C}}, {'v', {0x1C, 0x20, 0x40, 0x20, 0x1C}},
    {'w', {0x3C, 0x40, 0x30, 0x40, 0x3C}}, {'x', {0x44, 0x28, 0x10, 0x28, 0x44}},
    {'y', {0x1C, 0xA0, 0xA0, 0xA0, 0x7C}}, {'z', {0x44, 0x64, 0x54, 0x4C, 0x44}},
};

const Glyph* Find(char ch) {
  for (const Glyph& g : kGlyphs)
    if (g.ch == ch) return &g;
  return nullptr;
}

}  // namespace

int LabelWidth(const std::string& text, int scale) { return int(text.size()) * 6 * scale; }

int DrawLabel(Canvas& c, int x, int y, const std::string& text, Rgba colour, int scale) {
  int start = x;
  for (char ch : text) {
    if (const Glyph* g = Find(ch))
      for (int col = 0; col < 5; ++col)
        for (int row = 0; row < 8; ++row)
          if (g->columns[col] >> row & 1)
            for (int dy = 0; dy < scale; ++dy)
              for (int dx = 0; dx < scale; ++dx)
                Blend(c, x + col * scale + dx, y + row * scale + dy, colour, 1);
    x += 6 * scale;
  }
  return x - start;
}

std::vector<uint8_t> EncodeBmp(const Canvas& c) {
  const uint32_t stride = (uint32_t(c.width) * 3 + 3) & ~3u;
  const uint32_t imageSize = stride * uint32_t(c.height);
  std::vector<uint8_t> file(54 + imageSize, 0);
  auto put16 = [&file](size_t at, uint32_t v) {
    file[at] = uint8_t(v);
    file[at + 1] = uint8_t(v >> 8);
  };
  auto put32 = [&file](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, uint32_t(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(c.width));
  put32(22, uint32_t(c.height));  // positive: bottom-up rows
  put16(26, 1);
  put16(28, 24);
  put32(34, imageSize);
  put32(38, 2835);  // 72 dots per inch
  put32(42, 2835);
  for (int y = 0; y < c.height; ++y) {
    uint8_t* row = &file[54 + size_t(c.height - 1 - y) * stride];
    for (int x = 0; x < c.width; ++x) {
      const Rgba& p = c.At(x, y);
      row[x * 3] = p.b;
      row[x * 3 + 1] = p.g;
      row[x * 3 + 2] = p.r;
    }
  }
  return file;
}

bool WriteBmp(const Canvas& c, const std::string& path) {
  std::vector<uint8_t> bytes = EncodeBmp(c);
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && ok;
}

}  // namespace canvas
