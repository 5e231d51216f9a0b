// Glue between the parts of the Win32 backend (not a service the behaviour calls).
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

namespace winplat {

// The window classes of the saver window and the settings dialog: other starts find a running
// instance by its class and its title, so that a window of another program with the same title
// never counts.
inline constexpr const wchar_t* kSaverClass = L"BrisaloSaver";
inline constexpr const wchar_t* kDialogClass = L"BrisaloDialog";

// The event loop runs while a window of the program is open; every window the backend creates
// reports its creation and destruction here (child windows of other processes included, which a
// thread-window enumeration would miss).
void ProgramWindowOpened();
void ProgramWindowClosed();

// True once a media stop has been left waiting in the sound system (media_win32.cpp): the
// process then ends without unloading the system's libraries.
bool MediaStopLeftBehind();
void LeaveMediaStopBehind();
// Runs answer on the user-interface thread, inside a later yield or the event loop
// (media_win32.cpp); AnswersWindowReady, called on that thread, makes the window that receives
// them and says whether there is one.
bool AnswersWindowReady();
void PostAnswer(std::function<void()> answer);
// The thread of the sound player and of the waveaudio device it streams through, by that
// device's alias (sound_win32.cpp).
inline constexpr const char* kSoundThread = "brisalowave";
// Closes every media device on its own thread, waiting at most wait_ms in all; true when done.
bool CloseMediaDevices(DWORD wait_ms);

// A top-down 32-bit DIB section of that size and its pixels (0xFFRRGGBB), or null: row 0 is the
// top row, as the rasteriser and the skin painter keep their pixels.
HBITMAP TopDownDib(int width, int height, std::uint32_t** bits);

}  // namespace winplat
