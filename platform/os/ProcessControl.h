#pragma once

#include <QString>
#include <functional>
#include <thread>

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

/// The folder of the running program's file, known before the application object exists.
QString ProgramFolder();

/// Starts loading the system's font configuration on a thread of its own, to be called first
/// thing in main: Qt loads it when a window first measures a text, and the window would wait
/// for it there (parsing the configuration is a good part of a program's start). Join the
/// thread before the first window is built: Qt coming meanwhile would load a second one.
std::jthread LoadFontsAhead();

/// Tells whoever started the program that it is ready for input, for a script or a
/// benchmark that would otherwise have to guess: the first time `ready()` holds on a turn of
/// the event loop, one byte goes to the file descriptor named by the environment variable
/// QOR_READY_FD, which is then closed, and `then` runs (work the program puts off until it
/// takes keys). Without the variable, or when it named no open descriptor as the program
/// started, only `then` waits for `ready()`; with neither, nothing is checked at all.
void NotifyReadyWhen(std::function<bool()> ready, std::function<void()> then = {});

} // namespace qor::os
