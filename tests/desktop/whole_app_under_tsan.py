#!/usr/bin/env python3
"""Plays a script through the desktop host with the core built under the thread sanitizer.

The JVM loads the core library of a tsan build; the sanitizer's runtime is preloaded into it
(the JVM itself is not built with it). The run goes to its end: the host ends the core
(EngineRenderer.nativeOnDestroy) and the process exits, so the exit path is checked too.
Fails when the sanitizer wrote any report, when the host failed, when the end did not run, or when
engine objects outlived it.

    whole_app_under_tsan.py --libtsan LIB --suppressions tests/tsan.supp --java JAVA
        --core LIB --desktop LIB --assets DIR --jar JAR --script assets/play/sample.play

Without --libtsan the core runs as built (a default build), with the same checks but the
sanitizer's. With --monkey-seed SEED (and --monkey-events COUNT) it plays the monkey's script of that seed
instead (tests/desktop/monkey_play.py: every screen, then random events, then the exit), with
--moreapps, and fails too when the app did not leave by itself at the script's end; a failure
names the seed, from which the same script is written again.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

import monkey_play

# The host's debug line once the core has ended (shell/NativeEntry.cpp).
END_LINE = "D/main: the app has ended; live objects: "
# The host's line when the app ended before the script did (DesktopHost.play).
APP_LEFT = ": the app ended; the rest of the script is not played"
# A frame the sanitizer could not name: its symbolizer, a child of the JVM, inherits the preload
# and does not run, so the project's frames are named here afterwards.
UNNAMED_FRAME = re.compile(r"<null> <null> \((lib[\w.+-]+\.so)\+0x([0-9a-f]+)\)")


def name_frames(text, libraries):
    addr2line = shutil.which("addr2line")
    if not addr2line:
        return text

    def named(match):
        library = libraries.get(match.group(1))
        if not library:
            return match.group(0)
        answer = subprocess.run([addr2line, "-f", "-C", "-e", library, "0x" + match.group(2)],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.split("\n")
        if len(answer) < 2 or answer[0] == "??":
            return match.group(0)
        return f"{answer[0]} {answer[1]} ({match.group(1)}+0x{match.group(2)})"

    return UNNAMED_FRAME.sub(named, text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("java", "core", "desktop", "assets", "jar"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--libtsan", help="the sanitizer's runtime; without it the core runs as built, checked the same")
    parser.add_argument("--suppressions")
    scripts = parser.add_mutually_exclusive_group(required=True)
    scripts.add_argument("--script")
    scripts.add_argument("--monkey-seed", type=int)
    parser.add_argument("--monkey-events", type=int, default=3000)
    parser.add_argument("--size", default="360x640")
    parser.add_argument("--timeout", type=float, default=540, help="seconds the run may take")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="tsan-whole-app-")
    try:
        return run(args, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def monkey_script(args, work):
    """Writes the monkey's script of the seed into the work folder; answers its path."""
    path = os.path.join(work, f"monkey-seed-{args.monkey_seed}.play")
    with open(path, "w", encoding="utf-8") as script:
        script.write(monkey_play.monkey_script(args.monkey_seed, args.monkey_events))
    print(f"monkey: seed {args.monkey_seed}, {args.monkey_events} events; the same script again:"
          f" tests/desktop/monkey_play.py --seed {args.monkey_seed} --events {args.monkey_events}")
    return path


def run(args, work):
    reports = os.path.join(work, "reports")
    os.makedirs(reports)
    host_options = []
    if args.monkey_seed is not None:
        args.script = monkey_script(args, work)
        host_options = ["--moreapps"]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    if args.libtsan:
        options = ["log_path=" + os.path.join(reports, "report"), "halt_on_error=0"]
        if args.suppressions:
            options.append("suppressions=" + os.path.abspath(args.suppressions))
        env.update(LD_PRELOAD=args.libtsan, TSAN_OPTIONS=" ".join(options))
    command = [args.java, "-Dcolouring.core.library=" + args.core, "-Dcolouring.desktop.library=" + args.desktop,
               "-Dcolouring.assets=" + args.assets, "-jar", args.jar, "--headless", "--size", args.size,
               "--script", args.script, "--out", os.path.join(work, "out")] + host_options
    try:
        done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              errors="replace", timeout=args.timeout)
    except subprocess.TimeoutExpired:
        print(f"{args.script}: the run under the thread sanitizer took longer than {args.timeout:.0f} s")
        return 1
    output = done.stdout

    found = sorted(os.listdir(reports))
    warnings = 0
    libraries = {os.path.basename(path): path for path in (args.core, args.desktop)}
    for name in found:
        with open(os.path.join(reports, name), encoding="utf-8", errors="replace") as report:
            text = report.read()
        warnings += text.count("WARNING: ThreadSanitizer:")
        print(f"--- {name}\n{name_frames(text, libraries)}")
    failed = False
    if found:
        print(f"{args.script}: the thread sanitizer reported {warnings} warning(s) in {len(found)} file(s) (above)")
        failed = True
    if done.returncode != 0:
        print(f"{args.script}: the host exited with {done.returncode}; its last lines:")
        print("\n".join(output.splitlines()[-30:]))
        failed = True
    end = [line for line in output.splitlines() if line.startswith(END_LINE)]
    if not end:
        print(f"{args.script}: the host never ended the core (no \"{END_LINE}...\" line)")
        failed = True
    if end and end[-1] != END_LINE + "none":
        print(f"{args.script}: engine objects outlived the app's end: {end[-1][len(END_LINE):]}")
        failed = True
    if args.monkey_seed is not None and not any(line.endswith(APP_LEFT) for line in output.splitlines()):
        print(f"{args.script}: the app did not leave by the back presses at the script's end; its last lines:")
        print("\n".join(output.splitlines()[-30:]))
        failed = True
    if failed:
        return 1
    print(f"{args.script}: played to its end under the thread sanitizer, nothing reported; {end[-1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
