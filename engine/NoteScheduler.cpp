#include "engine/NoteScheduler.h"

#include "engine/NoteValue.h"
#include "engine/ParameterCurves.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The counts below are divisors. The parameter routing never sets them below 1, but they
    // are public fields, and a zero must not become a division by zero on the audio thread.
    int atLeastOne (int count)
    {
        return std::max (1, count);
    }
}

NoteScheduler::NoteScheduler()
{
    heldNotes.reserve ((size_t) maxHeldNotes);
}

bool NoteScheduler::addHeldNote (int note, float velocity)
{
    if (heldNotes.size() >= (size_t) maxHeldNotes)
        return false;

    heldNotes.push_back ({ note, velocity });
    return true;
}

void NoteScheduler::releaseNote (int note)
{
    for (auto& held : heldNotes)
        if (held.note == note)
            held.released = true;

    if (arpActive)
        dropReleasedNotes();
}

void NoteScheduler::advance (int n)
{
    if (! arpActive)
    {
        for (const auto& held : heldNotes)
            dispatch (held.note, held.velocity);

        heldNotes.clear();
        return;
    }

    // Notes released while the arpeggiator was off, which a controller switched on within the
    // same chunk, must not hang in the arpeggio.
    if (std::any_of (heldNotes.begin(), heldNotes.end(), [] (const HeldNote& h) { return h.released; }))
        dropReleasedNotes();

    if (heldNotes.empty())
    {
        rewindArpeggio (0, false);
    }
    else if (! running)
    {
        rewindArpeggio (stepSamples, true);
        playStep();
    }
    else if (countdown <= 0)
    {
        countdown = stepSamples;
        repeatCount = (repeatCount + 1) % atLeastOne (repeats);

        if (repeatCount == 0)
        {
            noteIndex = (noteIndex + 1) % (int) heldNotes.size();

            if (noteIndex == 0)
                octave = (octave + 1) % atLeastOne (octaves);
        }

        playStep();
    }

    // Whatever a step overshoots is dropped, so steps fall on the chunk grid.
    countdown = std::max (0, countdown - n);
}

void NoteScheduler::dropReleasedNotes()
{
    if (heldNotes.empty())
        return;

    const auto size = (int) heldNotes.size();
    const auto hadCurrent = noteIndex >= 0 && noteIndex < size;
    const auto currentNote = hadCurrent ? heldNotes[(size_t) noteIndex].note : 0;

    heldNotes.erase (std::remove_if (heldNotes.begin(), heldNotes.end(), [] (const HeldNote& h) { return h.released; }),
                     heldNotes.end());

    if (hadCurrent)
    {
        const auto found = std::find_if (heldNotes.begin(), heldNotes.end(),
                                         [currentNote] (const HeldNote& h) { return h.note == currentNote; });

        if (found != heldNotes.end())
            noteIndex = (int) (found - heldNotes.begin());
    }

    if (noteIndex >= (int) heldNotes.size())
        noteIndex = heldNotes.empty() ? 0 : (int) heldNotes.size() - 1;
}

void NoteScheduler::rewindArpeggio (int newCountdown, bool nowRunning)
{
    noteIndex = 0;
    repeatCount = 0;
    octave = 0;
    countdown = newCountdown;
    running = nowRunning;
}

void NoteScheduler::playStep()
{
    // When the arpeggiator was switched off (which empties the list but keeps the counters) and
    // on again with fewer notes held, the position can lie past the end of the list on a step
    // that repeats the current note. It then stays on the last held note, as it does when
    // notes are released.
    const auto size = (int) heldNotes.size();

    if (noteIndex >= size)
        noteIndex = size - 1;

    if (noteIndex < 0)
        noteIndex = 0;

    const auto& held = heldNotes[(size_t) noteIndex];
    const auto note = held.note + 12 * octave;

    if (note >= 0)
        dispatch (note, held.velocity);
}

void NoteScheduler::dispatch (int note, float velocity)
{
    const auto voice = poly ? (lastVoice + 1) % atLeastOne (numVoices) : 0;
    lastVoice = voice;
    onNote (voice, note, velocity);
}

float NoteScheduler::freeStepMs (float speedValue) noexcept
{
    return exponentialCurve (speedValue, 10.0f, 1.0f, oneOver9) * 970.0f + 50.0f;
}

void NoteScheduler::setSpeed (float value)
{
    speedValue = value;

    if (sync)
    {
        const auto length = NoteValue::fromNormalised (value)
                                .toSamples (sampleRate, NoteValue::wholeBeatsPerMinute (bpm));
        stepSamples = (int) length;
    }
    else
    {
        stepSamples = (int) ((double) freeStepMs (value) * 0.001 * sampleRate);
    }
}
