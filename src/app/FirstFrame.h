// Start-up measurement for the benchmarks: off unless the benchmark asks for it.
#pragma once

class QWidget;

// When MIRKAZ_FIRST_FRAME is set in the environment, waits for the first paint of Surface to
// reach the X server, prints "first-frame-ms N" (counted from MIRKAZ_LAUNCH_NS, the launcher's
// CLOCK_MONOTONIC in nanoseconds) and quits the event loop. Otherwise does nothing.
void ReportFirstFrameIfAsked(QWidget& Surface);

// Waits until the X server has handled everything sent so far (a no-op on other platforms).
void SyncWithDisplay();
