// Everything a plug-in's processor and class description are written with:
// the processor contract and its optional capabilities, BaseProcessor, the
// class descriptor, parameters, bus layouts and the process context.
#pragma once

#include "base/error.h"
#include "framework/bus/builder.h"
#include "framework/param/builder.h"
#include "framework/plugin/base_processor.h"
#include "framework/plugin/capabilities.h"
#include "framework/plugin/info.h"
#include "framework/plugin/plugin.h"
#include "framework/plugin/processor.h"
#include "framework/process/context.h"
