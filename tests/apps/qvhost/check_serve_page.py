"""The page of qvhost serve in a real browser (headless Chromium through
Selenium): a label placed by typing ql, clicking OK and clicking inside a
slab, then the cutting list with a grid cell edited and the table drawn. The
page logs no errors. QV_SCREENSHOT names a file for a picture of the page."""
import os
import shutil
import sys
import tempfile
import time

import ezdxf
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from qvtest import check, finish
from serve_fixture import Served


def chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = chromium()
    for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--window-size=1280,860", "--user-data-dir=" + profile):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to start as root otherwise
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(driver), options=options)


def settle(driver, timeout=60):
    """Waits until the page has no request on its way and the host waits for
    the next line."""
    end = time.time() + timeout
    time.sleep(0.05)
    while time.time() < end:
        if driver.execute_script("return window.qv && !window.qv.busy() && !window.qv.state().busy"):
            return True
        time.sleep(0.05)
    return False


def type_line(driver, text):
    box = driver.find_element(By.ID, "command")
    box.send_keys(text + Keys.ENTER)
    settle(driver)


def click_world(driver, x, y):
    p = driver.execute_script("return window.qv.worldToClient(arguments[0], arguments[1])", x, y)
    actions = ActionBuilder(driver)
    actions.pointer_action.move_to_location(int(round(p["x"])), int(round(p["y"])))
    actions.pointer_action.click()
    actions.perform()
    settle(driver)


if not chromium():
    print("FAIL: no chromium on PATH", file=sys.stderr)
    sys.exit(1)

profile = tempfile.mkdtemp(prefix="qvhost_chromium_")
with Served() as s:
    driver = browser(profile)
    try:
        driver.get(s.url)
        check(settle(driver), "the page settles")
        check(driver.find_element(By.ID, "prompt").text.strip() == "命令:", "the prompt is shown")
        end = time.time() + 10
        while time.time() < end and not driver.execute_script(
                "const i = document.getElementById('drawing'); return i.complete && i.naturalWidth > 0"):
            time.sleep(0.1)
        check(driver.execute_script("return document.getElementById('drawing').naturalWidth") > 0,
              "the drawing is shown")

        # A label: ql, OK, a click inside the slab at (300, 300), Escape.
        type_line(driver, "ql")
        ok = driver.find_elements(By.CSS_SELECTOR, '[data-control-id="1"]')
        check(len(ok) == 1 and ok[0].tag_name == "button", "the dialog's OK is a button")
        check(driver.find_element(By.CSS_SELECTOR, '[data-control-id="212"]').get_attribute("value") == "DT",
              "the prefix box shows its value")
        ok[0].click()
        settle(driver)
        check(driver.execute_script("return window.qv.state().mode") == "drag", "OK starts the drag")
        click_world(driver, 300, 300)
        ActionChains(driver).send_keys(Keys.ESCAPE).perform()
        settle(driver)
        check(driver.execute_script("return window.qv.state().prompt") == "命令: ", "Escape ends the placement")
        labels = [e for e in s.dump() if e["type"] == "ACSLABTAG"]
        check(len(labels) == 1, "one label placed: %d" % len(labels))
        if labels:
            x, y = labels[0]["position"][:2]
            check(0 < x < 600 and 0 < y < 600 and labels[0]["planerWidth"] == 600 and labels[0]["planerHeight"] == 600,
                  "the label lies in the slab clicked and is measured %r" % labels[0])
        status, dxf = s.request("/drawing.dxf")
        path = os.path.join(s.dir, "download.dxf")
        with open(path, "wb") as f:
            f.write(dxf)
        doc = ezdxf.readfile(path)
        check(status == 200 and len(doc.modelspace().query("ACAD_PROXY_ENTITY")) == 1,
              "the downloaded drawing reads in ezdxf with the label in it")

        # The cutting list: a cell of the body grid edited, then the table drawn.
        type_line(driver, "qs")
        type_line(driver, "ALL")
        type_line(driver, "")
        cells = driver.find_elements(By.CSS_SELECTOR, '[data-control-id="#1"] td[data-row="0"][data-column="1"]')
        check(len(cells) == 1, "the body grid's first row is shown")
        if cells:
            driver.execute_script("arguments[0].focus(); document.execCommand('selectAll')", cells[0])
            cells[0].send_keys("石材甲" + Keys.ENTER)
            settle(driver)
            grid = driver.execute_script(
                "return window.qv.state().dialog.controls.find(c => c.address === '#1')")
            check(grid and grid["rows"][0][1] == "石材甲", "the grid holds the edited cell")
        if os.environ.get("QV_SCREENSHOT"):
            driver.save_screenshot(os.environ["QV_SCREENSHOT"])
        driver.find_element(By.CSS_SELECTOR, '[data-control-id="1"]').click()
        settle(driver)
        check(driver.execute_script("return window.qv.state().mode") == "drag", "the table follows the cursor")
        click_world(driver, 5000, 3000)
        check(driver.execute_script("return window.qv.state().prompt") == "命令: ", "the table is placed")
        texts = [a["text"] for e in s.dump() if e["type"] == "INSERT" for a in e["attribs"]]
        check("石材甲" in texts, "the drawn table holds the edited cell")

        errors = [e for e in driver.get_log("browser") if e["level"] == "SEVERE"]
        check(not errors, "the page logs no errors: %r" % errors)
    finally:
        driver.quit()
shutil.rmtree(profile, ignore_errors=True)
finish()
