// The visualizer view: the host's area filled with one colour that follows the loudness of
// the two waveform channels. It draws straight into the area's window and keeps no image or
// drawing resources between fills.
#include "view/visualizer.h"

#include <windows.h>

#include <cstring>

#include "base/gdi_scope.h"
#include "view/view_rules.h"

// Zero is the success status SetDrawingTarget tests for; any other value would leave the view
// without a target.
int32_t AttachView(VisualInstance*, const host::Rect*) { return 0; }

void DetachView(VisualInstance*) {}

// The steps are decided from the old target and rectangle, so both fields are updated only after
// the steps have run.
int32_t SetDrawingTarget(VisualInstance* instance, void* target, const host::Rect* rect) {
  ViewSteps steps =
      DecideViewSteps(instance->viewTarget != nullptr, instance->viewRect, target != nullptr, rect);
  int32_t status = 0;
  if (steps.detach) DetachView(instance);
  if (steps.attach) status = AttachView(instance, rect ? rect : &instance->viewRect);
  // After a failed attach the stored target is null, and FillView then returns without drawing.
  if (status != 0) target = nullptr;
  // Stored even when no step ran, so a different window with the same rectangle still becomes the
  // target.
  instance->viewTarget = target;
  if (rect) instance->viewRect = *rect;
  return status;
}

void TakeRenderData(VisualInstance* instance, const host::RenderData* renderData) {
  // Zeroed before the null check, so a call without a record makes the next fill black.
  instance->peak[0] = 0;
  instance->peak[1] = 0;
  if (!renderData) {
    memset(&instance->renderCopy, 0, sizeof instance->renderCopy);
    return;
  }
  instance->renderCopy = *renderData;
  ReadWaveform(*renderData, instance->samples, instance->peak);
}

// The colour comes from the peaks stored at the time of the call, so new render data must be taken
// first. The unnamed flag has no effect: the whole rectangle is filled either way.
void FillView(VisualInstance* instance, void* target, const host::Rect& rect, bool) {
  if (!target) return;
  HWND window = static_cast<HWND>(target);
  // RECT starts with left, while host::Rect starts with top, so the fields are matched by name.
  RECT area = {rect.left, rect.top, rect.right, rect.bottom};
  ScopedWindowDC dc(window);
  if (!dc.get()) return;
  ScopedBrush brush(ViewColor(instance->peak));
  FillRect(dc.get(), &area, brush.get());
}

host::Rect ClientAreaOf(void* window) {
  // Starts at zero, so a null window or a failed GetClientRect gives an empty rectangle.
  RECT client = {};
  if (window) GetClientRect(static_cast<HWND>(window), &client);
  return host::Rect{int16_t(client.top), int16_t(client.left), int16_t(client.bottom),
                    int16_t(client.right)};
}

// Draws nothing itself; the black shows at the next FillView.
void ClearRenderData(VisualInstance* instance) {
  memset(&instance->renderCopy, 0, sizeof instance->renderCopy);
  memset(instance->samples, 0, sizeof instance->samples);
  instance->peak[0] = 0;
  instance->peak[1] = 0;
}
