#pragma once

// What writes killed before their end (a kill, a crash, a power cut) left beside each file the app
// writes: the purifier list, the user defaults and the stored identifier. Removed at launch as
// AtomicFile::removeLeftovers() removes them, and a whole list or identifier that a killed write
// left where the file itself is missing becomes the file.
class LeftoverWrites
{
public:
    // Once at launch, before anything reads the files: a recovered file must be there for the
    // first read. Writes under way (the disk writer may have started one) are left alone.
    static void removeAtLaunch();
};
