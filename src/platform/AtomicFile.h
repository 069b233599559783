#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Whole-file replacement that is done only when the new file is on the disk whole.
//
// The bytes go to a temporary file beside the target ("<name>.XXXXXX", six letters or digits),
// readable by the owner only; every write is checked, the file is synced, renamed over the target
// and the folder synced. Any step that fails (a full disk, an I/O error, a sync that fails) removes
// the temporary file, leaves the old file exactly as it was (unless the rename itself has happened
// and only the folder's sync failed), logs a warning that names the step and the error, and makes
// the write report failure. The library's own atomic writer cannot serve: it renames a file whose
// last buffered bytes never reached the disk, and it ignores a failed sync.
//
// A write holds a lock (flock) on its temporary file from its making to its rename, in whatever
// process it runs, so that removeLeftovers() can tell what a killed write left from a write under
// way.
class AtomicFile
{
public:
    // Runs once the new file is complete and synced, just before it takes the target's place,
    // given the temporary file's path; returning false leaves the target as it was (the hook logs
    // why).
    using BeforeReplace = std::function<bool(const QString &temporaryPath)>;

    static bool write(const QString &path, const QByteArray &bytes, const BeforeReplace &beforeReplace = {});

    // Gives the file at `path` a second name `copy`, a name no file has, and makes it durable:
    // a hard link, or where the file system has none a whole copy written as write() writes. The
    // file at `path` stays where it was throughout. False when it cannot be done, with a warning,
    // except when `copy` exists already (the caller picks another name).
    static bool keepCopy(const QString &path, const QString &copy);

    // Whether a temporary file that a killed write of the file left holds the whole file.
    using IsWhole = std::function<bool(const QString &temporaryPath)>;
    // Removes what writes of `path` killed before their end left beside it (temporary files,
    // scratch folders, and the lock and temporary files the library made in scratch files of
    // earlier versions), with a warning that names them; never a file of a write under way, in
    // this process or another. When `path` itself is missing, a temporary file may be the only
    // copy: the newest that `isWhole` accepts becomes the file instead of being removed (a write
    // killed after its sync and before its rename). Once at launch, for each file the app writes.
    static void removeLeftovers(const QString &path, const IsWhole &isWhole = {});

    // A folder beside `path` for a library that writes only files of its own making (QSettings
    // renders its INI text in a file and keeps its lock and temporary files beside that one): named
    // and locked as a temporary file of `path`, so that whatever a kill leaves in it goes with it
    // at the next launch. Removed with all it holds when the object goes.
    class Scratch
    {
    public:
        explicit Scratch(const QString &path);
        ~Scratch();
        Scratch(const Scratch &) = delete;
        Scratch &operator=(const Scratch &) = delete;

        // Empty when the folder could not be made.
        QString folder() const { return m_folder; }

    private:
        QString m_folder;
        int m_lock = -1;
    };
};
