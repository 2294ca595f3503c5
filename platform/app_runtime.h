#pragma once

#include <QString>

// The program folder: the folder that holds the running executable.
QString AppPath();

// True when another copy of the program is running. The first call takes the single-copy lock
// (a lock left behind by a copy that crashed or was killed is taken over); the lock is held
// until ReleaseInstanceLock or the end of the process.
bool PrevInstance();
void ReleaseInstanceLock();
