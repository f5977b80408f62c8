#pragma once
// The folders and programs of the build the tests run from, written by the build into one
// generated source file (not compile definitions, which would put absolute paths into every
// compile command and defeat the compiler cache of a second clone).

namespace buildpaths {

extern const char SourceDir[];  // the source tree
extern const char BinaryDir[];  // the build folder
extern const char ServerExe[];  // the tolmsvr executable

}  // namespace buildpaths
