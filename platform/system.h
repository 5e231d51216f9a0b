// Operating-system services used by start-up and the saver: the instance guard, cursor, the
// screen-saver password services and notification, the command line, the clock and the end of
// the process.
// Each backend defines these functions; the unit tests link a recording fake instead.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

// The search for a running instance, narrowed to this program's own windows: true when a saver
// window or settings dialog of the program with exactly this title is open in any of its
// processes (of the session on Windows, of the user's display on Linux). A window of another
// program never counts, whatever its title.
bool FindOwnWindow(const std::string& title);

// Brings that window of the program to the front and gives it the focus, or the window it has
// open on top of itself (a message or a file chooser); nothing when there is none.
void BringOwnWindowToFront(const std::string& title);

// The window the user works in (GetForegroundWindow); 0 where the system has no such notion.
WindowHandle ForegroundWindow();

// Claims the guard that only one saver or settings dialog of the session (Windows) or of the
// user's display (Linux) may hold, in one step that no other start can come between. False when another
// process holds it. Held until the process ends, however it ends; a system without such a guard
// gives true.
bool ClaimInstanceGuard();

// ShowCursor: raises (show) or lowers (hide) the display count and returns the new count.
std::int32_t ShowCursor(bool show);

// True where the system has the screen-saver password services of the Windows 9x family: the
// password check on leaving the saver and the password-change dialog. A system that cannot say
// which family it is counts as one that has them.
bool HasLegacyPasswordServices();

// Tells the system whether a screen saver is running (on Windows, the system keys stay off while
// one is).
void AnnounceSaverRunning(bool running);

// The 9x family's screen-saver password check, owned by the window: true lets the user leave.
bool CheckSaverPassword(WindowHandle owner);

// The 9x family's dialog that changes the screen-saver password, owned by the window (0: none).
void ChangeSaverPassword(WindowHandle owner);

// The argument text of the command line, without the program's own path.
std::string CommandLine();

// The program's folder, without a trailing separator except for a drive or file-system root.
std::string ProgramFolder();

// The folder in which the file chooser opens while no music file is chosen: the program's folder
// on Windows, the user's music folder on Linux (the home folder when there is none).
std::string DefaultMusicFolder();

// Seconds since local midnight.
float ClockSeconds();

// The primary screen in pixels, and twips per pixel (15 at 96 dots per inch).
int ScreenWidthPixels();
int ScreenHeightPixels();
float TwipsPerPixelX();
float TwipsPerPixelY();

// The monitors of the desktop, each as its rectangle in desktop pixels, the primary first. The
// primary need not be at the desktop's origin, nor the desktop's origin at (0, 0). Empty when the
// system cannot tell.
std::vector<Rect> Monitors();

// Ends the process at once: no destructor, handler or waiting event runs after it.
[[noreturn]] void EndProcess();

}  // namespace plat
