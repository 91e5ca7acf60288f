#pragma once

#include <functional>

namespace qor::os {

/// The exit code of a program stopped by SIGINT (Ctrl+C at its terminal): 128 + the
/// signal's number, as a shell reports a program that the signal ended.
inline constexpr int kExitOnInterrupt = 130;

/// Makes SIGTERM and SIGINT end the application as its own quit would: every event loop is
/// left, those of modal dialogs too, and QCoreApplication::exec() returns 0 for SIGTERM (a
/// stop asked for is an orderly end) and kExitOnInterrupt for SIGINT, so that the
/// program's teardown after exec() runs as on any other way out. The handler itself only
/// writes the signal's number into a pipe that the event loop watches.
/// A library that installs handlers of its own for these signals replaces ours: call this
/// again after it did (the Firebird client does at its first attach). Needs the
/// application object.
void ExitOnStopSignals();

/// Tells whoever started the program that it is ready for input, for a script or a
/// benchmark that would otherwise have to guess: the first time `ready()` holds on a turn of
/// the event loop, one byte goes to the file descriptor named by the environment variable
/// QOR_READY_FD, which is then closed. Without the variable, or when it named no open
/// descriptor as the program started, nothing is checked at all.
void NotifyReadyWhen(std::function<bool()> ready);

} // namespace qor::os
