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
class AtomicFile
{
public:
    // Runs once the new file is complete and synced, just before it takes the target's place,
    // given the temporary file's path; returning false leaves the target as it was (the hook logs
    // why).
    using BeforeReplace = std::function<bool(const QString &temporaryPath)>;

    static bool write(const QString &path, const QByteArray &bytes, const BeforeReplace &beforeReplace = {});
};
