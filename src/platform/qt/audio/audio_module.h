// The sound output over Qt Multimedia, built as a module of its own that the
// program loads at the first sound it plays. Qt Multimedia brings some forty
// libraries (the sound server's client, codecs, network security) whose
// loading would otherwise delay every start-up by tens of milliseconds, for a
// bell that most lessons never ring.
#pragma once

extern "C" {

// Plays the samples (PCM: format 1 integer, 3 floating point) over and over,
// replacing any sound playing; nothing when the machine has no audio device
// or cannot play that format. The samples are copied.
void ohm_audio_start_loop(int format, int channels, int sample_rate, int bits_per_sample, const char* samples,
                          long long size);
void ohm_audio_stop();

}
