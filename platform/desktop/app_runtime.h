#pragma once

#include <QString>
#include <QStringList>

// The program folder: the folder that holds the running executable (its real path, so a link
// to the program, such as /usr/bin/driftmere, leads to the folder the program lies in).
QString AppPath();

// Where the program keeps its own files (config.ini, snowtemp.bmp, the snapshots), and why.
struct FilesFolderChoice {
    enum class Kind {
        Program,          // the program folder, which the program can write: a portable copy
        User,             // the user's own folder, since the program folder is read-only
        ProgramReadOnly,  // the program folder, read-only: no user folder could be made either
    };
    QString folder;
    Kind kind = Kind::Program;
    // The copies of the default files that could not be written into the user's folder (a full
    // disk, say), one description each. A failed copy leaves nothing under its name.
    QStringList failures;
};

// Decides where the program's own files live. The program folder when the program can write
// there (found by trying: a file is made there and removed again). Otherwise userFolder, made
// when missing and given a copy of the program folder's config.ini and snowtemp.bmp, each only
// where it has none, so a user's files are never replaced. When userFolder cannot be made or
// written either, the program folder, whose files are then only read. A copy that cannot be
// written whole is not made at all: the next start tries again.
FilesFolderChoice ChooseFilesFolder(const QString& programFolder, const QString& userFolder);

// The user's data folder for the program (~/.local/share/driftmere on Linux); empty when the
// system has none.
QString UserDataFolder();

// The folder of the program's own files, decided once, at the first call, by ChooseFilesFolder
// for AppPath() and UserDataFolder().
QString FilesFolder();
// What went wrong while that folder was laid out (the failed copies of the default files, a line
// each); empty when nothing did.
QString FilesFolderFailure();

// True when another copy of the program is running. The first call takes the single-copy lock
// (a lock left behind by a copy that crashed or was killed is taken over); the lock is held
// until ReleaseInstanceLock or the end of the process.
bool PrevInstance();
void ReleaseInstanceLock();
// The process that holds the single-copy lock, as the lock names it; 0 when no running copy
// holds it.
qint64 RunningCopyProcess();
