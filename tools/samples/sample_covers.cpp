#include "sample_covers.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "jpeg_encode.h"

namespace samples {

using canvas::Canvas;
using canvas::Opaque;
using canvas::Rgba;

Canvas HarbourLights(int n) {
  Canvas c(n, n, Opaque(0));
  float s = n / 100.0f;
  // Sky from deep blue to orange at the horizon, then the sea.
  canvas::FillGradient(c, 0, 0, n, int(62 * s), Opaque(0x14213D), Opaque(0xF77F00));
  canvas::FillGradient(c, 0, int(62 * s), n, n, Opaque(0x3D2C5C), Opaque(0x0B132B));
  canvas::Fill(c, 0, 0, float(n), float(n), [s](float x, float y) {
    return canvas::InDisc(x, y, 68 * s, 54 * s, 13 * s) && y < 62 * s;
  }, Opaque(0xFFD166));
  // The sun's path on the water.
  for (int i = 0; i < 9; ++i) {
    float y = (64 + i * 3.6f) * s, half = (11 - i) * s;
    canvas::FillRect(c, int(68 * s - half), int(y), int(68 * s + half), int(y + 1.2f * s),
                     canvas::WithAlpha(Opaque(0xFFD166), uint8_t(200 - i * 18)));
  }
  // A pier with its lamps.
  canvas::FillRect(c, 0, int(58 * s), int(46 * s), int(63 * s), Opaque(0x0B0F1A));
  for (int i = 0; i < 5; ++i) {
    float x = (6 + i * 9) * s;
    canvas::FillRect(c, int(x), int(46 * s), int(x + 1.2f * s), int(58 * s), Opaque(0x0B0F1A));
    canvas::Fill(c, x - 3 * s, 42 * s, x + 4 * s, 49 * s, [x, s](float px, float py) {
      return canvas::InDisc(px, py, x + 0.6f * s, 45.5f * s, 1.6f * s);
    }, Opaque(0xFFF3B0));
  }
  return c;
}

Canvas PaperSatellites(int n) {
  Canvas c(n, n, Rgba{0, 0, 0, 0});
  float m = n / 2.0f, r = n * 0.46f;
  canvas::Fill(c, 0, 0, float(n), float(n),
               [m, r](float x, float y) { return canvas::InDisc(x, y, m, m, r); },
               Opaque(0x111111));
  // Grooves, the label and its hole; the ground around the record stays transparent.
  for (int i = 1; i < 9; ++i) {
    float rr = r * (0.45f + i * 0.06f);
    canvas::Fill(c, 0, 0, float(n), float(n), [m, rr, n](float x, float y) {
      float d = std::sqrt((x - m) * (x - m) + (y - m) * (y - m));
      return std::fabs(d - rr) < n * 0.003f;
    }, Opaque(0x2E2E2E));
  }
  canvas::Fill(c, 0, 0, float(n), float(n),
               [m, r](float x, float y) { return canvas::InDisc(x, y, m, m, r * 0.36f); },
               Opaque(0xE63946));
  canvas::Fill(c, 0, 0, float(n), float(n), [m, r](float x, float y) {
    return canvas::InDisc(x, y, m, m, r * 0.36f) && y < m;
  }, Opaque(0xF1FAEE));
  canvas::Fill(c, 0, 0, float(n), float(n),
               [m, r](float x, float y) { return canvas::InDisc(x, y, m, m, r * 0.05f); },
               Rgba{0, 0, 0, 0});
  for (int y = 0; y < n; ++y)  // punch the hole through
    for (int x = 0; x < n; ++x)
      if (canvas::InDisc(x + 0.5f, y + 0.5f, m, m, r * 0.05f)) c.At(x, y) = Rgba{0, 0, 0, 0};
  // A satellite's orbit drawn across it, half transparent.
  canvas::Fill(c, 0, 0, float(n), float(n), [m, n](float x, float y) {
    float u = (x - m) / (n * 0.49f), v = (y - m) / (n * 0.2f);
    float d = u * u + v * v;
    return d > 0.9f && d < 1.0f;
  }, canvas::WithAlpha(Opaque(0x8ECAE6), 170));
  return c;
}

Canvas SilverGelatin(int n) {
  Canvas c(n, n, Opaque(0));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float u = x / float(n) - 0.35f, v = y / float(n) - 0.4f;
      float d = std::sqrt(u * u + v * v);
      float light = 0.55f + 0.45f * std::cos(d * 38) * std::exp(-d * 2.2f);
      uint8_t g = uint8_t(std::fmin(255.0f, std::fmax(0.0f, light * 200 + 20)));
      c.At(x, y) = Rgba{g, g, g, 255};
    }
  return c;
}

Canvas LongTitle(int n) {
  Canvas c(n, n, Opaque(0xF4A261));
  const uint32_t colours[] = {0x264653, 0x2A9D8F, 0xE9C46A, 0xE76F51};
  for (int i = 0; i < 4; ++i) {
    float top = n * (0.12f + i * 0.2f);
    canvas::Fill(c, 0, top, float(n), top + n * 0.12f, [n, top](float x, float y) {
      return y - top < n * 0.12f && x > (y - top) * 0.6f + n * 0.08f;
    }, Opaque(colours[i]));
  }
  return c;
}

Canvas Lighthouse(int n) {
  Canvas c(n, n, Opaque(0));
  float s = n / 100.0f;
  // Dawn over the sea: a navy sky paling to rose at the horizon, the water darker below.
  canvas::FillGradient(c, 0, 0, n, int(64 * s), Opaque(0x0B1D3A), Opaque(0xF4A3A8));
  canvas::FillGradient(c, 0, int(64 * s), n, n, Opaque(0x1B3A5C), Opaque(0x0A1626));
  // The beam, half transparent, reaching to the right from the lamp.
  canvas::Fill(c, 0, 0, float(n), float(n), [s](float x, float y) {
    float dx = x - 34 * s, dy = y - 27 * s;
    return dx > 0 && dy > -0.22f * dx && dy < 0.12f * dx;
  }, canvas::WithAlpha(Opaque(0xFFF3B0), 110));
  // The tower on its rock: white, narrowing upwards, with two red bands.
  canvas::FillRect(c, int(18 * s), int(62 * s), int(50 * s), int(68 * s), Opaque(0x1A1A24));
  canvas::Fill(c, 0, 0, float(n), float(n), [s](float x, float y) {
    float half = (5 + (y / s - 30) * 0.12f) * s;
    return y > 30 * s && y < 63 * s && x > 34 * s - half && x < 34 * s + half;
  }, Opaque(0xF1F1EC));
  for (float band : {38.0f, 50.0f})
    canvas::Fill(c, 0, 0, float(n), float(n), [s, band](float x, float y) {
      float half = (5 + (y / s - 30) * 0.12f) * s;
      return y > band * s && y < (band + 5) * s && x > 34 * s - half && x < 34 * s + half;
    }, Opaque(0xC1272D));
  canvas::FillRect(c, int(30 * s), int(24 * s), int(38 * s), int(30 * s), Opaque(0x22232B));
  canvas::Fill(c, 0, 0, float(n), float(n), [s](float x, float y) {
    return canvas::InDisc(x, y, 34 * s, 27 * s, 2.6f * s);
  }, Opaque(0xFFD166));
  return c;
}

bool WriteJpeg(const Canvas& c, const std::string& path, bool grey, int quality) {
  encode::JpegRequest request;
  request.width = c.width;
  request.height = c.height;
  request.kind = grey ? encode::JpegKind::Grey : encode::JpegKind::Colour;
  request.quality = quality;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const Rgba& p = c.At(x, y);
      if (grey) {
        request.samples.push_back(p.g);
      } else {
        request.samples.insert(request.samples.end(), {p.r, p.g, p.b});
      }
    }
  const std::vector<uint8_t> file = encode::EncodeJpeg(request);
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = fwrite(file.data(), 1, file.size(), f) == file.size();
  return fclose(f) == 0 && written;
}

}  // namespace samples
