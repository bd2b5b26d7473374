// Temporary files that an interrupted save left behind in data/, maps/ and accounts/.
#pragma once

// A save writes the file's name and ".tmp" beside the file and renames it over the file, so such
// a file outlives only a save that was cut short and never holds the one copy of anything.
// Removes every file of the three folders named as a temporary file of a file the server writes
// there (no other file is touched) and returns how many were removed.
int RemoveStaleTemporaryFiles();
