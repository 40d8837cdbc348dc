#!/usr/bin/env bash
# Checks the naming of C++ identifiers with clang-tidy's readability-identifier-naming
# (the rules are in .clang-tidy and the per-folder .clang-tidy files) on every project
# translation unit, in parallel. Exits non-zero on any naming finding or on a file
# clang-tidy cannot parse.
#
#   scripts/tidy.sh          check; each finding is printed once, at the file's real path
#   scripts/tidy.sh --fix    rename what the check flags (declarations and every use in
#                            the translation units), then clang-format the changed files
#   -j N                     parallel clang-tidy processes (default: nproc)
#   -p DIR                   build folder whose compile_commands.json is used (default: build)
#
# The translation units are those of DIR/compile_commands.json plus the tracked sources
# no Linux default build compiles (the fuzz targets, the macOS-only files), so a rename
# reaches them too. Layers are compiled against folders of links under DIR/layers/; for
# clang-tidy those include paths are replaced by the folders the links point to, so every
# header is seen, reported and fixed at one path, its real one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)

fix=0
jobs=$(nproc)
build=build
while [[ $# -gt 0 ]]; do
  case $1 in
    --fix) fix=1 ;;
    -j) jobs=$2; shift ;;
    -p) build=$2; shift ;;
    *) echo "usage: $0 [--fix] [-j N] [-p BUILD_DIR]" >&2; exit 2 ;;
  esac
  shift
done

tidy=${CLANG_TIDY:-clang-tidy}
apply=${CLANG_APPLY_REPLACEMENTS:-clang-apply-replacements}
for tool in "$tidy" "$apply" python3; do
  command -v "$tool" >/dev/null || { echo "tidy: $tool not found" >&2; exit 1; }
done

if [[ ! -f $build/compile_commands.json ]]; then
  cmake --preset default >/dev/null
fi
build=$(cd "$build" && pwd -P)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The compile database clang-tidy reads, and the list of files to check.
git ls-files '*.cpp' >"$work/tracked"
python3 - "$root" "$build" "$work" <<'EOF'
import json, os, re, shlex, sys

root, build, work = sys.argv[1:4]
entries = json.load(open(os.path.join(build, "compile_commands.json")))

def real_includes(path):
    """The folders a folder of links under the build tree stands for."""
    if not path.startswith(build + "/") or not os.path.isdir(path):
        return [path]
    links = [os.path.join(path, n) for n in sorted(os.listdir(path))]
    if not links or not all(os.path.islink(l) for l in links):
        return [path]
    out = []
    for l in links:
        target = os.path.realpath(l)
        if os.path.basename(target) == os.path.basename(l):
            parent = os.path.dirname(target)
            if parent not in out:
                out.append(parent)
        else:
            return [path]
    return out

def rewrite(args):
    out, i = [], 0
    while i < len(args):
        a = args[i]
        if a == "-I" and i + 1 < len(args):
            a, i = "-I" + args[i + 1], i + 1
        if a.startswith("-I"):
            for d in real_includes(os.path.normpath(a[2:])):
                if "-I" + d not in out:
                    out.append("-I" + d)
        else:
            out.append(a)
        i += 1
    return out

def project_file(f):
    # C++ only: C sources (the real-time interposer) follow C conventions.
    f = os.path.realpath(f)
    return f.startswith(root + "/") and not f.startswith(build + "/") and f.endswith(".cpp")

db, seen, all_includes = [], set(), []
for e in entries:
    f = os.path.realpath(os.path.join(e["directory"], e["file"]))
    if not project_file(f) or f in seen:
        continue
    args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
    args = rewrite(args)
    for a in args:
        if a.startswith("-I") and a not in all_includes:
            all_includes.append(a)
    seen.add(f)
    db.append({"directory": e["directory"], "file": f, "arguments": args})

def windows_target():
    """Windows-only sources (a name part "windows" or "win32") are parsed for the MinGW-w64
    target, with its C++ headers."""
    import subprocess
    try:
        out = subprocess.run(["x86_64-w64-mingw32-g++-posix", "-xc++", "-E", "-v", os.devnull],
                             capture_output=True, text=True).stderr.splitlines()
    except OSError:
        return []
    start = out.index("#include <...> search starts here:") + 1
    end = out.index("End of search list.")
    return (["--target=x86_64-w64-mingw32", "-nostdinc++"]
            + ["-isystem" + d.strip() for d in out[start:end] if "c++" in d])

# Tracked sources this build does not compile: checked with every include folder of the
# project, the source tree first.
for rel in open(os.path.join(work, "tracked")).read().split():
    f = os.path.join(root, rel)
    if f in seen:
        continue
    # A module's entry macro needs the names zarnek_add_vst3_plugin() defines, a
    # host-level test the bundle path its CMakeLists.txt defines.
    module = ['-DZARNEK_BUNDLE_NAME="Check"', '-DZARNEK_VENDOR="Check"', '-DZARNEK_URL=""',
              '-DZARNEK_EMAIL=""', '-DZARNEK_VERSION="0.0.0"',
              '-DZARNEK_EXAMPLES_BUNDLE="Check.vst3"']
    args = (["c++", "-std=c++20", "-I" + os.path.dirname(f), "-I" + os.path.join(root, "src")]
            + module + all_includes + ["-c", f])
    if re.search(r"(^|_)(windows|win32)[_.]", os.path.basename(f)):
        args = args[:1] + windows_target() + args[1:]
    db.append({"directory": root, "file": f, "arguments": args})

os.makedirs(os.path.join(work, "db"))
json.dump(db, open(os.path.join(work, "db", "compile_commands.json"), "w"), indent=1)
open(os.path.join(work, "files"), "w").write("\n".join(e["file"] for e in db) + "\n")
EOF

filter="^$(printf '%s' "$root" | sed 's/[][\.^$*+?(){}|/]/\\&/g')/(src|plugins|examples|tools|tests|bench|fuzz)/"
mkdir "$work/fixes" "$work/out"
export tidy work filter fix
# One clang-tidy per translation unit; its output and fixes go to files named by its index.
nl -ba -w1 -s' ' "$work/files" | xargs -P "$jobs" -L1 sh -c '
  extra=""
  if [ "$fix" = 1 ]; then extra="--export-fixes=$work/fixes/$0.yaml"; fi
  "$tidy" --quiet -p "$work/db" --header-filter="$filter" $extra "$1" \
    >"$work/out/$0.txt" 2>"$work/out/$0.err" || true'

# Findings, each once, at the real path; a file that does not parse counts as a finding.
python3 - "$root" "$work" <<'EOF' >"$work/findings"
import glob, os, re, sys
root, work = sys.argv[1:3]
pat = re.compile(r"^(/[^:]+):(\d+):(\d+): (warning|error): (.*)$")
found = set()
for path in glob.glob(os.path.join(work, "out", "*")):
    for line in open(path, errors="replace"):
        m = pat.match(line.rstrip("\n"))
        if not m:
            continue
        f, ln, col, kind, msg = m.groups()
        if kind == "warning" and not msg.endswith("[readability-identifier-naming]"):
            continue
        f = os.path.relpath(os.path.realpath(f), root)
        found.add((f, int(ln), int(col), kind, msg))
for f, ln, col, kind, msg in sorted(found):
    print(f"{f}:{ln}:{col}: {kind}: {msg}")
EOF
# clang-tidy 14 does not report a type whose forward declaration comes before its
# definition: type declarations are also checked by their spelling.
git ls-files '*.h' '*.cpp' | grep -E '^(src|plugins|examples|tools|tests|bench|fuzz)/' |
  xargs grep -nE '^\s*(class|struct|union|enum class|enum struct) (alignas\([0-9]+\) )?[a-z][A-Za-z0-9_]*\s*(final\b|[:{;]|$)' |
  grep -vE ':\s*struct (stat|tm|timespec|sigaction|dirent)\b' |
  sed -E 's/^([^:]+):([0-9]+):.*/\1:\2:1: warning: type name not in UpperCamel case [readability-identifier-naming]/' \
  >>"$work/findings" || true
count=$(wc -l <"$work/findings")
files=$(wc -l <"$work/files")

if [[ $fix == 0 ]]; then
  cat "$work/findings"
  echo "naming: $count findings in $files translation units"
  [[ $count == 0 ]]
  exit
fi

# The exported fixes, merged: every header at its real path, so the copies that several
# translation units exported for it are one; a replacement whose place does not hold the
# old name is dropped (clang-tidy 14 puts some at lambda captures that use a variable of
# the renamed type). clang-tidy's own new names spell acronyms as words (decodeUTF8 ->
# DecodeUtf8, kNone -> KNone): the new name is made from the old one instead, changing
# only what the rule asks: the case of the first word, a k prefix, a trailing underscore.
# Type names that clang-tidy misses in some places (template arguments of out-of-line
# members) are then renamed as whole words in the tracked sources, comments included.
# Every rename is listed in BUILD_DIR/naming-renames.txt.
mkdir "$work/apply"
python3 - "$work" "$build/naming-renames.txt" <<'EOF'
import glob, os, re, sys
work, listing = sys.argv[1:3]

def first_word(name):
    m = re.match(r"[A-Z]+(?=[A-Z][a-z])|[A-Z]+(?![a-z])|[A-Za-z][a-z0-9]*", name)
    return m.group(0) if m else name[:1]

def respell(old, new):
    if "_" in old.strip("_") or not re.fullmatch(r"[A-Za-z0-9_]+", new):
        return new
    base = old.rstrip("_")
    if re.match(r"k[A-Z0-9]", base) and not new.startswith("k"):
        base = base[1:]  # kNone as an enumerator: None
    want_k = bool(re.match(r"k[A-Z0-9]", new)) and not base.startswith("k")
    upper = new[1 if want_k else 0].isupper()
    w = first_word(base)
    if upper or want_k:
        w = w[0].upper() + w[1:]
    else:
        w = w.lower() if w.isupper() else w[0].lower() + w[1:]
    out = ("k" if want_k else "") + w + base[len(w):] + ("_" if new.endswith("_") else "")
    # Keep clang-tidy's name when the two differ in more than case and a k prefix.
    same = lambda name: re.sub(r"^k", "", name.lower())
    return out if same(out) == same(new) else new

def unquote(v):
    v = v.strip()
    return v[1:-1].replace("''", "'") if v.startswith("'") else v

msg_re = re.compile(r"^\s*Message:\s*'invalid case style for (.*?) ''([A-Za-z0-9_]+)''")
field_re = re.compile(r"^\s*(?:- )?(FilePath|Offset|Length|ReplacementText):\s*(.*)$")
renames, edits, contents = {}, set(), {}
for path in glob.glob(os.path.join(work, "fixes", "*.yaml")):
    old = kind = None
    rep = {}
    for line in open(path):
        m = msg_re.match(line)
        if m:
            kind, old = m.groups()
            continue
        m = field_re.match(line)
        if not m or old is None:
            continue
        key, value = m.group(1), unquote(m.group(2))
        if key == "FilePath" and line.lstrip().startswith("- "):
            rep = {"FilePath": value}
        elif key == "FilePath":
            continue  # the diagnostic's own position
        else:
            rep[key] = value
        if key == "ReplacementText" and rep.get("FilePath"):
            f = os.path.realpath(rep["FilePath"])
            off, length = int(rep["Offset"]), int(rep["Length"])
            if f not in contents:
                contents[f] = open(f, "rb").read()
            if contents[f][off:off + length] != old.encode():
                continue
            new = respell(old, value)
            renames[(old, new)] = kind
            edits.add((f, off, length, new))

def quote(s):
    return "'" + s.replace("'", "''") + "'"
with open(os.path.join(work, "apply", "fixes.yaml"), "w") as out:
    out.write("---\nMainSourceFile: ''\nDiagnostics:\n")
    for f, off, length, new in sorted(edits):
        out.write("  - DiagnosticName: readability-identifier-naming\n"
                  "    DiagnosticMessage:\n      Message: 'rename'\n"
                  f"      FilePath: {quote(f)}\n      FileOffset: {off}\n      Replacements:\n"
                  f"        - FilePath: {quote(f)}\n          Offset: {off}\n"
                  f"          Length: {length}\n          ReplacementText: {quote(new)}\n")
    out.write("...\n")
types = {o: n for (o, n), k in renames.items()
         if k in ("class", "struct", "union", "enum", "type alias", "typedef")
         and re.search(r"[a-z][A-Z]", o)}
open(os.path.join(work, "types"), "w").writelines(f"{o} {n}\n" for o, n in sorted(types.items()))
with open(listing, "w") as out:
    for (old, new), kind in sorted(renames.items()):
        out.write(f"{old} {new} {kind}\n")
EOF
grep '^[^:]*:[0-9]*:[0-9]*: error:' "$work/findings" || true
"$apply" "$work/apply"
if [[ -s $work/types ]]; then
  script=$(awk '{printf "s/\\b%s\\b/%s/g;", $1, $2}' "$work/types")
  git ls-files -z -- '*.h' '*.cpp' '*.c' '*.inc' '*.mm' | xargs -0 perl -pi -e "$script"
fi
git diff --name-only -- '*.h' '*.cpp' | xargs -r clang-format -i
echo "naming: fixes applied for $count findings in $files translation units;" \
  "$(git diff --name-only | wc -l) files changed"
