#pragma once
// What the build knows and the program needs at run time. One source file generated at
// configure time holds these, instead of compile definitions: a definition holding an absolute
// path reaches every compile command, and a build in another folder then misses every cached
// object.

namespace build {

// The program version as the suite writes its file versions: major.minor(2 digits).release(2 digits).
extern const char ProgramVersion[];
// The SQLite extension module built with the program; empty when the build made none.
extern const char SqliteExtension[];

}  // namespace build
