// A round trip to the X server, for benchmarks that time what the server holds.
#pragma once

// Waits until the X server has handled everything sent so far (a no-op on other platforms).
void SyncWithDisplay();
