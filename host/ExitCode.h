#pragma once

namespace KAV::Host {

// How a run of kav-game ends, the one table for every path out of main
// (README.md and docs/scripting.md list it too):
//   0  done: the run ended as asked (quit, --seconds, window closed,
//      Ctrl-C / SIGTERM, --help, --version, --check-assets with no fault)
//   1  start-up failure: the game could not start (the log says why), the
//      data folder is in use by another game, or --check-assets found faults
//   2  bad command line: a flag or its value was refused
//   3  script failure: the --script file cannot be read, a line is refused
//      or an expectation does not hold ("script FILE:LINE: reason")
enum ExitCode : int {
    kExitDone = 0,
    kExitStartUpFailed = 1,
    kExitBadCommandLine = 2,
    kExitScriptFailed = 3,
};

}  // namespace KAV::Host
