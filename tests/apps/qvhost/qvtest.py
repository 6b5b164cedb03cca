"""Helpers of the qvhost checks: where the program is, running it, temporary
folders, and reading its dump."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

BIN = os.environ.get("QV_BIN") or os.path.join(os.path.dirname(__file__), "..", "..", "..", "build", "bin")
QVHOST = os.path.join(BIN, "qvhost")

failures = []


def check(condition, message):
    """Records a failed expectation; the script's exit status reports them."""
    if not condition:
        failures.append(message)
        print("FAIL: " + message, file=sys.stderr)


def finish():
    if failures:
        print("%d check(s) failed" % len(failures), file=sys.stderr)
        sys.exit(1)
    print("all checks passed")


def run(args, stdin_text=None, preexec_fn=None, cwd=None):
    """Runs qvhost; answers (exit status, stdout, stderr) as text."""
    p = subprocess.run([QVHOST] + list(args), input=(stdin_text or "").encode("utf-8"),
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=preexec_fn, cwd=cwd,
                       timeout=120)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def run_in(sysdir, args, script):
    """Runs qvhost with its settings in sysdir, checking that it exits 0; answers the transcript."""
    env = dict(os.environ, QUARVEL_SYSDIR=sysdir + "/")
    p = subprocess.run([QVHOST] + args, input=script.encode("utf-8"), env=env, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=120)
    check(p.returncode == 0, "qvhost %r exits 0, got %d: %s" % (args, p.returncode, p.stderr.decode("utf-8")))
    return p.stdout.decode("utf-8")


def dump(path, modules_dir):
    status, out, err = run(["dump", path, "--modules", modules_dir])
    check(status == 0, "dump %s exits 0, got %d: %s" % (path, status, err))
    return [json.loads(line) for line in out.splitlines() if line.strip()]


class TempDir:
    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="qvhost_check_")
        return self.path

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)


def empty_modules_dir(root):
    d = os.path.join(root, "no_modules")
    os.makedirs(d, exist_ok=True)
    return d
