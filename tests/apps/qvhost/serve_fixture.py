"""A qvhost serve session on the shipped example plan, with the example's
settings and templates in a system folder of its own."""
import json
import os
import shutil
import subprocess
import tempfile
import urllib.error
import urllib.request

from qvtest import BIN, QVHOST

SOURCE = os.environ.get("QV_SOURCE") or os.path.join(os.path.dirname(__file__), "..", "..", "..")


class Served:
    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="qvhost_serve_")
        system = os.path.join(self.dir, "system")
        os.makedirs(system)
        shutil.copy(os.path.join(SOURCE, "examples", "Config.ini"), system)
        shutil.copytree(os.path.join(BIN, "QuarvelTables"), os.path.join(system, "QuarvelTables"))
        self.plan = os.path.join(self.dir, "plan.dxf")
        shutil.copy(os.path.join(SOURCE, "examples", "floor_plan.dxf"), self.plan)
        env = dict(os.environ, QUARVEL_SYSDIR=system + "/")
        self.process = subprocess.Popen([QVHOST, "serve", "-i", self.plan, "--port", "0"], env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.url = self.process.stdout.readline().decode("utf-8").strip()
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    def request(self, path, body=None, raw=None):
        """(status, body bytes) of a GET, or of a POST of JSON body or raw bytes."""
        data = raw if raw is not None else (json.dumps(body).encode("utf-8") if body is not None else None)
        req = urllib.request.Request(self.url + path.lstrip("/"), data=data, method="POST" if data is not None else "GET")
        if data is not None:
            req.add_header("Content-Type", "application/json")
        try:
            with urllib.request.urlopen(req, timeout=60) as r:
                return r.status, r.read()
        except urllib.error.HTTPError as e:
            return e.code, e.read()

    def json(self, path, body=None, raw=None):
        status, data = self.request(path, body, raw)
        return status, json.loads(data.decode("utf-8"))

    def dump(self):
        status, data = self.request("/api/dump")
        return [json.loads(l) for l in data.decode("utf-8").splitlines() if l.strip()]
