// The examples bundle: one class per example.
#include "midi_mapping/midi_gain.h"
#include "programs/program_gain.h"
#include "zarnek/module.h"

#if defined(__linux__)
// The editor example needs an X11 window from the host (built on Linux only).
#include "editor/editor_gain.h"
ZARNEK_MODULE(zarnek::examples::ProgramsExample, zarnek::examples::MIDIMappingExample,
              zarnek::examples::EditorExample)
#else
ZARNEK_MODULE(zarnek::examples::ProgramsExample, zarnek::examples::MIDIMappingExample)
#endif
