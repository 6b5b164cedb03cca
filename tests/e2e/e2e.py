"""Shared parts of the end-to-end checks: running qvhost, scripts, fixtures,
the dump, and a record of failed expectations."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

BIN = os.environ.get("QV_BIN") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "bin")
QVHOST = os.path.join(BIN, "qvhost")
SOURCE = os.environ.get("QV_SOURCE") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, file=sys.stderr)
    return condition


def finish():
    if failures:
        print("%d check(s) failed" % len(failures), file=sys.stderr)
        sys.exit(1)
    print("all checks passed")


def run(args, stdin_text="", env=None, preexec_fn=None):
    """Runs qvhost; answers (status, stdout, stderr). The timeout only keeps a
    hanging run from blocking the test suite."""
    full_env = dict(os.environ)
    full_env.update(env or {})
    p = subprocess.run([QVHOST] + list(args), input=stdin_text.encode("utf-8"), stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, env=full_env, preexec_fn=preexec_fn, timeout=120)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


class Work:
    """A temporary folder with an empty module folder (no system modules)."""

    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="qv_e2e_")
        self.nomods = os.path.join(self.path, "no_modules")
        os.makedirs(self.nomods)
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)

    def file(self, name):
        return os.path.join(self.path, name)

    def write(self, name, text):
        path = self.file(name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def script(self, lines, inp=None, out=None, modules=None, env=None):
        """Runs lines (a list, one answer each) as a script file."""
        path = self.write("script.scr", "".join(l + "\n" for l in lines))
        args = ["run", "-s", path, "--modules", modules or self.nomods]
        if inp:
            args += ["-i", inp]
        if out:
            args += ["-o", out]
        return run(args, env=env)

    def dump(self, path, modules=None):
        status, out, err = run(["dump", path, "--modules", modules or self.nomods])
        check(status == 0, "dump %s exits 0, got %d: %s" % (path, status, err))
        return [json.loads(l) for l in out.splitlines() if l.strip()]

    def build(self, lines, inp=None, modules=None):
        """Runs a script, saves the drawing and answers (transcript, dump)."""
        out = self.file("built.dxf")
        if os.path.exists(out):
            os.remove(out)
        status, transcript, err = self.script(lines, inp=inp, out=out, modules=modules)
        check(status == 0, "script %r exits 0, got %d: %s" % (lines, status, err))
        return transcript, (self.dump(out, modules) if os.path.exists(out) else [])


def entities(records, kind=None):
    return [r for r in records if r["type"] != "GROUP" and (kind is None or r["type"] == kind)]


def near(a, b, tol=1e-9):
    if isinstance(a, (int, float)):
        return isinstance(b, (int, float)) and abs(a - b) <= tol
    return len(a) == len(b) and all(near(x, y, tol) for x, y in zip(a, b))
