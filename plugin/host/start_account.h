// The start of the plug-in told in the log: who started (version, build, the protocol the
// host took), the settings files read or passed over, and what of the skin was refused.
#pragma once

// Queues the account's lines for a host that took the classic registration ("rvis") or the
// current one ('regv'); the start-up writes the log once its last line (the hotkey's) is
// queued too.
void LogStartAccount(bool classicProtocol);
