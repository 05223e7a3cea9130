#!/usr/bin/env python3
"""Writes the shipped level layouts (data/levels/level01.json ... and levels.json).

Run from anywhere:  python3 tools/make_levels.py
The files are committed; this script keeps them reproducible. The format is described in
docs/levels.md.

Every board is laid out on the ground plane (y = 0) around the origin with the pole spacing
D = 3. Square boards are given as a set of cells (col, row); triangular boards as a set of
triangles of the triangular lattice. For each level the camera is placed so that the whole board,
with a margin, fits a portrait phone screen (9:16, 60 degree vertical field of view) between the
HUD at the top and the buttons at the bottom.
"""
import json
import math
import os
import re

D = 3.0
SQRT3 = 1.7320508
POLE_HEIGHT = 1.6          # the top of a pole, for the camera fit
BOARD_MARGIN = 1.2         # room around the outer poles (rope ends, hints)
FOV_Y = 60.0
ASPECT = 9.0 / 16.0
PITCH = 62.0               # degrees the camera looks down
# The part of the screen the board may use (viewport units, origin bottom-left).
VIEW_X = (0.05, 0.95)
VIEW_Y = (0.14, 0.80)
HAND_HEIGHT = 1.2          # the tutorial hand's height above the board

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "levels")


def r3(v):
    """Rounds for the file, dropping float noise (-0.0 as well)."""
    x = round(v, 4)
    return 0.0 if x == 0 else x


# ---------------------------------------------------------------------------------------------
# Boards

class Board:
    def __init__(self, poles, areas, triangular):
        self.poles = poles          # [(x, z)]
        self.areas = areas          # [dict(position=(x, z), corners=[pole indices])]
        self.triangular = triangular

    def pole_index(self, p):
        for i, q in enumerate(self.poles):
            if abs(q[0] - p[0]) < 1e-6 and abs(q[1] - p[1]) < 1e-6:
                return i
        raise KeyError(p)

    def lines(self):
        out = set()
        for a in self.areas:
            c = a["corners"]
            for i in range(len(c)):
                for j in range(len(c)):
                    pi, pj = self.poles[c[i]], self.poles[c[j]]
                    if abs((pi[0] - pj[0]) ** 2 + (pi[1] - pj[1]) ** 2 - D * D) < 0.1:
                        out.add(tuple(sorted((c[i], c[j]))))
        return out


def centred(points):
    xs = [p[0] for p in points]
    zs = [p[1] for p in points]
    cx = (min(xs) + max(xs)) / 2
    cz = (min(zs) + max(zs)) / 2
    return cx, cz


def square_board(cells):
    """cells: iterable of (col, row); the area of cell (c, r) spans x c..c+1, z r..r+1 (times D)."""
    cells = sorted(set(cells), key=lambda cr: (cr[1], cr[0]))
    corners = set()
    for c, r in cells:
        corners |= {(c, r), (c + 1, r), (c, r + 1), (c + 1, r + 1)}
    cx, cz = centred(list(corners))
    pole_list = sorted(corners, key=lambda p: (p[1], p[0]))
    poles = [((c - cx) * D, (r - cz) * D) for c, r in pole_list]
    board = Board(poles, [], False)
    for c, r in cells:
        pos = ((c + 0.5 - cx) * D, (r + 0.5 - cz) * D)
        idx = [board.pole_index(((c + dc - cx) * D, (r + dr - cz) * D)) for dc, dr in ((0, 0), (1, 0), (0, 1), (1, 1))]
        board.areas.append({"position": pos, "corners": idx})
    return board


def rect(w, h):
    return [(c, r) for r in range(h) for c in range(w)]


def lattice(i, j):
    """The lattice point i along x, j rows up (rows are D * sqrt(3) / 2 apart, shifted by half)."""
    return (i + j * 0.5, j * SQRT3 / 2)


def tri_board(tris):
    """tris: iterable of (i, j, up). Up triangle: (i,j) (i+1,j) (i,j+1); down: (i+1,j) (i,j+1) (i+1,j+1)."""
    tris = sorted(set(tris), key=lambda t: (t[1], t[0], not t[2]))
    def verts(t):
        i, j, up = t
        return [(i, j), (i + 1, j), (i, j + 1)] if up else [(i + 1, j), (i, j + 1), (i + 1, j + 1)]
    lat = set()
    for t in tris:
        lat |= set(verts(t))
    pts = {v: lattice(*v) for v in lat}
    cx, cz = centred(list(pts.values()))
    order = sorted(lat, key=lambda v: (v[1], v[0]))
    poles = [((pts[v][0] - cx) * D, (pts[v][1] - cz) * D) for v in order]
    board = Board(poles, [], True)
    for t in tris:
        vs = verts(t)
        idx = [order.index(v) for v in vs]
        px = sum(poles[k][0] for k in idx) / 3
        pz = sum(poles[k][1] for k in idx) / 3
        board.areas.append({"position": (px, pz), "corners": idx})
    return board


def big_triangle(n):
    """A triangle of side n: n*n small triangles."""
    return [(i, j, True) for j in range(n) for i in range(n - j)] + \
           [(i, j, False) for j in range(n - 1) for i in range(n - 1 - j)]


def parallelogram(w, h):
    return [(i, j, up) for j in range(h) for i in range(w) for up in (True, False)]


def hexagon(n):
    """A hexagon of side n (6 n^2 triangles). In lattice coordinates (a, b) centred on (0, n), a
    point lies in it when |a|, |b - n| and |a + b - n| are all at most n."""
    def inside(a, b):
        return max(abs(a), abs(b - n), abs(a + b - n)) <= n
    tris = []
    for j in range(2 * n):
        for i in range(-2 * n, 2 * n + 1):
            for up in (True, False):
                vs = [(i, j), (i + 1, j), (i, j + 1)] if up else [(i + 1, j), (i, j + 1), (i + 1, j + 1)]
                if all(inside(a, b) for a, b in vs):
                    tris.append((i, j, up))
    assert len(tris) == 6 * n * n
    return tris


# ---------------------------------------------------------------------------------------------
# Camera placement

def camera_for(board):
    p = math.radians(PITCH)
    f = (0.0, -math.sin(p), math.cos(p))   # forward
    u = (0.0, math.cos(p), math.sin(p))    # up
    r = (1.0, 0.0, 0.0)                    # right
    xs = [q[0] for q in board.poles]
    zs = [q[1] for q in board.poles]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    pts = []
    for x, z in board.poles:
        for dx, dz in ((0, 0), (BOARD_MARGIN, 0), (-BOARD_MARGIN, 0), (0, BOARD_MARGIN), (0, -BOARD_MARGIN)):
            for y in (0.0, POLE_HEIGHT):
                pts.append((x + dx, y, z + dz))
    ty = math.tan(math.radians(FOV_Y / 2))
    tx = ty * ASPECT
    dot = lambda a, b: a[0] * b[0] + a[1] * b[1] + a[2] * b[2]

    def solve(dist):
        cam0 = (cx - f[0] * dist, -f[1] * dist, cz - f[2] * dist)
        # Shifting the camera by s along up (or right) leaves the depth unchanged: a point stays in
        # the band while y_c - hi*z*t <= s <= y_c - lo*z*t.
        lo_y = [2 * VIEW_Y[0] - 1, 2 * VIEW_Y[1] - 1]
        lo_x = [2 * VIEW_X[0] - 1, 2 * VIEW_X[1] - 1]
        smin_y, smax_y, smin_x, smax_x = -1e9, 1e9, -1e9, 1e9
        for q in pts:
            v = (q[0] - cam0[0], q[1] - cam0[1], q[2] - cam0[2])
            zc = dot(v, f)
            if zc <= 0.5:
                return None
            yc, xc = dot(v, u), dot(v, r)
            smin_y = max(smin_y, yc - lo_y[1] * zc * ty)
            smax_y = min(smax_y, yc - lo_y[0] * zc * ty)
            smin_x = max(smin_x, xc - lo_x[1] * zc * tx)
            smax_x = min(smax_x, xc - lo_x[0] * zc * tx)
        if smin_y > smax_y or smin_x > smax_x:
            return None
        sy = (smin_y + smax_y) / 2
        sx = (smin_x + smax_x) / 2
        return (cam0[0] + u[0] * sy + r[0] * sx, cam0[1] + u[1] * sy, cam0[2] + u[2] * sy)

    lo, hi = 1.0, 200.0
    assert solve(hi) is not None
    for _ in range(60):
        mid = (lo + hi) / 2
        if solve(mid) is None:
            lo = mid
        else:
            hi = mid
    pos = solve(hi * 1.01)
    return {"position": [r3(pos[0]), r3(pos[1]), r3(pos[2])], "rotation": [PITCH, 0.0, 0.0]}


# ---------------------------------------------------------------------------------------------
# Levels

def level(name, board, ai, rope, multipliers=None, manual=None, tutorial=None):
    """multipliers: {area index: value or "ad"}; manual: set of pole indices listed through their
    holder (any value turns on manual corners); tutorial: (step1, step2, enemy) pole pairs."""
    multipliers = multipliers or {}
    assert all(0 <= k < len(board.areas) for k in multipliers), name
    doc = {
        "_Name": name,
        "_AIDifficulty": ai,
        "_RopeType": rope,
        "_AutoAssingPairsToArea": manual is None,
        "_IsTriangularArea": board.triangular,
        "_DistanceBWPoints": D,
        "_CamValues": camera_for(board),
        "poles": [[r3(x), 0.0, r3(z)] for x, z in board.poles],
        "areas": [],
    }
    for i, a in enumerate(board.areas):
        area = {"position": [r3(a["position"][0]), 0.0, r3(a["position"][1])]}
        m = multipliers.get(i)
        if m == "ad":
            area.update({"_HasMultiplier": True, "_AdBasedMulti": True, "_MultiVal": 3})
        elif m is not None:
            area.update({"_HasMultiplier": True, "_MultiVal": m})
        if manual is not None:
            area["_AdjacentPoles"] = [{"holder": c} if c in manual else c for c in a["corners"]]
        doc["areas"].append(area)
    lines = board.lines()
    if tutorial:
        s1, s2, e1 = tutorial
        for s in (s1, s2, e1):
            assert tuple(sorted(s)) in lines, (name, s)
        doc["_PlayerStepOne"] = list(s1)
        doc["_PlayerStepTwo"] = list(s2)
        doc["_EnemyStepOne"] = list(e1)
        doc["Tutorial"] = {"position": [r3(board.poles[s1[0]][0]), HAND_HEIGHT, r3(board.poles[s1[0]][1])]}
    return doc


def cross(n, arm):
    """An n x n square without its corner blocks of arm x arm cells."""
    return [(c, r) for r in range(n) for c in range(n)
            if not ((c < arm or c >= n - arm) and (r < arm or r >= n - arm))]


def ring(n, hole_from, hole_to):
    return [(c, r) for r in range(n) for c in range(n)
            if not (hole_from <= c < hole_to and hole_from <= r < hole_to)]


def diamond(rad):
    n = 2 * rad + 1
    return [(c, r) for r in range(n) for c in range(n) if abs(c - rad) + abs(r - rad) <= rad]


def l_shape(n, cut):
    return [(c, r) for r in range(n) for c in range(n) if not (c >= n - cut and r >= n - cut)]


def t_shape(w, h, stem):
    top = [(c, r) for r in range(h - 2, h) for c in range(w)]
    lo = (w - stem) // 2
    body = [(c, r) for r in range(h - 2) for c in range(lo, lo + stem)]
    return top + body


def levels():
    L = []
    # 1: the tutorial. Poles of the 2 x 2 board: 0 1 2 (front row), 3 4 5, 6 7 8. The player draws
    # two sides of the front-left area and the opponent a third, leaving 1-4 for the area tutorial;
    # at difficulty 1 the opponent's next move never takes it.
    L.append(level("First Rope", square_board(rect(2, 2)), 1, "Rope",
                   tutorial=((0, 1), (0, 3), (3, 4))))
    L.append(level("Two Rows", square_board(rect(3, 2)), 6, "Rope"))
    L.append(level("Nine Boxes", square_board(rect(3, 3)), 10, "Rope"))
    L.append(level("Tall Field", square_board(rect(3, 4)), 14, "Rope"))
    L.append(level("Sixteen", square_board(rect(4, 4)), 17, "Rope"))
    L.append(level("Double Centre", square_board(rect(3, 3)), 20, "Chain", multipliers={4: 2}))
    L.append(level("Corner Cut", square_board(l_shape(4, 2)), 23, "Rope"))
    L.append(level("Long Yard", square_board(rect(4, 5)), 26, "Chain"))
    L.append(level("Crossroads", square_board(cross(5, 1)), 28, "Rod"))
    L.append(level("First Triangle", tri_board(big_triangle(3)), 30, "Rope"))
    L.append(level("Twin Bonus", square_board(rect(4, 4)), 32, "Rope", multipliers={5: 2, 10: 2}))
    L.append(level("Watch and Win", square_board(rect(5, 5)), 35, "Chain", multipliers={12: "ad"}))
    L.append(level("Slanted", tri_board(parallelogram(3, 3)), 37, "Rod"))
    L.append(level("Hand Made", square_board(rect(3, 3)), 39, "Rope", manual={0, 4, 10, 15}))
    L.append(level("Courtyard", square_board(ring(5, 2, 3)), 41, "Rope", multipliers={0: 2, 24 - 1: 2}))
    L.append(level("Treasure Field", square_board(rect(5, 5)), 44, "Chain", multipliers={6: 2, 12: 3, 18: 2}))
    L.append(level("Honeycomb", tri_board(hexagon(2)), 46, "Rope"))
    L.append(level("Six Rows", square_board(rect(5, 6)), 48, "Rod", multipliers={14: 2}))
    L.append(level("Diamond", square_board(diamond(3)), 50, "Rope", multipliers={12: 3}))
    L.append(level("Big Triangle", tri_board(big_triangle(5)), 53, "Chain", multipliers={12: 2}))
    L.append(level("Full House", square_board(rect(6, 6)), 55, "Rope"))
    L.append(level("Hand Made Triangles", tri_board(parallelogram(4, 3)), 57, "Rod", manual={0, 5, 9, 14},
                   multipliers={11: 2}))
    L.append(level("Bonus or Advert", square_board(rect(6, 6)), 60, "Chain", multipliers={14: 2, 21: "ad"}))
    L.append(level("Hammer", square_board(t_shape(6, 6, 2)), 62, "Rope", multipliers={2: 2}))
    L.append(level("Big Hive", tri_board(hexagon(3)), 64, "Rod", multipliers={27: 3}))
    L.append(level("Moat", square_board(ring(6, 2, 4)), 67, "Rope", multipliers={0: 2, 31: 2, 5: "ad"}))
    L.append(level("Grand Cross", square_board(cross(7, 2)), 70, "Chain", multipliers={16: 3}))
    L.append(level("Rhombus", tri_board(parallelogram(5, 4)), 73, "Rope", multipliers={19: 2, 20: "ad"}))
    L.append(level("Tower", square_board(rect(6, 7)), 76, "Rod", multipliers={8: 2, 33: 2, 20: "ad"}))
    L.append(level("Last Stand", square_board(rect(7, 7)), 80, "Chain", multipliers={0: 2, 6: 2, 42: 2, 48: 2,
                                                                                     24: "ad"}))
    return L


def dumps(doc):
    """Indented JSON with every array of numbers (positions, pole lists) kept on one line."""
    text = json.dumps(doc, indent=2)
    return re.sub(r"\[[^\[\]{}]*\]", lambda m: re.sub(r"\s+", " ", m.group(0)).replace("[ ", "[").replace(" ]", "]"),
                  text)


def main():
    os.makedirs(OUT, exist_ok=True)
    names = []
    for i, doc in enumerate(levels()):
        fname = "level%02d.json" % (i + 1)
        with open(os.path.join(OUT, fname), "w") as f:
            f.write(dumps(doc) + "\n")
        names.append(fname)
    with open(os.path.join(OUT, "levels.json"), "w") as f:
        f.write(json.dumps({"_AIDifficultyOnRepitition": 70, "levels": names}, indent=2) + "\n")
    print("wrote %d levels to %s" % (len(names), OUT))


if __name__ == "__main__":
    main()
