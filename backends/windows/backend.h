// Glue between the parts of the Win32 backend (not a service the behaviour calls).
#pragma once

namespace winplat {

// The event loop runs while a window of the program is open; every window the backend creates
// reports its creation and destruction here (child windows of other processes included, which a
// thread-window enumeration would miss).
void ProgramWindowOpened();
void ProgramWindowClosed();

// Called from YieldToEvents at most once a display frame, to show what was drawn since.
void SetFramePresenter(void (*present)());

}  // namespace winplat
