// A shared library that loads but exports no VST 3 entry points.
extern "C" __attribute__((visibility("default"))) int NotAPlugin() { return 0; }
