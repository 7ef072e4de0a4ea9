#!/usr/bin/env bash
# Synthesises one of the game's sounds with sox: make_audio.sh NAME OUT.ogg
# NAME is moveSound, clockSound, menuSound or backgroundMusic. Writes OUT atomically.
set -euo pipefail

name=${1:?name}
out=${2:?output file}
rate=44100
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sx() { sox -V1 "$@"; }
tone() { # tone OUT SECONDS SYNTH-ARGS... : a mono clip
  local file=$1 len=$2
  shift 2
  sx -n -r $rate -c 1 -b 16 "$file" synth "$len" "$@"
}

case "$name" in
  moveSound)
    # A soft downward "swish-pop": a falling sine with a breath of filtered noise.
    tone "$work/a.wav" 0.14 sine 620-280 fade q 0.004 0.14 0.10 gain -4
    tone "$work/b.wav" 0.14 pinknoise fade q 0.002 0.14 0.12 highpass 2000 gain -22
    sx -m "$work/a.wav" "$work/b.wav" "$work/mix.wav"
    sx "$work/mix.wav" "$work/final.wav" gain -n -3
    ;;
  clockSound)
    # Tick and tock of a small clock, half a second apart.
    tone "$work/tick.wav" 0.04 square 2400 fade q 0.001 0.04 0.035 lowpass 5000 gain -12
    tone "$work/tock.wav" 0.05 square 1600 fade q 0.001 0.05 0.045 lowpass 4000 gain -12
    sx "$work/tick.wav" "$work/t1.wav" pad 0 0.21
    sx "$work/tock.wav" "$work/t2.wav" pad 0 0.20
    sx "$work/t1.wav" "$work/t2.wav" "$work/pair.wav"
    sx "$work/pair.wav" "$work/final.wav" reverb 20 50 30 gain -n -3
    ;;
  menuSound)
    # A short two-partial blip.
    tone "$work/a.wav" 0.09 sine 1046.5 fade q 0.003 0.09 0.07
    tone "$work/b.wav" 0.09 sine 1568 fade q 0.003 0.09 0.05 gain -9
    sx -m "$work/a.wav" "$work/b.wav" "$work/mix.wav"
    sx "$work/mix.wav" "$work/final.wav" gain -n -4
    ;;
  backgroundMusic)
    # Eight bars of I-vi-IV-V in C at 90 bpm (21.33 s): a plucked rolling arpeggio, a soft pad and
    # a bass. The reverb tail that runs past the last bar is folded onto the start, so the file
    # loops without a seam.
    beat=0.6666667                 # one beat at 90 bpm
    eighth=0.3333333
    bar=2.6666667
    bars=8
    # Chords as semitones from A4: root, third, fifth (octave 4).
    chords=("-9 -5 -2" "0 3 7" "-4 0 3" "-2 2 5" "-9 -5 -2" "0 3 7" "-4 0 3" "-2 2 5")
    patterns=("0 2 3 4 5 4 3 2" "0 2 4 3 5 3 4 2")
    arp_files=() pad_files=() bass_files=()
    for ((b = 0; b < bars; b++)); do
      read -r r t f <<<"${chords[b]}"
      notes=("$r" "$t" "$f" $((r + 12)) $((t + 12)) $((f + 12)))
      pattern=${patterns[b / 4]}
      i=0
      for p in $pattern; do
        n=${notes[p]}
        file="$work/note_$n.wav"
        [ -f "$file" ] || tone "$file" $eighth pluck "%$n" fade q 0.004 $eighth 0.12 lowpass 3200 gain -8
        arp_files+=("$file")
        i=$((i + 1))
      done
      tone "$work/pad_$b.wav" $bar sine "%$((r - 12))" fade h 0.6 $bar 0.9 gain -24
      tone "$work/pad3_$b.wav" $bar sine "%$((t - 12))" fade h 0.8 $bar 0.9 gain -26
      tone "$work/pad5_$b.wav" $bar sine "%$((f - 12))" fade h 0.7 $bar 0.9 gain -26
      sx -m -v1 "$work/pad_$b.wav" -v1 "$work/pad3_$b.wav" -v1 "$work/pad5_$b.wav" "$work/padmix_$b.wav"
      pad_files+=("$work/padmix_$b.wav")
      tone "$work/bass_$b.wav" $bar sine "%$((r - 24))" fade q 0.02 $bar 0.5 gain -10
      bass_files+=("$work/bass_$b.wav")
    done
    sx "${arp_files[@]}" "$work/arp.wav"
    sx "${pad_files[@]}" "$work/pad.wav"
    sx "${bass_files[@]}" "$work/bass.wav"
    length=$(soxi -D "$work/arp.wav")
    sx -m -v1 "$work/arp.wav" -v0.9 "$work/pad.wav" -v0.8 "$work/bass.wav" "$work/dry.wav" pad 0 3
    sx "$work/dry.wav" "$work/wet.wav" reverb 45 50 70 100 10
    sx "$work/wet.wav" "$work/head.wav" trim 0 "$length"
    sx "$work/wet.wav" "$work/tail.wav" trim "$length"
    sx "$work/tail.wav" "$work/tailpad.wav" pad 0 "$(echo "$length" | awk '{print $1}')"
    sx -m -v1 "$work/head.wav" -v1 "$work/tailpad.wav" "$work/loop.wav" trim 0 "$length"
    sx "$work/loop.wav" "$work/final.wav" gain -n -3
    ;;
  *)
    echo "make_audio.sh: unknown sound $name" >&2
    exit 2
    ;;
esac

sx "$work/final.wav" -C 5 "$work/final.ogg"
mv -f "$work/final.ogg" "$out"
