// The ALSA library prints its complaints (no sound card, no "default" device) straight to stderr
// while SDL probes it. Internal to kit/.
#pragma once

namespace kit {

// Hands ALSA a handler that sends its messages to the kit's log instead; once, before SDL opens
// audio. Nothing happens where the library is not installed.
void SendAlsaMessagesToLog();

} // namespace kit
