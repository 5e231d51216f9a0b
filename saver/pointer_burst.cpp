/*
 * Keeps the times of counted pointer moves oldest first, so Move expires them at the front and
 * Rebase takes them back at the end.
 */
#include "saver/pointer_burst.h"

namespace brisalo {

int PointerBurst::Move(plat::Point at, std::int64_t now) {
  const bool moved = known_ && (at.x != last_.x || at.y != last_.y);
  known_ = true;
  last_ = at;
  if (!moved) return 0;
  while (!counted_.empty() && now - counted_.front() >= kBurstWindowNs) counted_.pop_front();
  counted_.push_back(now);
  // Capped at 31 entries, the smallest count that exceeds kBurstMoves.
  if (counted_.size() > kBurstMoves + 1) counted_.pop_front();
  return static_cast<int>(counted_.size());
}

void PointerBurst::Rebase(std::int64_t now) {
  known_ = false;
  while (!counted_.empty() && now - counted_.back() < kSystemMoveLeadNs) counted_.pop_back();
}

}  // namespace brisalo
