// Starting and ending the system's processes.
#pragma once

#include <string>

#include "scoped_handle.h"

// Starts the executable at `path` with the command line `path + arguments`, as given (no
// quoting, inherited environment and current directory). The path is also handed over as
// the program to run, so the system never resolves an unquoted path with blanks to a
// shorter name ("C:\a dir\x.exe" to "C:\a.exe"). With checkPublisher the path must pass
// IsMakerSigned first. True when the process was created.
bool StartProcess(const std::wstring& path, const std::wstring& arguments, bool checkPublisher);
// The same start, with the new process's handle to wait on; empty when nothing started.
ScopedHandle StartWatchedProcess(const std::wstring& path, const std::wstring& arguments, bool checkPublisher);

// A handle to wait on for the running process `processId` when its image name is exactly
// `imageName`; empty when it has ended, is another program, or is this one.
ScopedHandle OpenRunningProcess(DWORD processId, const std::wstring& imageName);

// Terminates every other process whose image name equals `imageName` exactly
// (case-sensitive). False for an empty name or when a termination failed (the walk
// stops there).
bool TerminateProcessesByName(const std::wstring& imageName);

// This program's folder, without a trailing backslash.
std::wstring ProgramFolder();

// Ends every "Warvel.exe" process.
void StopGuardian();
