// Which pointer moves are the user's, and when they make the burst that ends the saver.
#pragma once
#include <cstdint>
#include <deque>

#include "platform/types.h"

namespace brisalo {

// Moves that end the saver: more than this many within kBurstWindowNs.
inline constexpr int kBurstMoves = 30;
// A burst is the counted moves of the last 2 s. So a pointer that rests for 2 s starts the count
// again; a hand that moves the mouse sends 31 moves well within a second (as quickly as a count
// that never starts again, with room to spare on a loaded machine); and a pointer that drifts or
// jitters slower than 31 new positions in 2 s (a tablet, a worn mouse, one pixel a second) never
// ends it, however long it goes on.
inline constexpr std::int64_t kBurstWindowNs = 2'000'000'000;
// Moves counted this shortly before the system's word of a desktop change may be its own (an X
// server moves the pointer off a monitor that went before it tells of the new layout).
inline constexpr std::int64_t kSystemMoveLeadNs = 250'000'000;

class PointerBurst {
 public:
  // The pointer is reported at `at` (desktop pixels) at the steady moment `now`: the number of
  // moves of the burst it belongs to, or 0 when it does not count. A move counts only when the
  // pointer is at a new position (a system's own move where the pointer is, at the show or a
  // window appearing under it, does not); until the pointer's place is known (RestsAt), the first
  // position seen is only where it rests.
  int Move(plat::Point at, std::int64_t now);
  // The pointer is here, as the system says: where it rests.
  void RestsAt(plat::Point at) {
    known_ = true;
    last_ = at;
  }
  // The system may move the pointer now (the desktop changes): the next position seen is where it
  // rests, and the moves counted just before are taken back.
  void Rebase(std::int64_t now);

 private:
  bool known_ = false;
  plat::Point last_;
  std::deque<std::int64_t> counted_;  // the moments of the last moves counted, at most one burst
};

}  // namespace brisalo
