// Guard mode: keys blocked until Ctrl+Alt+K, then the shell is restored and the kid
// desktop ended.
#pragma once

// Returns when the hot key ended guard mode, or at once when another guardian guards.
void RunGuardMode();
