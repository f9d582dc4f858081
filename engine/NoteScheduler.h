#pragma once

#include <functional>
#include <vector>

/** A note that is held down: its MIDI note number and its velocity (the MIDI velocity / 127). */
struct HeldNote
{
    int note = 0;
    float velocity = 0.0f;

    /** Its note-off came while the arpeggiator was off, before the note had sounded: it still
        sounds once, then leaves the list. */
    bool released = false;
};

/** Turns held MIDI notes into voice note-ons.

    With the arpeggiator off, each note that arrived is started once, at the start of the next
    chunk. With it on, the held notes are stepped through in order of arrival, each repeated
    `repeats` times, climbing `octaves` octaves, one step every `stepSamples` samples. In mono
    mode every note goes to voice 0, in poly mode the voices take the notes in turn.

    Threads: the whole scheduler, its settings included, belongs to the audio thread (the owner
    hands parameter changes from other threads over to it), so its fields need no
    synchronisation. Nothing on the audio thread allocates: heldNotes has room for maxHeldNotes
    reserved at construction, and onNote is called, never reassigned, there.
*/
class NoteScheduler
{
public:
    /** How many notes can be held at once; addHeldNote drops any beyond this. */
    static constexpr int maxHeldNotes = 256;

    /** Starts a note: (voice 0 to numVoices - 1, MIDI note number, velocity 0 to 1). */
    using NoteCallback = std::function<void (int voice, int note, float velocity)>;

    NoteScheduler();

    /** Appends a note-on to the held notes, without allocating. A note beyond maxHeldNotes held
        at once is dropped, and false returned. Audio thread.
    */
    bool addHeldNote (int note, float velocity);

    /** A note-off for note. With the arpeggiator on, every held entry of that note leaves the
        list at once, the arpeggio staying on the note it was playing while the list shrinks.
        With it off, the entries are only marked: each still sounds at the next advance, so a
        note released within the chunk it arrived in (a zero-length trigger) is not lost. Audio
        thread; does not allocate.
    */
    void releaseNote (int note);

    /** Runs one render chunk of n samples: starts the notes that are due at the chunk's start.
        Call it before the chunk's voices render. Audio thread; does not allocate.
    */
    void advance (int n);

    /** Chooses the voice for a note (voice 0 in mono, the next voice in poly) and calls onNote. */
    void dispatch (int note, float velocity);

    /** Stores the normalised ArpSpeed and recomputes stepSamples from it: a note value at the
        tempo when synced, 50 to 1020 ms otherwise, at sampleRate. A tempo below 1 BPM counts
        as 1 BPM.
    */
    void setSpeed (float value);

    /** The step length in milliseconds of a free-running (unsynced) arpeggio at the normalised
        ArpSpeed: 50 ms at 0, 1020 ms at 1, rounded at every step in single precision. */
    static float freeStepMs (float speedValue) noexcept;

    std::vector<HeldNote> heldNotes;        ///< in order of arrival; capacity reserved up front
    int lastVoice = 0;                      ///< voice of the last dispatched note
    int sampleRate = 48000;                 ///< rate that step lengths are computed at
    int noteIndex = 0;                      ///< arpeggiator position in heldNotes
    int repeatCount = 0;                    ///< repeats of the current note so far, 0 to repeats - 1
    int octave = 0;                         ///< current octave step, 0 to octaves - 1
    int countdown = 0;                      ///< samples before the next step, never below 0
    bool running = false;                   ///< an arpeggio is under way
    float speedValue = 0.0f;                ///< last normalised ArpSpeed given to setSpeed
    float bpm = 120.0f;                     ///< the host tempo
    bool sync = false;                      ///< ArpSync: a step is a note value at bpm
    int stepSamples = 24000;                ///< step length in samples; written only by setSpeed
    bool poly = false;                      ///< PolyMode: voices in turn, else voice 0
    bool arpActive = false;                 ///< ArpActive
    int repeats = 1;                        ///< ArpRepeat, 1 to 4
    int numVoices = 4;                      ///< voices in the poly rotation
    int octaves = 1;                        ///< ArpOct, 1 to 4

    /** Starts a note on a voice; does nothing until the owner installs its own. Assign it before
        the audio thread runs (calling a std::function does not allocate; assigning one may).
        Declared last so that it is released before the held notes.
    */
    NoteCallback onNote = [] (int, int, float) {};

private:
    /** Puts the arpeggio back at its first note, first repeat and first octave. */
    void rewindArpeggio (int newCountdown, bool nowRunning);

    void playStep();

    /** Removes the entries marked released, keeping noteIndex on the note it named and within
        the list. */
    void dropReleasedNotes();
};
