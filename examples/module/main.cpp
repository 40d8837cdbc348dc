// The examples bundle: one class per example.
#include "midi_mapping/midi_gain.h"
#include "programs/program_gain.h"
#include "zarnek/module.h"

#if defined(ZARNEK_EXAMPLES_EDITOR)
// The editor example needs a window system it draws with (examples/CMakeLists.txt).
#include "editor/editor_gain.h"
ZARNEK_MODULE(zarnek::examples::ProgramsExample, zarnek::examples::MIDIMappingExample,
              zarnek::examples::EditorExample)
#else
ZARNEK_MODULE(zarnek::examples::ProgramsExample, zarnek::examples::MIDIMappingExample)
#endif
