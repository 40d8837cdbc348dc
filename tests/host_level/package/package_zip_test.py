#!/usr/bin/env python3
"""package_zip_test.py CPACK_CONFIG VERSION OBJDUMP CHECK_EXPORTS BUILT_MODULE_INFO

Makes the Windows release zip with cpack into a scratch folder and checks it as
a user unpacking it would find it: exactly the bundle folder, the README and the
licence at the top; a module that is a stripped x64 DLL exporting exactly the
entry points and importing only system DLLs; the build's moduleinfo.json."""
import os
import subprocess
import sys
import tempfile
import zipfile

config, version, objdump, check_exports, built_info = sys.argv[1:6]
name = f"Sondrel-{version}-win64.zip"
module = "Sondrel.vst3/Contents/x86_64-win/Sondrel.vst3"
info = "Sondrel.vst3/Contents/Resources/moduleinfo.json"
expected = {module, info, "README.md", "LICENSE.txt"}

failed = False


def fail(message):
    global failed
    print(message)
    failed = True


with tempfile.TemporaryDirectory() as scratch:
    run = subprocess.run(["cpack", "--config", config, "-B", scratch],
                         capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"cpack failed:\n{run.stdout}{run.stderr}")
    made = [f for f in os.listdir(scratch) if f.endswith(".zip")]
    if made != [name]:
        sys.exit(f"cpack made {made}, not [{name!r}]")
    with zipfile.ZipFile(os.path.join(scratch, name)) as z:
        files = {i.filename for i in z.infolist() if not i.is_dir()}
        if files != expected:
            fail(f"files in the zip: {sorted(files)}\n expected: {sorted(expected)}")
        z.extractall(os.path.join(scratch, "unpacked"))
    unpacked = os.path.join(scratch, "unpacked")
    dll = os.path.join(unpacked, module)
    if os.path.exists(dll):
        with open(dll, "rb") as f:
            if f.read(2) != b"MZ":
                fail("the module is not a Windows executable image")
        headers = subprocess.run([objdump, "-f", "-h", dll], capture_output=True, text=True).stdout
        if "pei-x86-64" not in headers:
            fail(f"the module is not an x64 image:\n{headers}")
        if ".debug_" in headers:
            fail("the module still carries debugging sections")
        exports = subprocess.run([check_exports, objdump, dll], capture_output=True, text=True)
        if exports.returncode != 0:
            fail(f"the packed module's exports or imports:\n{exports.stdout}{exports.stderr}")
    packed_info = os.path.join(unpacked, info)
    if os.path.exists(packed_info):
        with open(packed_info, "rb") as a, open(built_info, "rb") as b:
            if a.read() != b.read():
                fail("moduleinfo.json differs from the build's")
    readme = os.path.join(unpacked, "README.md")
    if os.path.exists(readme):
        with open(readme, encoding="utf-8") as f:
            if "%COMMONPROGRAMFILES%\\VST3" not in f.read():
                fail("the README does not say where the bundle goes on Windows")

sys.exit(1 if failed else 0)
