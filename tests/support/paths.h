// Where the build put what the tests read and run: the logo the editor
// loads, the fixtures folder and flimmerk-clip. They are defined in one
// file the build writes (paths.cpp in the build folder), so the paths of a
// checkout reach the compiler in that file alone.
#pragma once

namespace flim::test {

extern const char* const kLogoFile;
extern const char* const kFixtures;
extern const char* const kClipProgram;

}  // namespace flim::test
