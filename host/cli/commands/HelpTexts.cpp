// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/commands/HelpTexts.h"

namespace tamzor::cli {

// General help, as a raw string literal: the text starts right after R"( with "usage:" and ends
// with the newline before )". The exit codes listed match ExitCode in Failure.h value for value
// (0, 1, 2, 3, 4, 5, 130), so a change to one needs the same change to the other. The pointer
// "tamzor COMMAND --help" is the form seeHelp appends to usage messages.
const char* const toolHelp = R"(usage: tamzor <command> [arguments]

Renders audio through the amp head plug-in, loaded as a VST 2.4 host loads it.

commands:
  demo                    render a built-in guitar riff through a few settings into out/demo/
  render IN OUT           process a sound file (re-amp a DI track, batch-render takes)
  info                    show the plug-in's identity, parameters and programs
  preset save FILE        write a .fxp program or .fxb bank preset
  preset show FILE        show what a .fxp or .fxb preset holds
  play                    play through the amp live: a JACK client with the panel
  help [COMMAND]          show help for a command (also: tamzor COMMAND --help)
  --version               show the tool's version

The plug-in is the one installed with the tool (lib/vst beside its bin folder),
or in a build tree the one built alongside it, unless --plugin PATH or the
environment variable TAMZOR_PLUGIN names another.

exit codes:
  0    success
  1    usage error: unknown command or option, bad value, unknown parameter name
  2    file error: missing, unreadable or unwritable file, unsupported or damaged file
  3    plug-in error: library not loadable or not a VST 2.4 plug-in, preset refused
  4    batch: some takes failed (each is reported); the others were written
  5    play: no JACK server is running
  130  interrupted (Ctrl-C); no output file is left behind
)";

// Help for render. The --block range 1 to 65536 and the default 512 are the bounds runDemo passes
// to parseWholeNumber. For --set, parseArguments splits only at the first '=': "--set Drive=0.7"
// takes the next argument whole, "--set=Drive=0.7" keeps "Drive=0.7" as the value, and quoting
// "MCJ Boost=1" keeps it one argument. Short and long spellings such as -j and --jobs match by
// exact name, so each needs its own OptionRule, as runDemo declares both -q and --quiet.
const char* const renderHelp = R"(usage: tamzor render IN OUT [options]
       tamzor render IN... --out-dir DIR [-j N] [options]

Reads IN (any format libsndfile reads: WAV, FLAC, AIFF, Ogg Vorbis, ...), passes
it through the plug-in at IN's sample rate, and writes OUT in the format its
extension names. A mono IN feeds both plug-in inputs; OUT is stereo. Files with
more than two channels are refused. OUT appears only once it is complete.

With --out-dir, every IN is rendered with the same settings into DIR, under its
own name (its extension if the tool writes that format, else .wav), N at a time
(default: one per processor core), each with its own plug-in instance. A take
that fails is reported and the others still finish (exit code 4).

options:
  --program N          select program N (0 to 9) first
  --preset FILE        then load a .fxp program or .fxb bank preset
  --set NAME=VALUE     then set a parameter by its name (as 'tamzor info' lists
                       it, case, spaces and '_' not minding) to VALUE in 0..1;
                       repeatable, applied in order. Channel recalls the
                       channel's own settings, so set it before them.
                       e.g. --set Channel=1 --set Drive=0.7 --set "MCJ Boost=1"
  --block N            frames per processing block (default 512; 1 to 65536).
                       The output depends slightly on the block size.
  --bits B             sample format of OUT: 16, 24, 32 or float (default) for
                       .wav and .aiff/.aif; 16 or 24 (default) for .flac; none
                       for .ogg. Float keeps peaks beyond full scale, so the
                       default never clips; lower Volume before writing
                       integers if the tool warns of clipped samples.
  --plugin PATH        the plug-in library to load
  --cab CAB            a speaker cabinet after the plug-in: none (default),
                       a built-in one (4x12-closed, 2x12, 1x12-open) or an
                       impulse response file (mono or stereo, any rate; up to
                       2 s are used). The response is scaled so that its mean
                       gain over 100 Hz to 5 kHz is 0 dB; OUT keeps IN's
                       timing and gains the response's tail at its end.
  --cab-raw            use the response file's own level, not scaled
  --plot FILE.png      also draw the long-term spectra of IN, of the head's
                       output and, with --cab, of the output with the cabinet
  --out-dir DIR        render every IN into DIR (see above)
  -j, --jobs N         takes rendered at once with --out-dir
  -q, --quiet          print nothing on success
  -h, --help           show this help

Output is deterministic: the same input, settings and block size give
bit-identical files. A progress bar appears on a terminal for renders that take
longer than a second; the last line gives the real-time factor.
)";

// Help for info. Its -h and --help are caught by parseArguments before any rule lookup, so listing
// them here asks for no OptionRule.
const char* const infoHelp = R"(usage: tamzor info [options]

Shows the plug-in's identity (names, vendor, unique ID, versions, channels,
flags), each parameter with its name, display text and label, and the names of
its programs, all read through the VST 2.4 interface.

options:
  --program N          select program N first
  --preset FILE        then load a .fxp or .fxb preset
  --set NAME=VALUE     then set parameters (repeatable), to see their display texts
  --plugin PATH        the plug-in library to load
  -h, --help           show this help
)";

// Help for preset alone. The words "save" and "show" and the FILE after them reach the command as
// positionals, since parseArguments treats only arguments longer than one character and starting
// with '-' as options. Each subcommand has its own text below.
const char* const presetHelp = R"(usage: tamzor preset save FILE [options]
       tamzor preset show FILE [options]

VST 2.4 preset files holding the plug-in's state chunk: .fxp for one program,
.fxb for the bank of all programs. See 'tamzor preset save --help' and
'tamzor preset show --help'.
)";

// Help for preset save. --bank is a flag: parseArguments refuses "--bank=..." with "takes no
// value" and stores a given flag as an empty value.
const char* const presetSaveHelp = R"(usage: tamzor preset save FILE [options]

Writes the plug-in's state as a preset: FILE ending in .fxp holds the current
program, FILE ending in .fxb (or --bank) the whole bank.

options:
  --program N          select program N first (the program an .fxp holds)
  --bank               write a bank (.fxb)
  --preset FILE        start from an existing .fxp or .fxb preset
  --set NAME=VALUE     set parameters (repeatable, applied in order)
  --name TEXT          name the current program (up to 24 characters)
  --plugin PATH        the plug-in library to load
  -h, --help           show this help
)";

// Help for preset show. Here --program takes a number and defaults to 0 when it is absent.
const char* const presetShowHelp = R"(usage: tamzor preset show FILE [options]

Shows a preset's header (type, plug-in ID and version, chunk size), then loads
it into the plug-in and shows the parameters of its program (of program N of a
bank with --program N) and, for a bank, the program names.

options:
  --program N          for a bank: the program whose parameters to show (default 0)
  --plugin PATH        the plug-in library to load
  -h, --help           show this help
)";

// Printed by runDemo with fputs on -h or --help, before the positional check. fputs adds no
// newline, so the literal's final newline ends the output. The options listed match runDemo's five
// OptionRules, and the default 512 matches its blockSize. The dry riff, the four settings, the
// NAME.wav and NAME-cab.wav naming, and spectra.png match demoSounds and the paths runDemo builds,
// so those places change together.
const char* const demoHelp = R"(usage: tamzor demo [options]

Synthesises a short guitar riff (plucked strings, fixed seed, about -12 dBFS
peak like a DI recording), then renders it through a few contrasting settings
and writes 24-bit WAV files: the dry riff, clean PLS, crunch PLS, MCJ with
boost and a double-tracked riff through HighQ stereo MCJ. Each setting is
written as the head alone (NAME.wav) and through a built-in cabinet
(NAME-cab.wav); spectra.png shows the long-term spectra of them all. The
settings' volumes keep every peak below full scale.

options:
  --out DIR            where to write the files (default out/demo)
  --block N            frames per processing block (default 512)
  --plugin PATH        the plug-in library to load
  -q, --quiet          print nothing on success
  -h, --help           show this help
)";

// Help for play. Value options take the next argument whatever it starts with, so "--gate -55" and
// "--gate=-55" both give the value "-55". "--in PORT,PORT" is one value holding a comma, not two
// arguments. Exit code 5 is ExitCode::server in Failure.h, the same as in the general help.
const char* const playHelp = R"(usage: tamzor play [options]

Plays through the amp live as a JACK client (jackd, or PipeWire's JACK), with
the plug-in's panel in a window. The client has audio inputs in_1 and in_2,
outputs out_1 and out_2 and a MIDI input midi_in; the sample rate and period
are the server's (JACK_DEFAULT_SERVER names another server than the default).
By default the first physical capture port feeds both inputs (a guitar is
mono) and the outputs go to the first two physical playback ports.

A strip under the panel holds a tuner, a noise gate before the amp, a mute and
input and output meters; a click on the tuner, the gate or the mute switches
it. The tuner (30 to 1,400 Hz) shows the note and a bar of cents, green within
2 cents, and mutes the output while on. The gate opens within 1 ms of a note
above its threshold, holds 100 ms once the note falls 6 dB below it and
closes over 100 ms; the mute fades over 5 ms. All three off, the sound is
exactly the amp's.

The whole bank, the program selected, the cabinet, the gate, the tuner's A4
and the mute are saved in $XDG_CONFIG_HOME/tamzor/play.fxb
(~/.config/tamzor/play.fxb) within a second of any change and on quit, and
restored at the next start; the options below apply on top of them. A damaged
file is set aside with a warning.

If the server stops, play keeps its settings and panel and looks for a server
every second; when one is back it registers its ports again and restores its
connections.

options:
  --name NAME          the JACK client's name (default tamzor)
  --in PORT[,PORT]     capture port(s) to connect: one feeds both inputs
  --out PORT,PORT      playback ports for out_1 and out_2
  --no-connect         connect nothing; leave the patching to you
  --program N          select program N (0 to 9)
  --preset FILE        then load a .fxp program or .fxb bank preset
  --set NAME=VALUE     then set a parameter by its name to VALUE in 0..1
                       (repeatable, as for render)
  --cab CAB            a speaker cabinet after the amp, as for render: none
                       (the default the first time), 4x12-closed, 2x12,
                       1x12-open or an impulse response file. It adds no
                       latency when the period is a multiple of 64 frames.
  --midi-map FILE      replace the MIDI map: one 'CC PARAMETER-NAME' per line;
                       also tuner, gate, mute, gate-threshold (-90 to -20 dB)
  --gate DB|off        the noise gate on, its threshold at DB dBFS (-100 to 0;
                       -55 suits a high-gain sound), or off
  --tuner              start with the tuner on
  --tuner-thru         let the sound through while the tuner is on
  --tuning-a4 HZ       the tuner's reference A4, 400 to 480 (default 440)
  --mute               start muted
  --fresh              start from the plug-in's defaults, not the saved state
  --no-editor          run without the panel (also when there is no display)
  --error-window       if play cannot start, also show why in a window (as
                       the desktop menu's entry starts it)
  --plugin PATH        the plug-in library to load
  -q, --quiet          no status line
  -v, --verbose        report the connections, the server's events and the
                       JACK frame the first processed period started at
  -h, --help           show this help

MIDI (any channel): Program Change 0 to 9 selects that program. Control
changes by default: CC 4 Drive, CC 7 Volume, CC 11 Input, CC 80 Channel,
CC 81 MCJ Boost, and the foot switches CC 82 tuner, CC 83 gate, CC 85 mute. A
switch (Channel, MCJ Boost, Mono/Stereo, LowQ/HighQ, tuner, gate, mute) turns
on at 64 and above; other parameters take value / 127.

On a terminal a status line shows, once a second: the DSP load JACK reports,
the xruns so far, the input peak in dBFS (CLIP when it reached full scale),
the program and the latency from input to output (JACK's capture and playback
latencies plus the amp's own), then what is on: "tuner A2 -3c" (ten times a
second while the tuner is on), "gate -55 dB closed", "MUTE".

Stop with Ctrl-C, SIGTERM or by closing the window. Exit code 5: no JACK
server is running.
)";

}  // namespace tamzor::cli
