"""qvhost saving and module loading: a save that cannot complete leaves the
old file intact; modules load from --modules in order and unload in reverse,
and a module that fails is one line on standard error."""
import os
import resource
import shutil
import signal
import subprocess

import ezdxf

import qvtest
from qvtest import check


def limit_file_size(limit):
    def apply():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return apply


def hidden_files(folder):
    return [n for n in os.listdir(folder) if n.startswith(".")]


def check_failed_save(tmp, modules):
    target = os.path.join(tmp, "keep.dxf")
    doc = ezdxf.new("R2000")
    doc.modelspace().add_line((0, 0), (1, 0))
    doc.saveas(target)
    with open(target, "rb") as f:
        before = f.read()
    script = "".join("CIRCLE\n%d,0\n5\n" % i for i in range(300))

    # -o at the end of the run.
    status, out, err = qvtest.run(["run", "-i", target, "-o", target, "--modules", modules], stdin_text=script,
                                  preexec_fn=limit_file_size(len(before) + 100))
    lines = [l for l in err.splitlines() if not l.startswith("qvhost: module ")]
    check(status == 1, "a failed save exits 1, got %d" % status)
    check(len(lines) == 1 and "keep.dxf" in lines[0], "one line naming the file: %r" % lines)
    with open(target, "rb") as f:
        check(f.read() == before, "the old file is intact after a failed -o save")
    check(hidden_files(tmp) == [], "no temporary file is left: %r" % hidden_files(tmp))

    # SAVEAS inside the script: a message, the file intact, the script goes on.
    status, out, err = qvtest.run(["run", "-i", target, "--modules", modules],
                                  stdin_text=script + "SAVEAS\n" + target + "\nPOINT\n1,1\n",
                                  preexec_fn=limit_file_size(len(before) + 100))
    check(status == 0, "the script runs to its end: %d" % status)
    check("保存失败" in out, "SAVEAS reports the failure in the transcript")
    check("命令: POINT" in out, "and the script goes on")
    with open(target, "rb") as f:
        check(f.read() == before, "the old file is intact after a failed SAVEAS")
    check(hidden_files(tmp) == [], "no temporary file is left: %r" % hidden_files(tmp))

    # Without the limit the same save replaces the file.
    status, out, err = qvtest.run(["run", "-i", target, "-o", target, "--modules", modules], stdin_text=script)
    check(status == 0, "the save succeeds without the limit")
    check(len(ezdxf.readfile(target).modelspace().query("CIRCLE")) == 300, "the new file has the circles")


def as_other_user():
    """Runs the child as nobody when the tests run as root, so that modes bind."""
    if os.geteuid() == 0:
        os.setgid(65534)
        os.setuid(65534)


def program_for_other_user(tmp):
    """qvhost where nobody may run it: the build folder may lie in a folder
    only root can enter (a clone under /root), so root's run gets a copy of
    the program and its libraries (found beside it) in the shared folder."""
    if os.geteuid() != 0:
        return qvtest.QVHOST
    copy = os.path.join(tmp, "bin")
    os.makedirs(copy)
    for name in os.listdir(qvtest.BIN):
        if name == "qvhost" or ".so" in name:
            shutil.copy2(os.path.join(qvtest.BIN, name), copy)
    os.chmod(copy, 0o755)
    return os.path.join(copy, "qvhost")


def check_unwritable_output(tmp, modules):
    # The output is checked before the script runs: nothing of it happens.
    script = "POINT\n1,1\n"
    folder = os.path.join(tmp, "closed")
    os.makedirs(folder)
    locked = os.path.join(tmp, "locked.dxf")
    with open(locked, "w") as f:
        f.write("old")
    os.chmod(locked, 0o444)
    os.chmod(os.path.dirname(tmp), 0o755)
    os.chmod(tmp, 0o777)
    program = program_for_other_user(tmp)
    cases = [
        ("a read-only folder", os.path.join(folder, "new.dxf"), 0o555, "folder is not writable"),
        ("a read-only file", locked, None, "Permission denied"),
    ]
    for what, out_path, folder_mode, reason in cases:
        if folder_mode is not None:
            os.chmod(folder, folder_mode)
        p = subprocess.run([program, "run", "-o", out_path, "--modules", modules], input=script.encode("utf-8"),
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=as_other_user, timeout=120)
        status, out, err = p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")
        check(status == 2, "%s: exit 2, got %d" % (what, status))
        check(len(err.splitlines()) == 1 and out_path in err and reason in err,
              "%s: one line naming it: %r" % (what, err))
        check("命令: POINT" not in out, "%s: the script did not run: %r" % (what, out[:80]))
    check(not os.path.exists(os.path.join(folder, "new.dxf")), "nothing was written into the folder")
    with open(locked) as f:
        check(f.read() == "old", "the read-only file is as it was")
    os.chmod(folder, 0o755)


def check_modules(tmp):
    bin_dir = qvtest.BIN
    folder = os.path.join(tmp, "mods")
    os.makedirs(folder)
    # Stand-ins under the system's module names: each prints its entry calls.
    shutil.copy(os.path.join(bin_dir, "test_mod_plain.grx"), os.path.join(folder, "slabtag.grx"))
    shutil.copy(os.path.join(bin_dir, "test_mod_beta.grx"), os.path.join(folder, "quarvel.grx"))
    status, out, err = qvtest.run(["run", "--modules", folder], stdin_text="POINT\n1,1\n")
    check(status == 0 and err == "", "both modules load: %d %r" % (status, err))
    check(out.startswith("plain 1\nbeta 1\n"), "slabtag loads before quarvel: %r" % out[:40])
    check(out.endswith("beta 2\nplain 2\n"), "and they unload in reverse: %r" % out[-40:])
    check(out.index("命令: POINT") > out.index("beta 1"), "commands run after loading")

    # A module that cannot load: one line, and the run goes on with the other.
    with open(os.path.join(folder, "slabtag.grx"), "w") as f:
        f.write("not a shared object\n")
    status, out, err = qvtest.run(["run", "--modules", folder], stdin_text="POINT\n1,1\n")
    lines = err.splitlines()
    check(status == 0, "the run goes on: %d" % status)
    check(len(lines) == 1 and "slabtag.grx" in lines[0] and "cannot be loaded" in lines[0], "one line: %r" % lines)
    check(out.startswith("beta 1\n") and "命令: POINT" in out and out.endswith("beta 2\n"), "quarvel alone: %r" % out)

    # APPLOAD of a module by path, and unloading it.
    alpha = os.path.join(bin_dir, "test_mod_alpha.grx")
    status, out, err = qvtest.run(["run", "--modules", folder],
                                  stdin_text="APPLOAD\n%s\nALPHA_HELLO\nAPPLOAD\nU\ntest_mod_alpha.grx\nALPHA_HELLO\n"
                                  % alpha)
    check("alpha 1\n" in out and "alpha hello\n" in out and "alpha 2\n" in out, "APPLOAD: %r" % out)
    check(out.count("alpha hello") == 1, "the command is gone after unloading")
    check("未知命令“ALPHA_HELLO”" in out, "and typing it is an unknown command")


def main():
    with qvtest.TempDir() as tmp:
        modules = qvtest.empty_modules_dir(tmp)
        work = os.path.join(tmp, "work")
        os.makedirs(work)
        check_failed_save(work, modules)
        other = os.path.join(tmp, "other")
        os.makedirs(other)
        check_unwritable_output(other, modules)
        check_modules(tmp)
    qvtest.finish()


if __name__ == "__main__":
    main()
