// Starting and ending the system's processes.
#pragma once

#include <string>

// Starts `commandLine` as given (no quoting, inherited environment and current
// directory). With checkPublisher the whole command line is the executable's path and
// must pass IsMakerSigned first. True when the process was created.
bool StartProcess(const std::wstring& commandLine, bool checkPublisher);

// Terminates every other process whose image name equals `imageName` exactly
// (case-sensitive). False for an empty name or when a termination failed (the walk
// stops there).
bool TerminateProcessesByName(const std::wstring& imageName);

// Ends every "Warvel.exe" process.
void StopGuardian();
