#!/usr/bin/env python3
"""Every box paints on its first show on a real X server (Xvfb), without a window manager and
with one (openbox, when installed).

usage: box_paint_check.py PROBE
"""

import os
import shutil
import subprocess
import sys
import tempfile

# A hang guard only: nothing here is timed.
GUARD_SECONDS = 120


def start_xvfb(fbdir):
    """An Xvfb on a free display, ready when its number is written; its screen kept in fbdir."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "800x600x24", "-nolisten", "tcp",
         "-fbdir", fbdir],
        pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        xvfb.kill()
        raise RuntimeError("Xvfb did not start")
    return xvfb, ":" + number


def run(probe, manager):
    with tempfile.TemporaryDirectory() as work:
        fbdir = os.path.join(work, "fb")
        os.mkdir(fbdir)
        xvfb, display = start_xvfb(fbdir)
        try:
            env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
            env.pop("WAYLAND_DISPLAY", None)
            out = os.path.join(work, "out")
            if manager:
                # The window manager starts the probe once it manages the screen, and leaves
                # when the probe is done.
                command = (f"sh -c '{probe} > {out} 2>&1; echo $? >> {out}.rc; "
                           f"{manager} --exit'")
                subprocess.run([manager, "--startup", command], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               timeout=GUARD_SECONDS)
                with open(out + ".rc") as f:
                    code = int(f.read().strip() or 1)
            else:
                with open(out, "w") as f:
                    code = subprocess.run([probe], env=env, stdout=f, stderr=subprocess.STDOUT,
                                          timeout=GUARD_SECONDS).returncode
            with open(out) as f:
                said = f.read()
            print(f"--- {manager or 'no window manager'}\n{said}", end="")
            return code == 0 and "4 boxes, 0 black" in said
        finally:
            xvfb.kill()
            xvfb.wait()


def main():
    probe = os.path.abspath(sys.argv[1])
    if not shutil.which("Xvfb"):
        print("Xvfb is not installed")
        return 77
    ok = run(probe, None)
    if shutil.which("openbox"):
        ok = run(probe, "openbox") and ok
    else:
        print("openbox is not installed: checked without a window manager only")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
