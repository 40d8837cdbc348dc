-- ardour7-lua select_program.lua SESSION_DIR SESSION_NAME PLUGIN_NAME PRESET_LABEL [inactive]
-- Inserts the VST3 plug-in on a stereo track, lets the engine run, loads the
-- plug-in's preset PRESET_LABEL as a user does (a factory program), lets the
-- engine run again and prints what Ardour then shows for each input
-- parameter: "SHOWN <label> plugin=<value> control=<value>" (the plug-in's
-- value and its automation control's, plain units). With "inactive" the
-- plug-in is deactivated before the preset is loaded, and the values are
-- printed again after it is activated ("REACTIVATED ...").
local dir, name, plugname, label, mode = arg[1], arg[2], arg[3], arg[4], arg[5]
assert(dir and name and plugname and label, "usage: select_program.lua DIR NAME PLUGIN PRESET [inactive]")

assert(AudioEngine:set_backend("None (Dummy)", "", ""), "cannot select the Dummy backend")
assert(create_session(dir, name, 48000), "create_session failed")
local t = Session:new_audio_track(2, 2, nil, 1, "FX", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local proc = ARDOUR.LuaAPI.new_plugin(Session, plugname, ARDOUR.PluginType.VST3, "")
if proc:isnil() then
  print("ERROR: VST3 plug-in '" .. plugname .. "' not found (scan it first)")
  close_session()
  os.exit(2)
end
assert(t:add_processor_by_index(proc, 0, nil, true) == 0, "add_processor_by_index failed")
local pi = proc:to_insert()
local plug = pi:plugin(0)
ARDOUR.LuaAPI.wait_for_process_callback(8, 2000)

local function show(tag)
  for j = 0, plug:parameter_count() - 1 do
    if plug:parameter_is_control(j) and plug:parameter_is_input(j) then
      local ac = pi:to_automatable():automation_control(Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, j), false)
      print(string.format("%s %q plugin=%s control=%s", tag, plug:parameter_label(j),
        tostring(ARDOUR.LuaAPI.get_processor_param(proc, j, true)), tostring(ac:get_value())))
    end
  end
end

if mode == "inactive" then proc:deactivate() end
show("BEFORE")
local pr = plug:preset_by_label(label)
assert(pr, "no preset labelled '" .. label .. "'")
print(string.format("PRESET %q user=%s active=%s -> %s", pr.label, tostring(pr.user), tostring(proc:active()),
  tostring(plug:load_preset(pr))))
ARDOUR.LuaAPI.wait_for_process_callback(8, 2000)
show("SHOWN")
if mode == "inactive" then
  proc:activate()
  ARDOUR.LuaAPI.wait_for_process_callback(8, 2000)
  show("REACTIVATED")
end
close_session()
