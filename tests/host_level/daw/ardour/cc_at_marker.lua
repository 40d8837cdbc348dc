ardour {
	["type"]    = "dsp",
	name        = "Zarnek CC At Marker",
	category    = "Utility",
	license     = "MIT",
	author      = "Zarnek tests",
	description = [[Passes stereo audio through and sends one MIDI controller message at the first frame where the right input is not zero.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2, midi_out = 1 }, }
end

function dsp_params ()
	return {
		{ ["type"] = "input", name = "Controller", min = 0, max = 127, default = 7, integer = true },
		{ ["type"] = "input", name = "Value", min = 0, max = 127, default = 0, integer = true },
	}
end

local sent = false

function dsp_run (ins, outs, n_samples)
	for c = 1, 2 do
		if ins[c] ~= outs[c] then
			ARDOUR.DSP.copy_vector (outs[c]:offset (0), ins[c]:offset (0), n_samples)
		end
	end
	if sent then return end
	local right = ins[2]:array ()
	for i = 1, n_samples do
		if right[i] ~= 0 then
			local ctrl = CtrlPorts:array ()
			midiout[1] = { time = i, data = { 0xB0, math.floor (ctrl[1]), math.floor (ctrl[2]) } }
			sent = true
			return
		end
	end
end
