// The ALSA library prints its complaints (no sound card, no "default" device) straight to stderr
// while SDL probes it: some 80 lines on a machine without a sound card. Internal to kit/.
#pragma once

namespace kit {

// Hands ALSA a handler that only counts its messages, so that neither the terminal nor the log
// fills with them; once, before SDL opens audio. Nothing happens where the library is not
// installed.
void CountAlsaMessages();
// The messages counted since the last call, on whatever thread ALSA sent them.
int TakeAlsaMessageCount();

} // namespace kit
