#!/usr/bin/env python3
"""Writes the VELTRIX mesh (Meshes/tormuk/veltrix.msh, MSHX1 text) and its DDS textures (Textures/tormuk/).

Run from anywhere: python3 data/make_mesh.py [DATA_DIR]  (default: the folder of this script).
The output is deterministic, so the generated files can be committed and regenerated alike.

Vessel frame: metres, +x right, +y up, +z forward (left-handed). A triangle's front face is the side
from which its vertices run clockwise; (b - a) x (c - a) points out of it. The one mesh is both the
outside model and the virtual cockpit; the eye sits at (0, 0, 1.58).
"""

import math
import os
import struct
import sys

EYE = (0.0, 0.0, 1.58)

# Hull: an ellipsoid cut flat at the rear, where the docking port sits in a short tunnel.
HULL_A, HULL_B, HULL_C = 2.3, 1.7, 2.3   # semi-axes along x, y, z
HULL_SEGMENTS = 16
WINDOW_THETA = 34.0                      # degrees from +z: the cockpit window cap
REAR_Z = -2.05
TUNNEL_RADIUS = 0.45
PORT_Z = -1.8                            # docking port face
PORT_HOLE = 0.15                         # the pipe passes through it

PIPE_RADIUS = 0.12
PIPE_Z = (-0.9, -2.0)                    # stowed; the animation slides it 1.02 m along -z

HUD_CENTRE = (0.0, 0.0, 2.067)
HUD_SIZE = 0.205

# The display panel slopes away from the eye as y rises; the hot spots of the display buttons lie on it.
BUTTON_ROWS = [(-0.131, 1.956), (-0.148, 1.951), (-0.166, 1.946), (-0.183, 1.942), (-0.200, 1.937),
               (-0.217, 1.932)]          # (y, z), top row (button 0 / 6) first
BUTTON_COLUMNS = [(-0.204, -0.054), (0.054, 0.204)]   # per display: left (buttons 0-5), right (6-11)
BUTTON_RADIUS = 0.005
KEY_XS = [(-0.132, -0.111, -0.088), (0.125, 0.148, 0.169)]
KEY_Y, KEY_Z, KEY_RADIUS = -0.2475, 1.9275, 0.01
PUMP_SWITCH = (0.358, -0.005, 1.912)
PUMP_RADIUS = 0.01
SCREEN_CENTRE_X = (-0.129, 0.129)
SCREEN_CENTRE_Y = -0.175
SCREEN_SIDE = 0.125                      # along the slope; its y extent is about -0.235 to -0.115

SLOPE = (BUTTON_ROWS[0][1] - BUTTON_ROWS[-1][1]) / (BUTTON_ROWS[0][0] - BUTTON_ROWS[-1][0])  # dz/dy

PANEL_TEXTURE_SIZE = (256, 64)
LABEL_TEXTURE_SIZE = (256, 128)
# Rectangles (left, top, right exclusive, bottom exclusive) in pixels that the module paints.
LABEL_RECTS = [(1, 1, 255, 25), (1, 25, 255, 50), (1, 50, 255, 75), (1, 75, 255, 100)]
READOUT_RECTS = [(155, 1, 255, 34), (155, 35, 255, 48)]  # propellant readout, pump status line
PANEL_ART_RECT = (0, 0, 150, 64)         # plain panel art for the console plates
LABEL_SLOT_PX = 25                       # labels are painted side by side, centred 25 px apart

# The mesh names them relative to the Textures folder, with the simulator's backslash. The module paints
# textures 5 and 6 at run time: the mesh marks them dynamic.
TEXTURES = ["tormuk/hull.dds", "tormuk/window.dds", "tormuk/dock.dds", "tormuk/pipe.dds",
            "tormuk/panel.dds", "tormuk/labels.dds"]
DYNAMIC_TEXTURES = {5, 6}
TEX_HULL, TEX_WINDOW, TEX_DOCK, TEX_PIPE, TEX_PANEL, TEX_LABELS = range(1, 7)


# ---------------------------------------------------------------------------------------------- vectors

def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, f):
    return (a[0] * f, a[1] * f, a[2] * f)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    length = math.sqrt(dot(a, a))
    return mul(a, 1.0 / length)


# ----------------------------------------------------------------------------------------------- groups

class Group:
    def __init__(self, name, texture, color):
        self.name, self.texture, self.color = name, texture, color
        self.vertices = []   # (x, y, z, u, v)
        self.triangles = []

    def vertex(self, p, u=0.0, v=0.0):
        self.vertices.append((p[0], p[1], p[2], u, v))
        return len(self.vertices) - 1

    def triangle(self, a, b, c, outward):
        """Adds vertices a, b, c (indices) wound so that the front faces `outward`."""
        pa, pb, pc = (self.vertices[i][:3] for i in (a, b, c))
        if dot(cross(sub(pb, pa), sub(pc, pa)), outward) < 0:
            b, c = c, b
        self.triangles.append((a, b, c))

    def quad(self, tl, tr, br, bl, uv=(0.0, 0.0, 1.0, 1.0)):
        """A quad given clockwise as seen from its front, top-left first; uv = (u0, v0, u1, v1)."""
        u0, v0, u1, v1 = uv
        i = [self.vertex(tl, u0, v0), self.vertex(tr, u1, v0), self.vertex(br, u1, v1), self.vertex(bl, u0, v1)]
        self.triangles += [(i[0], i[1], i[2]), (i[0], i[2], i[3])]

    def rect(self, frame, centre, width, height, uv=(0.0, 0.0, 1.0, 1.0)):
        """A width x height quad centred in a plane frame (right, up, front), front toward the viewer."""
        right, up, _ = frame
        r, u = mul(right, width / 2), mul(up, height / 2)
        self.quad(add(sub(centre, r), u), add(add(centre, r), u), sub(add(centre, r), u),
                  sub(sub(centre, r), u), uv)

    def box(self, lo, hi):
        """An axis-aligned box, faces outward."""
        x0, y0, z0 = lo
        x1, y1, z1 = hi
        corners = [(x, y, z) for x in (x0, x1) for y in (y0, y1) for z in (z0, z1)]
        idx = [self.vertex(c) for c in corners]
        centre = mul(add(lo, hi), 0.5)
        faces = [(0, 1, 3, 2), (4, 5, 7, 6), (0, 1, 5, 4), (2, 3, 7, 6), (0, 2, 6, 4), (1, 3, 7, 5)]
        for f in faces:
            a, b, c, d = (idx[k] for k in f)
            mid = mul(add(corners[f[0]], corners[f[2]]), 0.5)
            out = sub(mid, centre)
            self.triangle(a, b, c, out)
            self.triangle(a, c, d, out)


def frame_facing(point, towards):
    """Right, up and front unit vectors of a plane at point whose front faces `towards`, kept upright."""
    front = norm(sub(towards, point))         # out of the front face, toward the viewer
    view = mul(front, -1.0)                   # the viewer's line of sight
    right = norm((view[2], 0.0, -view[0]))
    up = cross(view, right)
    if up[1] < 0:
        up = mul(up, -1.0)
    return right, up, front


# The sloping display panel: right is +x, up runs along the slope, front is toward the eye.
PANEL_FRAME = ((1.0, 0.0, 0.0), norm((0.0, 1.0, SLOPE)), norm((0.0, SLOPE, -1.0)))


def on_panel(x, y, lift=0.0, through=BUTTON_ROWS[-1]):
    """The point at x, y on the panel plane through `through` (y, z), lifted toward the eye."""
    z = through[1] + SLOPE * (y - through[0])
    return add((x, y, z), mul(PANEL_FRAME[2], lift))


def texture_uv(rect, size):
    left, top, right, bottom = rect
    return (left / size[0], top / size[1], right / size[0], bottom / size[1])


# --------------------------------------------------------------------------------------------- geometry

def ellipsoid_point(theta, phi):
    s = math.sin(theta)
    return (HULL_A * s * math.cos(phi), HULL_B * s * math.sin(phi), HULL_C * math.cos(theta))


def ellipsoid_normal(p):
    return (p[0] / HULL_A ** 2, p[1] / HULL_B ** 2, p[2] / HULL_C ** 2)


def add_ellipsoid_band(group, thetas):
    """Rings of the ellipsoid at the polar angles `thetas` (radians from +z), joined into a surface."""
    rings = []
    for theta in thetas:
        ring = []
        for s in range(HULL_SEGMENTS + 1):     # the last vertex repeats the first for the texture seam
            phi = 2 * math.pi * s / HULL_SEGMENTS
            p = ellipsoid_point(theta, phi)
            ring.append(group.vertex(p, s / HULL_SEGMENTS, theta / math.pi))
        rings.append(ring)
    for r in range(len(rings) - 1):
        for s in range(HULL_SEGMENTS):
            a, b = rings[r][s], rings[r][s + 1]
            c, d = rings[r + 1][s + 1], rings[r + 1][s]
            out = ellipsoid_normal(mul(add(group.vertices[a][:3], group.vertices[c][:3]), 0.5))
            if thetas[r] > 0:                   # at the pole a and b coincide
                group.triangle(a, b, c, out)
            group.triangle(a, c, d, out)


def add_annulus(group, z, inner, outer, outward, segments=HULL_SEGMENTS):
    """A flat ring in the plane z between two closed outlines given as functions of the angle."""
    ring_in, ring_out = [], []
    for s in range(segments + 1):
        phi = 2 * math.pi * s / segments
        pi, po = inner(phi), outer(phi)
        ring_in.append(group.vertex((pi[0], pi[1], z), 0.5 + pi[0] / 2.4, 0.5 - pi[1] / 2.4))
        ring_out.append(group.vertex((po[0], po[1], z), 0.5 + po[0] / 2.4, 0.5 - po[1] / 2.4))
    for s in range(segments):
        group.triangle(ring_in[s], ring_out[s], ring_out[s + 1], outward)
        group.triangle(ring_in[s], ring_out[s + 1], ring_in[s + 1], outward)


def add_cylinder(group, radius, z0, z1, segments, outward_sign=1.0, centre=(0.0, 0.0), caps=False,
                 radius1=None):
    """A cylinder (or cone frustum, with radius1) along z; outward_sign -1 faces the axis instead."""
    radius1 = radius if radius1 is None else radius1
    cx, cy = centre
    ring0, ring1 = [], []
    for s in range(segments + 1):
        phi = 2 * math.pi * s / segments
        c, sn = math.cos(phi), math.sin(phi)
        ring0.append(group.vertex((cx + radius * c, cy + radius * sn, z0), s / segments, 0.0))
        ring1.append(group.vertex((cx + radius1 * c, cy + radius1 * sn, z1), s / segments, 1.0))
    for s in range(segments):
        phi = 2 * math.pi * (s + 0.5) / segments
        out = (outward_sign * math.cos(phi), outward_sign * math.sin(phi), 0.0)
        group.triangle(ring0[s], ring0[s + 1], ring1[s + 1], out)
        group.triangle(ring0[s], ring1[s + 1], ring1[s], out)
    if caps:
        for z, r, direction in ((z0, radius, 1.0 if z0 > z1 else -1.0), (z1, radius1, 1.0 if z1 > z0 else -1.0)):
            middle = group.vertex((cx, cy, z), 0.5, 0.5)
            rim = [group.vertex((cx + r * math.cos(2 * math.pi * s / segments),
                                 cy + r * math.sin(2 * math.pi * s / segments), z),
                                0.5 + 0.5 * math.cos(2 * math.pi * s / segments),
                                0.5 - 0.5 * math.sin(2 * math.pi * s / segments)) for s in range(segments)]
            for s in range(segments):
                group.triangle(middle, rim[s], rim[(s + 1) % segments], (0.0, 0.0, direction))


def build_groups():
    groups = []

    hull = Group("hull", TEX_HULL, (150, 152, 158))
    theta_rear = math.acos(REAR_Z / HULL_C)
    steps = 8
    window_edge = math.radians(WINDOW_THETA)
    add_ellipsoid_band(hull, [window_edge + (theta_rear - window_edge) * i / steps for i in range(steps + 1)])
    groups.append(hull)

    window = Group("cockpit_window", TEX_WINDOW, (70, 110, 160))
    add_ellipsoid_band(window, [0.0, window_edge / 2, window_edge])
    groups.append(window)

    dock = Group("docking_port", TEX_DOCK, (110, 112, 118))
    s_rear = math.sin(theta_rear)
    add_annulus(dock, REAR_Z, lambda p: (TUNNEL_RADIUS * math.cos(p), TUNNEL_RADIUS * math.sin(p)),
                lambda p: (HULL_A * s_rear * math.cos(p), HULL_B * s_rear * math.sin(p)), (0.0, 0.0, -1.0))
    add_cylinder(dock, TUNNEL_RADIUS, REAR_Z, PORT_Z, HULL_SEGMENTS, outward_sign=-1.0)
    add_annulus(dock, PORT_Z, lambda p: (PORT_HOLE * math.cos(p), PORT_HOLE * math.sin(p)),
                lambda p: (TUNNEL_RADIUS * math.cos(p), TUNNEL_RADIUS * math.sin(p)), (0.0, 0.0, -1.0))
    groups.append(dock)

    # The craft has no main engine: its sixteen attitude thrusters sit in four pods where the hull meets
    # the x and y axes, the points they act through. Group 3 keeps its place, so the groups the module
    # names (6, 7, 10, 13) keep theirs.
    pods = Group("rcs_pods", TEX_HULL, (80, 80, 86))
    half, depth, out = 0.09, 0.2, 0.1       # half width and half length along z; how far a pod stands out
    for axis, reach in ((0, HULL_A), (1, HULL_B)):
        for sign in (-1.0, 1.0):
            lo, hi = [-half, -half, -depth], [half, half, depth]
            lo[axis], hi[axis] = (reach - out, reach + out) if sign > 0 else (-reach - out, -reach + out)
            pods.box(tuple(lo), tuple(hi))
    groups.append(pods)

    # Console plates: the upper one carries the screens and display buttons, the lower one, 4 mm
    # further back, the keys; the side plate by the pump switch faces the eye.
    panel = Group("panel", TEX_PANEL, (46, 48, 54))
    art = texture_uv(PANEL_ART_RECT, PANEL_TEXTURE_SIZE)
    key_row = (KEY_Y, KEY_Z)
    split_y = -0.2365
    for y0, y1, through in ((split_y, -0.095, BUTTON_ROWS[-1]), (-0.28, split_y, key_row)):
        tl, tr = on_panel(-0.27, y1, -0.002, through), on_panel(0.27, y1, -0.002, through)
        br, bl = on_panel(0.27, y0, -0.002, through), on_panel(-0.27, y0, -0.002, through)
        panel.quad(tl, tr, br, bl, art)
    bottom = on_panel(0.0, -0.28, -0.002, key_row)
    panel.quad((-0.27, bottom[1], bottom[2]), (0.27, bottom[1], bottom[2]), (0.27, -0.6, bottom[2]),
               (-0.27, -0.6, bottom[2]), art)
    side_frame = frame_facing(PUMP_SWITCH, EYE)
    side_centre = add(add(PUMP_SWITCH, mul(side_frame[0], -0.035)), mul(side_frame[2], -0.002))
    panel.rect(side_frame, side_centre, 0.17, 0.09, art)
    groups.append(panel)

    buttons = Group("panel_buttons", 0, (200, 200, 190))
    for columns in BUTTON_COLUMNS:
        for x in columns:
            for y, z in BUTTON_ROWS:
                buttons.rect(PANEL_FRAME, add((x, y, z), mul(PANEL_FRAME[2], 0.0015)), 2 * BUTTON_RADIUS,
                             2 * BUTTON_RADIUS)
    for xs in KEY_XS:
        for x in xs:
            buttons.rect(PANEL_FRAME, add((x, KEY_Y, KEY_Z), mul(PANEL_FRAME[2], 0.0015)), 2 * KEY_RADIUS,
                         2 * KEY_RADIUS)
    buttons.rect(side_frame, add(PUMP_SWITCH, mul(side_frame[2], 0.0015)), 2 * PUMP_RADIUS, 2 * PUMP_RADIUS)
    groups.append(buttons)

    for d in range(2):
        screen = Group("mfd%d_screen" % d, 0, (20, 60, 30))
        screen.rect(PANEL_FRAME, on_panel(SCREEN_CENTRE_X[d], SCREEN_CENTRE_Y, 0.0005), SCREEN_SIDE, SCREEN_SIDE)
        groups.append(screen)

    # Each button gets a label quad beside it, outside its column, showing its slot of the rectangle.
    labels = Group("mfd_labels", TEX_LABELS, (40, 42, 48))
    label_w, label_h, gap = 0.028, 0.0159, 0.003
    for d, columns in enumerate(BUTTON_COLUMNS):
        for c, x in enumerate(columns):
            left, top, right, bottom = LABEL_RECTS[d * 2 + c]
            side = -1.0 if c == 0 else 1.0
            cx = x + side * (BUTTON_RADIUS + gap + label_w / 2)
            slot = LABEL_SLOT_PX
            for i, (y, z) in enumerate(BUTTON_ROWS):
                uv = texture_uv((left + slot * i, top, left + slot * (i + 1), bottom), LABEL_TEXTURE_SIZE)
                labels.rect(PANEL_FRAME, add((cx, y, z), mul(PANEL_FRAME[2], 0.0005)), label_w, label_h, uv)
    groups.append(labels)

    readout = Group("pump_readout", TEX_PANEL, (30, 34, 30))
    left, top = READOUT_RECTS[0][0] - 1, READOUT_RECTS[0][1] - 1   # one pixel more shows the bezel
    right, bottom = READOUT_RECTS[1][2] + 1, READOUT_RECTS[1][3] + 1
    metres_per_pixel = 0.0008
    readout_centre = add(add(PUMP_SWITCH, mul(side_frame[0], -0.07)), mul(side_frame[2], 0.0005))
    readout.rect(side_frame, readout_centre, (right - left) * metres_per_pixel, (bottom - top) * metres_per_pixel,
                 texture_uv((left, top, right, bottom), PANEL_TEXTURE_SIZE))
    groups.append(readout)

    hud = Group("hud", 0, (150, 255, 170))
    h = HUD_SIZE / 2
    cx, cy, cz = HUD_CENTRE
    hud.quad((cx - h, cy + h, cz), (cx + h, cy + h, cz), (cx + h, cy - h, cz), (cx - h, cy - h, cz))
    groups.append(hud)

    floor = Group("cockpit_floor", 0, (60, 60, 64))
    floor.quad((-0.6, -0.6, 1.9), (0.6, -0.6, 1.9), (0.6, -0.6, 0.8), (-0.6, -0.6, 0.8))
    groups.append(floor)

    antenna = Group("antenna", 0, (190, 190, 195))
    antenna.box((-0.03, 1.6, -0.53), (0.03, 2.15, -0.47))
    antenna.box((-0.25, 2.15, -0.55), (0.25, 2.19, -0.45))
    groups.append(antenna)

    pipe = Group("transfer_pipe", TEX_PIPE, (240, 130, 20))
    add_cylinder(pipe, PIPE_RADIUS, PIPE_Z[0], PIPE_Z[1], 12, caps=True)
    groups.append(pipe)

    return groups


# --------------------------------------------------------------------------------------------- textures

class Image:
    def __init__(self, width, height, color):
        self.width, self.height = width, height
        self.data = bytearray(bytes(color) * (width * height))

    def put(self, x, y, color):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 3
            self.data[i:i + 3] = bytes(color)

    def fill(self, left, top, right, bottom, color):
        for y in range(max(top, 0), min(bottom, self.height)):
            for x in range(max(left, 0), min(right, self.width)):
                self.put(x, y, color)

    def frame(self, left, top, right, bottom, color):
        """A one-pixel outline just outside the rectangle (right and bottom exclusive)."""
        for x in range(left - 1, right + 1):
            self.put(x, top - 1, color)
            self.put(x, bottom, color)
        for y in range(top - 1, bottom + 1):
            self.put(left - 1, y, color)
            self.put(right, y, color)

    def write(self, path):
        """An uncompressed 32-bit DDS (A8R8G8B8), top row first, no mipmaps."""
        os.makedirs(os.path.dirname(path), exist_ok=True)
        flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT
        header = struct.pack("<4s7I44x", b"DDS ", 124, flags, self.height, self.width, self.width * 4, 0, 0)
        header += struct.pack("<8I", 32, DDPF_ALPHAPIXELS | DDPF_RGB, 0, 32,
                              0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
        header += struct.pack("<5I", DDSCAPS_TEXTURE, 0, 0, 0, 0)
        pixels = bytearray()
        for i in range(0, len(self.data), 3):
            r, g, b = self.data[i:i + 3]
            pixels += bytes((b, g, r, 255))
        with open(path, "wb") as f:
            f.write(header)
            f.write(bytes(pixels))


DDSD_CAPS, DDSD_HEIGHT, DDSD_WIDTH, DDSD_PITCH, DDSD_PIXELFORMAT = 0x1, 0x2, 0x4, 0x8, 0x1000
DDPF_ALPHAPIXELS, DDPF_RGB = 0x1, 0x40
DDSCAPS_TEXTURE = 0x1000


def shade(color, f):
    return tuple(max(0, min(255, int(c * f))) for c in color)


def noise(x, y):
    """A fixed pseudo-random value in 0..1, so regenerated textures are identical."""
    n = (x * 374761393 + y * 668265263) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n & 0xFFFF) / 65535.0


def hull_texture():
    img = Image(64, 64, (150, 152, 158))
    for y in range(64):
        for x in range(64):
            img.put(x, y, shade((150, 152, 158), 0.93 + 0.1 * noise(x, y)))
    for k in range(0, 64, 16):
        for i in range(64):
            img.put(k, i, (105, 107, 112))
            img.put(i, k, (105, 107, 112))
    for k in range(4, 64, 16):
        for j in range(4, 64, 16):
            img.put(k, j, (90, 90, 95))
    return img


def window_texture():
    img = Image(32, 32, (0, 0, 0))
    for y in range(32):
        for x in range(32):
            glint = 40 if abs(x - y) < 3 else 0
            img.put(x, y, (30 + glint, 50 + y + glint, 90 + 2 * y + glint))
    return img


def dock_texture():
    img = Image(64, 64, (110, 112, 118))
    for y in range(64):
        for x in range(64):
            r = math.hypot(x - 31.5, y - 31.5)
            if 26 <= r < 31:
                img.put(x, y, (230, 190, 30) if (x + y) // 4 % 2 else (30, 30, 30))
            else:
                img.put(x, y, shade((110, 112, 118), 0.9 + 0.15 * noise(x, y)))
    return img


def pipe_texture():
    img = Image(64, 16, (240, 130, 20))
    for y in range(16):
        for x in range(64):
            if y in (0, 1, 14, 15):
                img.put(x, y, (60, 40, 20))
            elif (x // 8) % 2 and 6 <= y <= 9:
                img.put(x, y, (250, 220, 60))
    return img


PANEL_BG = (38, 40, 45)
RECT_INSIDE = (8, 10, 12)
BEZEL = (175, 178, 185)
BEZEL_SHADOW = (20, 21, 24)


def panel_background(img):
    for y in range(img.height):
        for x in range(img.width):
            img.put(x, y, shade(PANEL_BG, 0.95 + 0.08 * noise(x, y)))


def panel_texture():
    w, h = PANEL_TEXTURE_SIZE
    img = Image(w, h, PANEL_BG)
    panel_background(img)
    left, top, right, bottom = PANEL_ART_RECT
    for x in range(left, right):           # seams and screws of the console plates
        img.put(x, 31, (28, 29, 33))
        img.put(x, 32, (58, 60, 66))
    for sx, sy in ((6, 6), (143, 6), (6, 57), (143, 57)):
        img.fill(sx - 1, sy - 1, sx + 2, sy + 2, (95, 97, 104))
        img.put(sx, sy, (40, 40, 44))
    img.fill(152, 0, 256, 50, BEZEL_SHADOW)  # a recessed bezel around both readout rectangles
    for rect in READOUT_RECTS:
        img.frame(*rect, BEZEL)
        img.fill(*rect, RECT_INSIDE)
    return img


def label_texture():
    w, h = LABEL_TEXTURE_SIZE
    img = Image(w, h, PANEL_BG)
    panel_background(img)
    for rect in LABEL_RECTS:
        img.frame(*rect, BEZEL)
    for rect in LABEL_RECTS:
        img.fill(*rect, RECT_INSIDE)
    for x in range(w):                     # spare art below the label rectangles
        for y in range(104, 124):
            if (x // 16) % 2 == 0:
                img.put(x, y, shade(PANEL_BG, 1.4))
    return img


# ------------------------------------------------------------------------------------------------ output

def number(value):
    text = "%.5f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def vertex_normals(group):
    """Per vertex, the sum of the front normals of the triangles that use it, made unit length."""
    sums = [(0.0, 0.0, 0.0)] * len(group.vertices)
    for a, b, c in group.triangles:
        pa, pb, pc = (group.vertices[i][:3] for i in (a, b, c))
        n = cross(sub(pb, pa), sub(pc, pa))
        for i in (a, b, c):
            sums[i] = add(sums[i], n)
    # A vertex no triangle uses (the repeated seam vertex at a pole) gets any unit normal.
    return [norm(n) if dot(n, n) > 0 else (0.0, 0.0, 1.0) for n in sums]


def colour_line(rgb, alpha=1.0, extra=None):
    values = [c / 255.0 for c in rgb] + [alpha] + ([] if extra is None else [extra])
    return " ".join(number(v) for v in values)


def mesh_text(groups):
    lines = ["MSHX1",
             "; VELTRIX, Tormuk yards. Written by data/make_mesh.py; regenerate rather than edit.",
             "; Metres, +x right, +y up, +z forward; eye at (0, 0, 1.58). Fronts are clockwise.",
             "GROUPS %d" % len(groups)]
    for index, g in enumerate(groups):
        lines.append("; group %d" % index)
        lines.append("LABEL %s" % g.name)
        lines.append("MATERIAL %d" % (index + 1))   # one material a group, named after it
        lines.append("TEXTURE %d" % g.texture)
        lines.append("GEOM %d %d" % (len(g.vertices), len(g.triangles)))
        for v, n in zip(g.vertices, vertex_normals(g)):
            lines.append(" ".join(number(c) for c in (v[0], v[1], v[2], n[0], n[1], n[2], v[3], v[4])))
        lines += ["%d %d %d" % t for t in g.triangles]
    lines.append("MATERIALS %d" % len(groups))
    lines += [g.name for g in groups]
    for g in groups:
        lines.append("MATERIAL %s" % g.name)
        lines.append(colour_line(g.color))                       # diffuse
        lines.append(colour_line(g.color))                       # ambient
        lines.append(colour_line((25, 25, 25), 1.0, 10.0))       # specular and its power
        lines.append(colour_line((0, 0, 0)))                     # emissive
    lines.append("TEXTURES %d" % len(TEXTURES))
    for k, path in enumerate(TEXTURES, start=1):
        lines.append(path.replace("/", "\\") + (" D" if k in DYNAMIC_TEXTURES else ""))
    return "\n".join(lines) + "\n"


def main():
    data_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    groups = build_groups()
    mesh_path = os.path.join(data_dir, "Meshes", "tormuk", "veltrix.msh")
    os.makedirs(os.path.dirname(mesh_path), exist_ok=True)
    with open(mesh_path, "w", newline="\n") as f:
        f.write(mesh_text(groups))
    makers = [hull_texture, window_texture, dock_texture, pipe_texture, panel_texture, label_texture]
    for path, make in zip(TEXTURES, makers):
        make().write(os.path.join(data_dir, "Textures", path))
    total = sum(len(g.triangles) for g in groups)
    print("wrote %s: %d groups, %d triangles" % (mesh_path, len(groups), total))


if __name__ == "__main__":
    main()
