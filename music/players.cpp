#include "music/players.h"

namespace brisalo {

// The players are built on the media command layer; until it exists no music plays and the CD
// monitor gives up at its first tick.
std::int16_t CdKeepPolling = 0;

void CdOpen() {}
void CdMonitorTick() { CdKeepPolling = 0; }
void CdClose() {}
void Mp3Start() {}
void Mp3LoopTick() {}
void Mp3Close() {}
void WavStart() {}
void WavStop() {}

}  // namespace brisalo
