"""A PipeWire daemon of its own for a test: no sound card, no D-Bus, no session manager.

The daemon runs from a scratch folder (runtime folder, HOME and configuration), with a
null sink "null-out" as the only output device; configuration fragments are merged into
its configuration from DAEMON.conf.d/, as PipeWire merges a listener's
~/.config/pipewire/pipewire.conf.d/. With no session manager, the test does what one
would do: gives stream nodes their port layout and links ports by hand.

Every process started here is stopped when the `with` block ends, whatever happened,
and is killed by the kernel should the test itself be killed (a test run's time-out).
"""
import ctypes
import json
import os
import shutil
import signal
import subprocess
import time

DAEMON_CONF = "daemon.conf"
RATE = 48000

# The null sink makes its ports itself (adapter.auto-port-config); a dummy driver keeps
# the graph running at RATE in real time.
DAEMON_CONFIG = """
context.properties = {
    core.daemon = true
    core.name = pipewire-0
    support.dbus = false
    default.clock.rate = %d
    default.clock.allowed-rates = [ %d ]
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.*       = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-access args = { access.legacy = true } }
    { name = libpipewire-module-link-factory }
    { name = libpipewire-module-spa-node-factory }
]
context.objects = [
    { factory = spa-node-factory
        args = { factory.name = support.node.driver node.name = Dummy-Driver
                 node.group = pipewire.dummy priority.driver = 20000 } }
    { factory = adapter
        args = { factory.name = support.null-audio-sink node.name = null-out
                 media.class = Audio/Sink audio.position = [ FL FR ] node.group = pipewire.dummy
                 adapter.auto-port-config = { mode = dsp monitor = true position = preserve } } }
]
""" % (RATE, RATE)

TOOLS = ["pipewire", "pw-cli", "pw-dump", "pw-link", "pw-play", "pw-record"]
SESSION_TOOLS = ["wireplumber", "wpctl", "dbus-daemon"]


class Failure(Exception):
    pass


def die_with_parent():
    """Run in the child before exec: the kernel kills it when the test process dies."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def missing_tools(tools=TOOLS):
    return [t for t in tools if shutil.which(t) is None]


class HeadlessPipeWire:
    def __init__(self, work, fragments=(), daemon_env=None, timeout=10.0):
        """`fragments`: (file name, text) pairs merged into the daemon's configuration;
        `daemon_env`: variables for the daemon alone (LV2_PATH)."""
        self.work = os.path.abspath(work)
        self.timeout = timeout
        self.fragments = list(fragments)
        self.daemon_env = dict(daemon_env or {})
        self.processes = []
        runtime = os.path.join(self.work, "runtime")
        home = os.path.join(self.work, "home")
        # The client tools find the daemon here, and no listener's own settings.
        self.env = dict(os.environ, XDG_RUNTIME_DIR=runtime, PIPEWIRE_RUNTIME_DIR=runtime,
                        HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        PIPEWIRE_REMOTE="pipewire-0")
        self.env.pop("PIPEWIRE_CONFIG_DIR", None)
        self.log_path = os.path.join(self.work, "daemon.log")

    def __enter__(self):
        shutil.rmtree(self.work, ignore_errors=True)
        conf = os.path.join(self.work, "conf")
        os.makedirs(os.path.join(conf, DAEMON_CONF + ".d"))
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        os.makedirs(self.env["HOME"])
        with open(os.path.join(conf, DAEMON_CONF), "w") as f:
            f.write(DAEMON_CONFIG)
        for name, text in self.fragments:
            with open(os.path.join(conf, DAEMON_CONF + ".d", name), "w") as f:
                f.write(text)
        env = dict(self.env, PIPEWIRE_CONFIG_DIR=conf, **self.daemon_env)
        self.daemon = self.start(["pipewire", "-c", DAEMON_CONF], env=env, log=self.log_path)
        try:
            self.wait_for(lambda: self.node_id("null-out"), "the null sink")
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for p in reversed(self.processes):
            self.stop(p)
        return False

    def start(self, cmd, env=None, log=None):
        out = open(log, "w") if log else subprocess.DEVNULL
        p = subprocess.Popen(cmd, env=env or self.env, stdout=out, stderr=subprocess.STDOUT,
                             preexec_fn=die_with_parent)
        if log:
            out.close()
        self.processes.append(p)
        return p

    def stop(self, p, sig=signal.SIGTERM):
        """Stops p (SIGINT lets pw-record finish its file), killing it if it lingers."""
        if p.poll() is None:
            p.send_signal(sig)
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()

    def daemon_log(self):
        with open(self.log_path) as f:
            return f.read()

    def check_daemon(self):
        if self.daemon.poll() is not None:
            raise Failure("the PipeWire daemon exited (%d): %s"
                          % (self.daemon.returncode, self.daemon_log().strip()))

    def wait_for(self, probe, what):
        deadline = time.monotonic() + self.timeout
        while True:
            self.check_daemon()
            value = probe()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure("timed out waiting for %s" % what)
            time.sleep(0.05)

    def tool(self, *args):
        p = subprocess.run(list(args), env=self.env, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True, timeout=self.timeout)
        if p.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), p.stdout.strip()))
        return p.stdout

    def objects(self):
        return json.loads(self.tool("pw-dump") or "[]")

    def node(self, name):
        for o in self.objects():
            if o.get("type", "").endswith(":Node") and o["info"]["props"].get("node.name") == name:
                return o
        return None

    def node_id(self, name):
        n = self.node(name)
        return n["id"] if n else None

    def ports(self, direction):
        """The port names ("node:port") pw-link lists for direction "o" or "i"."""
        return self.tool("pw-link", "-" + direction).split()

    def give_ports(self, node_name, direction):
        """Sets a stream node's ports to one float port per channel (FL, FR), as a
        session manager would; `direction` is "Input" or "Output". Returns the two port
        names, FL first."""
        node_id = self.wait_for(lambda: self.node_id(node_name), node_name)
        self.tool("pw-cli", "set-param", str(node_id), "PortConfig",
                  "{ direction = %s mode = dsp format = { mediaType = audio mediaSubtype = raw "
                  "format = F32P rate = %d channels = 2 position = [ FL FR ] } }"
                  % (direction, RATE))
        return self.wait_for(lambda: self.stereo_ports(node_name, direction[0].lower()),
                             "the ports of " + node_name)

    def stereo_ports(self, node_name, side):
        """[FL port, FR port] of a node on side "i" or "o" (monitor ports excluded), or None."""
        ports = [p for p in self.ports(side)
                 if p.startswith(node_name + ":") and ":monitor_" not in p]
        by_channel = {p[-2:]: p for p in ports if p[-3:] in ("_FL", "_FR")}
        return [by_channel["FL"], by_channel["FR"]] if len(by_channel) == 2 else None

    def links(self):
        """The links as (output port, input port) pairs, from pw-link -l."""
        pairs, current = set(), None
        for line in self.tool("pw-link", "-l").splitlines():
            if line.strip().startswith("|->"):
                pairs.add((current, line.split("|->", 1)[1].strip()))
            elif not line.strip().startswith("|<-"):
                current = line.strip()
        return pairs

    def start_session_manager(self):
        """WirePlumber, as on a desktop, on a D-Bus session bus of its own. It looks for no
        devices, so on a machine with a sound card nothing is played aloud and the null
        sink stays the only output (read after the 50-*-config.lua files that enable the
        monitors, before 90-enable-all.lua, which starts the enabled ones)."""
        for folder, name, monitors in (
                ("main.lua.d", "51-no-devices.lua", ("alsa", "v4l2", "libcamera")),
                ("bluetooth.lua.d", "51-no-devices.lua", ("bluez",))):
            path = os.path.join(self.env["XDG_CONFIG_HOME"], "wireplumber", folder)
            os.makedirs(path, exist_ok=True)
            with open(os.path.join(path, name), "w") as f:
                f.write("".join("%s_monitor.enabled = false\n" % m for m in monitors))
        bus = os.path.join(self.work, "bus")
        self.start(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                    "--address=unix:path=" + bus], log=os.path.join(self.work, "dbus.log"))
        self.wait_for(lambda: os.path.exists(bus), "the session bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus
        self.start(["wireplumber"], log=os.path.join(self.work, "wireplumber.log"))

    def default_sink(self):
        """The node name the session manager uses as the default output, or None."""
        for o in self.objects():
            if o.get("type", "").endswith(":Metadata"):
                for entry in o.get("metadata") or []:
                    if entry.get("key") == "default.audio.sink":
                        return (entry.get("value") or {}).get("name")
        return None

    def link(self, pairs):
        for out_port, in_port in pairs:
            self.wait_for(lambda: out_port in self.ports("o") and in_port in self.ports("i"),
                          "%s and %s" % (out_port, in_port))
            self.tool("pw-link", out_port, in_port)

    def set_props(self, node_name, params):
        """Sets filter controls as a listener does: pw-cli set-param NODE-NAME Props, with
        the numbers written as short as they read ("30", not "30.0")."""
        values = " ".join('"%s" %g' % (k, v) for k, v in params)
        self.tool("pw-cli", "set-param", node_name, "Props", "{ params = [ %s ] }" % values)

    def props_params(self, node_name):
        """The named controls a node reports in its Props: {name: value}."""
        n = self.node(node_name)
        found = {}
        for props in (n or {}).get("info", {}).get("params", {}).get("Props", []):
            params = props.get("params")
            if isinstance(params, list):
                found.update(zip(params[0::2], params[1::2]))
        return found
