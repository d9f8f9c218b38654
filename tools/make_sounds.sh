#!/bin/sh
# Synthesizes the game's sounds (res/snd/*.wav) with SoX, byte for byte the same on every run.
#
# Needs: sox (Debian package sox), awk. Every sox call runs with -R (repeatable noise
# and dither), so rerunning this script reproduces the committed files.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/res/snd"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
mkdir -p "$out"

SOX="sox -R -V2"
FX_RATE=44100   # effects
BGM_RATE=22050  # the long background loop, kept small

hz() {  # hz MIDI-NOTE: equal-tempered frequency, A4 = 69 = 440 Hz
    awk -v n="$1" 'BEGIN { printf "%.4f", 440 * 2 ^ ((n - 69) / 12) }'
}

# bell FILE RATE MIDI LENGTH GAIN-DB: a soft bell-like tone (fundamental, octave and a
# quiet twelfth), a 6 ms attack without a click, then a decay that dies away within
# LENGTH seconds.
bell() {
    f=$(hz "$3")
    $SOX -n -r "$2" -b 32 -c 1 "$1" synth "$4" sine "$f" sine "$(awk -v f="$f" 'BEGIN{print 2*f}')" \
        sine "$(awk -v f="$f" 'BEGIN{print 3*f}')" channels 3 \
        remix 1v0.62,2v0.22,3v0.07 fade l 0 "$4" "$4" fade q 0.006 gain "$5"
}

# pad FILE RATE LENGTH GAIN-DB MIDI...: a warm sustained chord, each note two slightly
# detuned sines, swelling in and out over LENGTH seconds.
pad() {
    file=$1 rate=$2 len=$3 g=$4
    shift 4
    parts=""
    i=0
    for n in "$@"; do
        f=$(hz "$n")
        $SOX -n -r "$rate" -b 32 -c 1 "$tmp/padnote$i.wav" synth "$len" \
            sine "$(awk -v f="$f" 'BEGIN{print f*0.998}')" sine "$(awk -v f="$f" 'BEGIN{print f*1.002}')" \
            sine "$(awk -v f="$f" 'BEGIN{print f*2}')" channels 3 remix 1v0.4,2v0.4,3v0.08
        parts="$parts $tmp/padnote$i.wav"
        i=$((i + 1))
    done
    # shellcheck disable=SC2086
    $SOX -m $parts "$file" lowpass 1800 fade h 2.5 "$len" 3 gain "$g"
}

finish() {  # finish IN OUT RATE PEAK-DB: 16-bit mono, normalised to a peak below full scale
    $SOX "$1" -r "$3" -b 16 -c 1 -e signed-integer "$2" gain -n "$4"
    echo "res/snd/$(basename "$2")"
}

# ---------------------------------------------------------------- decide: soft two-note blip
bell "$tmp/d1.wav" $FX_RATE 84 0.35 0      # C6
bell "$tmp/d2.wav" $FX_RATE 91 0.45 -2     # G6
$SOX "$tmp/d2.wav" "$tmp/d2p.wav" pad 0.055
$SOX -m "$tmp/d1.wav" "$tmp/d2p.wav" "$tmp/decide.wav" lowpass 6000
finish "$tmp/decide.wav" "$out/decide.wav" $FX_RATE -6

# ---------------------------------------------------------------- rotate: short airy whoosh
# Two bands of noise, the low one fading into the high one, feel like a quick sweep.
$SOX -n -r $FX_RATE -b 32 -c 1 "$tmp/wlow.wav" synth 0.26 pinknoise \
    sinc 300-1300 fade q 0.06 0.26 0.18
$SOX -n -r $FX_RATE -b 32 -c 1 "$tmp/whigh.wav" synth 0.26 pinknoise \
    sinc 1300-5000 fade q 0.14 0.26 0.1 gain -4
$SOX -n -r $FX_RATE -b 32 -c 1 "$tmp/sweep.wav" synth 0.26 sine 380-820 \
    fade q 0.08 0.26 0.16 gain -14
$SOX -m "$tmp/wlow.wav" "$tmp/whigh.wav" "$tmp/sweep.wav" "$tmp/noise.wav"
$SOX "$tmp/noise.wav" "$tmp/rotate.wav" highpass 180
finish "$tmp/rotate.wav" "$out/rotate.wav" $FX_RATE -12

# ---------------------------------------------------------------- undo: backward swoosh and a falling pair
$SOX "$tmp/noise.wav" "$tmp/rnoise.wav" reverse gain -6
bell "$tmp/u1.wav" $FX_RATE 81 0.3 -1      # A5
bell "$tmp/u2.wav" $FX_RATE 76 0.45 0      # E5
$SOX "$tmp/u2.wav" "$tmp/u2p.wav" pad 0.09
$SOX -m "$tmp/u1.wav" "$tmp/u2p.wav" "$tmp/upair.wav"
$SOX "$tmp/upair.wav" "$tmp/upairp.wav" pad 0.12
$SOX -m "$tmp/rnoise.wav" "$tmp/upairp.wav" "$tmp/undo.wav" lowpass 5000
finish "$tmp/undo.wav" "$out/undo.wav" $FX_RATE -7

# ---------------------------------------------------------------- clear: bright rising fanfare chime
parts=""
t=0
for n in 72 76 79 84 88; do               # C5 E5 G5 C6 E6, each 90 ms after the last
    bell "$tmp/c$n.wav" $FX_RATE $n 1.8 -3
    $SOX "$tmp/c$n.wav" "$tmp/c${n}p.wav" pad "$t"
    parts="$parts $tmp/c${n}p.wav"
    t=$(awk -v t="$t" 'BEGIN{print t + 0.09}')
done
for n in 60 67 72 76 79; do               # the final chord, C major, from 0.5 s
    bell "$tmp/k$n.wav" $FX_RATE $n 2.2 -8
    $SOX "$tmp/k$n.wav" "$tmp/k${n}p.wav" pad 0.5
    parts="$parts $tmp/k${n}p.wav"
done
# shellcheck disable=SC2086
$SOX -m $parts "$tmp/clear-dry.wav"
$SOX "$tmp/clear-dry.wav" "$tmp/clear-wet.wav" pad 0 0.6 reverb 35 50 70
$SOX "$tmp/clear-wet.wav" "$tmp/clear.wav" fade t 0 -0 0.5
finish "$tmp/clear.wav" "$out/clear.wav" $FX_RATE -3

# ---------------------------------------------------------------- reset: falling chime
parts=""
t=0
for n in 91 88 84 79 76 72; do            # G6 E6 C6 G5 E5 C5
    bell "$tmp/r$n.wav" $FX_RATE $n 1.1 -3
    $SOX "$tmp/r$n.wav" "$tmp/r${n}p.wav" pad "$t"
    parts="$parts $tmp/r${n}p.wav"
    t=$(awk -v t="$t" 'BEGIN{print t + 0.075}')
done
# shellcheck disable=SC2086
$SOX -m $parts "$tmp/reset-dry.wav"
$SOX "$tmp/reset-dry.wav" "$tmp/reset-wet.wav" pad 0 0.4 reverb 30 50 60
$SOX "$tmp/reset-wet.wav" "$tmp/reset.wav" fade t 0 -0 0.4
finish "$tmp/reset.wav" "$out/reset.wav" $FX_RATE -5

# ---------------------------------------------------------------- bgm: calm 32-second loop
# Fmaj7 - G6 - Em7 - Am7, eight seconds each, a pad under a slow bell arpeggio.
# The piece is rendered with its ringing tail and the tail is folded back onto the
# start, so the end runs into the beginning without a seam.
BAR=8
LOOP=32
TAIL=6
chords="53:57:60:64:41 55:59:62:64:43 52:55:59:62:40 57:60:64:67:45"
# Arpeggio: chord tone index (1-4, +4 = an octave up) for each half-second step; 0 rests.
pattern="1 3 5 7 8 7 5 3 2 4 6 0 8 6 4 0"
layers=""
c=0
for chord in $chords; do
    # shellcheck disable=SC2046  # the split into notes is wanted
    set -- $(echo "$chord" | tr ':' ' ')
    n1=$1 n2=$2 n3=$3 n4=$4 bass=$5
    start=$((c * BAR))
    pad "$tmp/pad$c.wav" $BGM_RATE $((BAR + 3)) -14 "$n1" "$n2" "$n3" "$n4"
    $SOX "$tmp/pad$c.wav" "$tmp/pad${c}p.wav" pad "$start"
    bell "$tmp/bass$c.wav" $BGM_RATE "$bass" 6 -8
    $SOX "$tmp/bass$c.wav" "$tmp/bass${c}p.wav" pad "$start"
    layers="$layers $tmp/pad${c}p.wav $tmp/bass${c}p.wav"
    s=0
    for idx in $pattern; do
        if [ "$idx" -ne 0 ]; then
            case $(((idx - 1) % 4)) in
                0) n=$n1 ;; 1) n=$n2 ;; 2) n=$n3 ;; *) n=$n4 ;;
            esac
            n=$((n + 12 + 12 * ((idx - 1) / 4)))
            at=$(awk -v a="$start" -v s="$s" 'BEGIN{print a + s * 0.5}')
            bell "$tmp/a$c-$s.wav" $BGM_RATE "$n" 2.5 -17
            $SOX "$tmp/a$c-$s.wav" "$tmp/a$c-${s}p.wav" pad "$at"
            layers="$layers $tmp/a$c-${s}p.wav"
        fi
        s=$((s + 1))
    done
    c=$((c + 1))
done
# A silent track as long as the whole render fixes the mix's length.
$SOX -n -r $BGM_RATE -b 32 -c 1 "$tmp/silence.wav" trim 0 $((LOOP + TAIL))
# shellcheck disable=SC2086
$SOX -m "$tmp/silence.wav" $layers "$tmp/bgm-dry.wav"
$SOX "$tmp/bgm-dry.wav" "$tmp/bgm-long.wav" reverb 40 50 80
$SOX "$tmp/bgm-long.wav" "$tmp/bgm-head.wav" trim 0 $LOOP
$SOX "$tmp/bgm-long.wav" "$tmp/bgm-tail.wav" trim $LOOP
$SOX -m "$tmp/bgm-head.wav" "$tmp/bgm-tail.wav" "$tmp/bgm.wav" trim 0 $LOOP
finish "$tmp/bgm.wav" "$out/bgm.wav" $BGM_RATE -4
