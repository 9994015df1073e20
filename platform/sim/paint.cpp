// Painting on a canvas that records what is drawn.
#include "platform/sim/world.h"

namespace pelmora::sim::detail {
namespace {

class RecordingCanvas final : public platform::Canvas {
 public:
  explicit RecordingCanvas(Rect client) : invalid_(client) {}

  Rect InvalidRect() const override { return invalid_; }
  void FillRect(Rect area, Colour colour) override { record_.fills.emplace_back(area, colour); }
  void SelectFont(const platform::FontSpec&) override {}
  void DrawTextIn(std::string_view text, Rect area, std::uint32_t flags,
                  Colour colour) override {
    record_.texts.push_back(PaintRecord::Text{std::string(text), area, flags, colour});
  }
  void SetClip(Rect) override {}

  PaintRecord Take() { return std::move(record_); }

 private:
  Rect invalid_;
  PaintRecord record_;
};

}  // namespace
}  // namespace pelmora::sim::detail

namespace pelmora::sim {

using namespace detail;

PaintRecord PaintNow(platform::WindowHandle handle) {
  SimWindow* window = FindLiving(handle);
  if (window == nullptr) return {};
  const platform::Size client = ClientSize(*window);
  RecordingCanvas canvas(platform::Rect{0, 0, client.width, client.height});
  Send(handle, vocab::msg::Paint, 0,
       reinterpret_cast<std::intptr_t>(static_cast<platform::Canvas*>(&canvas)));
  if (SimWindow* painted = Find(handle)) painted->needsPaint = false;
  return canvas.Take();
}

}  // namespace pelmora::sim
