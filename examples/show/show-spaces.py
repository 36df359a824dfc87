"""Draws drawings made with python3-ezdxf with show and checks where the picture has ink: layers that
are off or frozen are left out, a drawing without header extents is fitted to what it draws with its
outermost lines inside the picture, and a drawing whose entities are all in paperspace is drawn in
paperspace. Exit code 77 (skipped) when ezdxf or PIL cannot be used.

    show-spaces.py SHOW OUTDIR
"""
import os
import subprocess
import sys

SKIP = 77
W, H = 400, 300

try:
    import ezdxf
    from PIL import Image
except ImportError as e:
    print(f"skipped: {e}")
    sys.exit(SKIP)


def ink(path):
    image = Image.open(path).convert("L")
    px = image.load()
    return {(x, y) for y in range(image.height) for x in range(image.width) if px[x, y] < 160}


def rows(points):
    return sorted({y for _, y in points})


def layers(path):
    # Lines across the top and the bottom, and between them one on a layer that is off and one on
    # a frozen layer. The header extents are left unset (ezdxf writes the 1e20 defaults).
    doc = ezdxf.new("R12")
    doc.layers.add("OFF", color=1).off()
    doc.layers.add("FROZEN", color=2).freeze()
    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 0))
    msp.add_line((0, 75), (100, 75))
    msp.add_line((0, 25), (100, 25), dxfattribs={"layer": "OFF"})
    msp.add_line((0, 50), (100, 50), dxfattribs={"layer": "FROZEN"})
    doc.saveas(path)


def sheet(path):
    # Everything in paperspace: a frame and a diagonal.
    doc = ezdxf.new("R12")
    doc.header["$TILEMODE"] = 0
    psp = doc.layout()
    for a, b in (((0, 0), (40, 0)), ((40, 0), (40, 30)), ((40, 30), (0, 30)), ((0, 30), (0, 0)), ((0, 0), (40, 30))):
        psp.add_line(a, b)
    doc.saveas(path)


def sheet_with_viewport(path):
    # A sheet of 40 x 30 (its own viewport 1) with a frame, and viewport 2 at (10, 10)-(30, 20) on the
    # model's (0, 2.5)-(10, 7.5), where a model line runs across at y = 5.
    doc = ezdxf.new("R12")
    doc.header["$TILEMODE"] = 0
    doc.modelspace().add_line((0, 5), (10, 5))
    psp = doc.layout()
    sheet = psp.add_viewport(center=(20, 15), size=(40, 30), view_center_point=(20, 15), view_height=30)
    sheet.dxf.id = 1
    vp = psp.add_viewport(center=(20, 15), size=(20, 10), view_center_point=(5, 5), view_height=5)
    vp.dxf.id = 2
    for a, b in (((0, 0), (40, 0)), ((40, 0), (40, 30)), ((40, 30), (0, 30)), ((0, 30), (0, 0))):
        psp.add_line(a, b)
    doc.saveas(path)


def show(binary, drawing, png, *space):
    return subprocess.run([binary, drawing, png, str(W), str(H), *space]).returncode


def main():
    binary, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    status = 0

    def check(ok, text):
        nonlocal status
        if not ok:
            print(text)
            status = 1

    drawing, png = os.path.join(out, "layers.dxf"), os.path.join(out, "layers.png")
    layers(drawing)
    check(show(binary, drawing, png) == 0, "layers: show failed")
    lines = rows(ink(png))
    # Two lines a quarter of the picture's height apart at most: the top, the bottom, nothing between.
    check(len(lines) > 0 and lines[0] > 0 and lines[-1] < H - 1, f"layers: a line on the edge is lost: rows {lines}")
    middle = [y for y in lines if lines[0] + 3 < y < lines[-1] - 3]
    check(not middle, f"layers: ink between the shown lines (off or frozen layers drawn): rows {middle}")
    span = lines[-1] - lines[0] if lines else 0
    check(span > 0.8 * H, f"layers: the drawing does not fill the picture: rows {lines[0] if lines else None}..")

    drawing, png = os.path.join(out, "sheet.dxf"), os.path.join(out, "sheet.png")
    sheet(drawing)
    check(show(binary, drawing, png) == 0, "sheet: show failed")
    points = ink(png)
    check(len(points) > 300, f"sheet: a paperspace drawing gave a blank picture ({len(points)} pixels)")
    xs = sorted({x for x, _ in points})
    # The sheet has the window's shape: it fills the width, inside the margin.
    check(bool(xs) and xs[0] > 0 and xs[-1] < W - 1 and xs[-1] - xs[0] > 0.9 * W,
          f"sheet: not fitted: columns {xs[:1]}..{xs[-1:]}")
    check(show(binary, drawing, os.path.join(out, "sheet-paper.png"), "paper") == 0, "sheet: show ... paper failed")

    drawing, png = os.path.join(out, "viewport.dxf"), os.path.join(out, "viewport.png")
    sheet_with_viewport(drawing)
    check(show(binary, drawing, png) == 0, "viewport: show failed")
    points = ink(png)
    # The model line crosses the middle of the viewport, inside its frame (rows 100 to 200 or so).
    middle = [x for x, y in points if abs(y - H // 2) <= 3 and W // 2 - 40 <= x <= W // 2 + 40]
    check(len(middle) > 60, f"viewport: the model is not drawn inside the viewport ({len(middle)} pixels)")
    check(show(binary, drawing, os.path.join(out, "viewport-model.png"), "model") == 0, "viewport: model failed")
    lines = rows(ink(os.path.join(out, "viewport-model.png")))
    check(len(lines) > 0 and lines[-1] - lines[0] <= 3, f"viewport: model space alone is not the one line: rows {lines}")
    check(show(binary, drawing, os.path.join(out, "bad.png"), "both") == 1, "show accepts an unknown space")
    return status


if __name__ == "__main__":
    sys.exit(main())
