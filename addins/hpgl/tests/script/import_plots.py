"""The plot import end to end, as a person would run it: the host runner loads the add-in and imports
each sample plot that hp2xx ships and a few generated ones, answering the file and settings dialogs,
and saves every drawing as DXF. Then an outside DXF reader (ezdxf) reads and audits each drawing, the
show example draws it, and hp2xx's own picture of the generated plots is compared with show's: the same
extents, and ink on the same known strokes.

Usage: import_plots.py HOSTRUN PLOTPORT SHOW DRAWN_PIXELS_PY WORKDIR
Exit status 0 passed, 1 failed, 77 skipped (no outside reader)."""
import gzip
import importlib.util
import math
import os
import re
import shutil
import subprocess
import sys

HP2XX = "/usr/bin/hp2xx"
SCALE = 25.4  # drawing units per inch of plot: millimetres


def generated():
    """Plots whose strokes are known: name -> (plot text, strokes as point lists in plotter units)."""
    frame = [(0, 0), (8000, 0), (8000, 6000), (0, 6000), (0, 0)]
    diagonal = [(0, 0), (8000, 6000)]
    zigzag = [(1000 + 200 * i, 4000 + (300 if i % 2 else 0)) for i in range(20)]
    circle = [(4000 + 1500 * math.cos(k * math.pi / 36), 3000 + 1500 * math.sin(k * math.pi / 36)) for k in range(73)]

    def pd(points):
        return "PU%d,%d;PD" % points[0] + ",".join("%d,%d" % (round(x), round(y)) for x, y in points[1:]) + ";"

    lines = "IN;SP1;" + pd(frame) + "SP2;" + pd(diagonal) + "SP3;" + pd(zigzag) + "SP4;PU4000,3000;CI1500;"
    # The same picture through scaling points and user units: P1-P2 over the frame, user units 0..80.
    scaled = ("IN;IP0,0,8000,6000;SC0,80,0,60;SP1;PU0,0;PD80,0,80,60,0,60,0,0;SP2;PU0,0;PD80,60;"
              "SP4;PU40,30;CI15;")
    labels = "IN;SP1;" + pd(frame) + "SI0.5,0.8;" + "".join(
        "PU%d,%d;LO%d;LBLO%d\x03;" % (1000 + 2000 * ((o - 1) % 3), 1000 + 2000 * ((o - 1) // 3), o, o) for o in range(1, 10))
    return {
        "lines": (lines, [frame, diagonal, zigzag, circle]),
        "scaled": (scaled, [frame, diagonal, circle]),
        "labels": (labels, [frame]),
    }


def sample_plots():
    """The sample plots of the installed hp2xx package, found through its file list."""
    try:
        listed = subprocess.run(["dpkg", "-L", "hp2xx"], capture_output=True, text=True, check=True).stdout.split()
    except (OSError, subprocess.CalledProcessError):
        return []
    plot = re.compile(r"\.(hp|hpg|plt)(\.gz)?$")
    return sorted(p for p in listed if "/hp-tests/" in p and plot.search(p) and os.path.isfile(p))


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def pbm(path):
    """A binary PBM as (width, height, rows of 0/1 ink)."""
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b"P4"
    width, height = int(fields[1]), int(fields[2])
    pos += 1
    stride = (width + 7) // 8
    rows = []
    for y in range(height):
        line = data[pos + y * stride:pos + (y + 1) * stride]
        rows.append([(line[x >> 3] >> (7 - (x & 7))) & 1 for x in range(width)])
    return width, height, rows


def png_ink(drawn_pixels, path):
    """show's PNG (white background) as rows of 0/1 ink."""
    data = open(path, "rb").read()
    width, height = int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")
    flat = [p != (255, 255, 255) for p in drawn_pixels.pixels(path)]
    return width, height, [flat[y * width:(y + 1) * width] for y in range(height)]


def ink_box(rows):
    ys = [y for y, r in enumerate(rows) if any(r)]
    xs = [x for r in rows for x, v in enumerate(r) if v]
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def inked_near(rows, x, y, r):
    for yy in range(max(0, y - r), min(len(rows), y + r + 1)):
        row = rows[yy]
        for xx in range(max(0, x - r), min(len(row), x + r + 1)):
            if row[xx]:
                return True
    return False


def stroke_points(stroke, step):
    for (x0, y0), (x1, y1) in zip(stroke, stroke[1:]):
        n = max(1, int(math.hypot(x1 - x0, y1 - y0) / step))
        for k in range(n):
            yield x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n


def compare_with_hp2xx(name, plot_path, png, strokes, drawn_pixels, work, failures):
    out = os.path.join(work, name + ".pbm")
    made = run([HP2XX, "-m", "pbm", "-d", "100", "-f", out, plot_path], stdin=subprocess.DEVNULL)
    found = re.search(r"Coordinate range: \((-?[\d.]+), (-?[\d.]+)\) \.\.\. \((-?[\d.]+), (-?[\d.]+)\)",
                      made.stdout + made.stderr)
    if made.returncode != 0 or not found or not os.path.exists(out):
        failures.append(name + ": hp2xx made no picture")
        return
    x0, y0, x1, y1 = map(float, found.groups())
    pictures = {"hp2xx": pbm(out), "show": png_ink(drawn_pixels, png)}
    boxes = {k: ink_box(rows) for k, (_, _, rows) in pictures.items()}
    if None in boxes.values():
        failures.append(name + ": an empty picture")
        return
    # The same extents: both pictures have the plot's proportions.
    aspect = {k: (b[2] - b[0]) / max(1, b[3] - b[1]) for k, b in boxes.items()}
    if abs(aspect["hp2xx"] - aspect["show"]) > 0.03 * aspect["hp2xx"] or abs(aspect["show"] - (x1 - x0) / (y1 - y0)) > 0.05 * aspect["show"]:
        failures.append("%s: the pictures' extents differ: %s for the range (%g,%g)..(%g,%g)" % (name, boxes, x0, y0, x1, y1))
        return
    # Ink near every sampled point of each known stroke, in both pictures.
    for k, (_, _, rows) in pictures.items():
        b = boxes[k]
        sx, sy = (b[2] - b[0]) / (x1 - x0), (b[3] - b[1]) / (y1 - y0)
        missed = []
        for stroke in strokes:
            for px, py in stroke_points(stroke, (x1 - x0) / 40):
                ix, iy = round(b[0] + (px - x0) * sx), round(b[3] - (py - y0) * sy)
                if not inked_near(rows, ix, iy, 3):
                    missed.append((round(px), round(py)))
        if missed:
            failures.append("%s: %s has no ink on known strokes at %s" % (name, k, missed[:5]))
    # And none in the open middle of the frame's lower right, which no stroke crosses.
    for k, (_, _, rows) in pictures.items():
        b = boxes[k]
        sx, sy = (b[2] - b[0]) / (x1 - x0), (b[3] - b[1]) / (y1 - y0)
        ix, iy = round(b[0] + (7000 - x0) * sx), round(b[3] - (1500 - y0) * sy)
        if inked_near(rows, ix, iy, 2):
            failures.append("%s: %s has ink where the plot has none" % (name, k))


def main():
    hostrun, plotport, show, drawn_pixels_py, work = sys.argv[1:6]
    if run(["/usr/bin/python3", "-c", "import ezdxf"]).returncode != 0:
        print("python3-ezdxf is not installed: skipped")
        return 77
    spec = importlib.util.spec_from_file_location("drawn_pixels", drawn_pixels_py)
    drawn_pixels = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(drawn_pixels)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)

    plots = {}  # name -> path of the plot to import
    known = generated()
    for name, (text, _) in known.items():
        plots[name] = os.path.join(work, name + ".plt")
        open(plots[name], "wb").write(text.encode("latin-1"))
    samples = sample_plots()
    for path in samples:
        name = "sample-" + re.sub(r"[^A-Za-z0-9]+", "_", os.path.basename(path).replace(".gz", ""))
        plots[name] = os.path.join(work, name + ".plt")
        data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
        open(plots[name], "wb").write(data)

    script = ""
    for name, path in plots.items():
        script += ("new %s.dwg\nanswer-file %s\nanswer-dialog 129 expect 1004 20; set 1005 %g; ok\n"
                   "menu HPGL/2 Import\nexpect-answers-used\nstatus\nsave %s\n") % (
                       name, path, SCALE, os.path.join(work, name + ".dxf"))
    script = "load %s\n" % plotport + script
    open(os.path.join(work, "import.script"), "w").write(script)
    env = dict(os.environ, ZEB_WINDOWS_DIR=work)
    ran = run([hostrun, os.path.join(work, "import.script")], env=env, timeout=240)
    failures = []
    if ran.returncode != 0:
        failures.append("the host script failed:\n" + ran.stdout + ran.stderr)
    done = ran.stdout.count("status: Conversion Done")
    if done != len(plots):
        failures.append("%d of %d imports ended with \"Conversion Done\"" % (done, len(plots)))

    audit = """import sys, ezdxf, ezdxf.bbox
for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    msp = doc.modelspace()
    box = ezdxf.bbox.extents(msp)
    corners = "%.3f %.3f %.3f %.3f" % (box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y) if box.has_data else "- - - -"
    print(path, len(auditor.errors), len(msp), corners, "; ".join(str(e.message) for e in auditor.errors[:3]))
"""
    dxfs = [os.path.join(work, n + ".dxf") for n in plots]
    seen = run(["/usr/bin/python3", "-c", audit] + dxfs)
    if seen.returncode != 0:
        failures.append("ezdxf could not read the drawings:\n" + seen.stderr[-2000:])
    counts, extents = {}, {}
    for line in seen.stdout.splitlines():
        path, errors, entities, *corners = line.split(" ")[:7]
        counts[path] = int(entities)
        extents[path] = corners
        if errors != "0":
            failures.append("%s: %s audit errors: %s" % (path, errors, line))
    # A sample made only of instructions the import passes over (Bezier curves, edge wedges) gives an
    # empty drawing; the generated plots never do.
    empty = [n for n in plots if counts.get(os.path.join(work, n + ".dxf"), 0) == 0]
    if [n for n in empty if n in known] or len(empty) > len(samples) // 4:
        failures.append("drawings without entities: %s" % empty)

    for name in plots:
        png = os.path.join(work, name + ".png")
        shown = run([show, os.path.join(work, name + ".dxf"), png, "800", "600"])
        if shown.returncode != 0:
            failures.append("%s: show failed: %s" % (name, shown.stdout + shown.stderr))
        elif name not in empty and run(["python3", drawn_pixels_py, png, "100"]).returncode != 0:
            failures.append("%s: show drew almost nothing" % name)
        elif name in known and os.access(HP2XX, os.X_OK):
            compare_with_hp2xx(name, plots[name], png, known[name][1], drawn_pixels, work, failures)
        if name in known:
            # The drawing's extents are the plot's frame (8000 x 6000 plotter units) in millimetres.
            want = [0.0, 0.0, 8000 * SCALE / 1016, 6000 * SCALE / 1016]
            got = extents.get(os.path.join(work, name + ".dxf"), [])
            if len(got) != 4 or "-" in got or max(abs(float(g) - w) for g, w in zip(got, want)) > 0.01:
                failures.append("%s: the drawing's extents are %s, not %s" % (name, got, want))

    for f in failures:
        print(f)
    print("%d plots (%d samples of hp2xx) imported, saved, read, audited and shown (%d empty: %s); %d failures" %
          (len(plots), len(samples), len(empty), " ".join(empty), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
