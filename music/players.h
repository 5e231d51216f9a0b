// Entry points of the background music used by the saver window.
#pragma once
#include <cstdint>

namespace brisalo {

// True asks for further CD monitor ticks; set by every CdMonitorTick. -1 true, 0 false.
extern std::int16_t CdKeepPolling;

void CdOpen();
void CdMonitorTick();
void CdClose();

void Mp3Start();
void Mp3LoopTick();
void Mp3Close();
void WavStart();
void WavStop();

}  // namespace brisalo
