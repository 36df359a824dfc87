"""Draws polylines and meshes made with python3-ezdxf twice, with show and with ezdxf's own drawing
add-on, and checks that both pictures have ink on the same known segments and none in known empty
places. Each picture is mapped to drawing units by the box of its ink, which both fit to the same
drawing extents. Exit code 77 (skipped) when ezdxf or its drawing add-on cannot be used.

    compare-ezdxf.py SHOW OUTDIR
"""
import os
import subprocess
import sys

SKIP = 77
SIZE = 600

try:
    import ezdxf
    import ezdxf.bbox
    import ezdxf.math
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from ezdxf.addons.drawing import Frontend, RenderContext
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
    from ezdxf.addons.drawing.properties import LayoutProperties
    from PIL import Image
except ImportError as e:
    print(f"skipped: {e}")
    sys.exit(SKIP)


def make_drawing(path):
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    # A closed square, a wide open zigzag, a bulged segment, a 3-D polyline, a 3 x 4 mesh, a polyface.
    msp.add_polyline2d([(0, 0), (20, 0), (20, 20), (0, 20)], close=True)
    msp.add_polyline2d([(30, 0), (40, 15), (50, 0)], dxfattribs={"default_start_width": 2, "default_end_width": 2})
    msp.add_polyline2d([(60, 0, 0, 0, 1), (80, 0, 0, 0, 0)], format="xyseb")
    msp.add_polyline3d([(0, 40, 0), (20, 40, 10), (20, 60, 0)])
    mesh = msp.add_polymesh(size=(3, 4))
    for i in range(3):
        for j in range(4):
            mesh.set_mesh_vertex((i, j), (30 + i * 10, 40 + j * 6, 0))
    face = msp.add_polyface()
    face.append_face([(60, 40, 0), (80, 40, 0), (80, 60, 0), (60, 60, 0)])
    ink = ezdxf.bbox.extents(msp)
    # The window has a margin, so that the outermost lines lie inside both pictures.
    window = ezdxf.math.BoundingBox([ink.extmin - (5, 5, 0), ink.extmax + (5, 5, 0)])
    msp.dxf.extmin, msp.dxf.extmax = window.extmin, window.extmax
    doc.saveas(path)
    return doc, ink, window


def draw_with_ezdxf(doc, extents, png):
    fig = plt.figure(figsize=(SIZE / 100, SIZE / 100), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    msp = doc.modelspace()
    properties = LayoutProperties.from_layout(msp)
    properties.set_colors(bg="#ffffff")
    backend = MatplotlibBackend(ax)
    Frontend(RenderContext(doc), backend).draw_layout(msp, finalize=False, layout_properties=properties)
    # The same window as show: the drawing's extents, fitted.
    e = extents
    ax.set_xlim(e.extmin.x, e.extmax.x)
    ax.set_ylim(e.extmin.y, e.extmax.y)
    ax.set_aspect("equal")
    ax.axis("off")
    fig.savefig(png, dpi=100, facecolor="#ffffff")
    plt.close(fig)


class Picture:
    """A PNG with the map from drawing units to its pixels, from the box of its ink."""

    def __init__(self, path, extents):
        image = Image.open(path).convert("L")
        self.width, self.height = image.size
        self.pixels = image.load()
        ink = [(x, y) for y in range(self.height) for x in range(self.width) if self.dark(x, y)]
        xs, ys = [p[0] for p in ink], [p[1] for p in ink]
        self.box = (min(xs), min(ys), max(xs), max(ys))
        self.extents = extents

    def dark(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height and self.pixels[x, y] < 160

    def at(self, x, y):
        (x0, y0, x1, y1), e = self.box, self.extents
        u = (x - e.extmin.x) / (e.extmax.x - e.extmin.x)
        v = (y - e.extmin.y) / (e.extmax.y - e.extmin.y)
        return round(x0 + u * (x1 - x0)), round(y1 - v * (y1 - y0))

    def ink_near(self, x, y, reach=3):
        px, py = self.at(x, y)
        return any(self.dark(px + dx, py + dy) for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1))


# Points on segments, and points where nothing is drawn.
ON = [
    (10, 0), (20, 10), (10, 20), (0, 10),  # the closed square, its closing segment too
    (35, 7.5), (45, 7.5), (35.8, 7.5), (40, 16.3),  # the wide zigzag, its width, its mitred corner
    (70, -10),  # the bottom of the bulge's half circle
    (10, 40), (20, 50),  # the 3-D polyline seen from above
    (30, 43), (35, 40), (50, 58),  # the mesh: a column line, a row line, the far corner
    (70, 40), (80, 50), (60, 50),  # the polyface's edges
]
OFF = [(10, 10), (40, 0), (70, 5), (10, 50), (45, 43), (70, 50)]


def main():
    show, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    dxf, ours, theirs = (os.path.join(out, n) for n in ("polylines.dxf", "polylines-show.png", "polylines-ezdxf.png"))
    doc, extents, window = make_drawing(dxf)
    subprocess.run([show, dxf, ours, str(SIZE), str(SIZE)], check=True)
    draw_with_ezdxf(doc, window, theirs)
    status = 0
    for name, path in (("show", ours), ("ezdxf", theirs)):
        picture = Picture(path, extents)
        for x, y in ON:
            if not picture.ink_near(x, y):
                print(f"{name}: no ink at {x},{y} (pixel {picture.at(x, y)})")
                status = 1
        for x, y in OFF:
            if picture.ink_near(x, y, 1):
                print(f"{name}: ink at {x},{y} (pixel {picture.at(x, y)})")
                status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
