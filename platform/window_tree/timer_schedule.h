// The schedule of one system timer, the same on every back end that keeps its own timers (gtk
// and sim; Windows keeps them itself). Deadlines are absolute: each tick is due a whole number
// of periods after the start, whenever the one before it was delivered, so late deliveries
// never push the rhythm back (no drift); a deadline that has passed more than once gives one
// tick and the missed ones are skipped (no burst).
#pragma once

#include <algorithm>
#include <cstdint>

namespace pelmora::window_tree {

// The bounds the Windows program's system keeps a timer's period in, whatever is asked: the
// same interval typed in gives the same rhythm on every back end, and a period of 0 or 1 ms
// cannot turn the loop into a busy one.
inline constexpr std::uint32_t kShortestTimerPeriodMs = 10;
inline constexpr std::uint32_t kLongestTimerPeriodMs = 0x7FFFFFFF;

inline std::uint32_t KeptTimerPeriodMs(std::uint32_t askedMs) {
  return std::clamp(askedMs, kShortestTimerPeriodMs, kLongestTimerPeriodMs);
}

// Times are in the unit of the back end's clock (gtk: microseconds of the monotonic clock;
// sim: milliseconds of its virtual clock).
struct TimerSchedule {
  std::int64_t period = 0;
  std::int64_t nextDue = 0;

  static TimerSchedule StartingAt(std::int64_t now, std::uint32_t periodMs,
                                  std::int64_t unitsPerMs) {
    const std::int64_t period = static_cast<std::int64_t>(KeptTimerPeriodMs(periodMs)) * unitsPerMs;
    return {period, now + period};
  }

  bool IsDue(std::int64_t now) const { return now >= nextDue; }

  // After a tick was delivered at `now`: the first deadline of the rhythm still ahead.
  void Advance(std::int64_t now) {
    nextDue += period;
    if (nextDue <= now) {
      const std::int64_t missed = (now - nextDue) / period + 1;
      nextDue += missed * period;
    }
  }
};

}  // namespace pelmora::window_tree
