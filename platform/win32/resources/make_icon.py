#!/usr/bin/env python3
"""Draws the program's icon, the picture of packaging/linux/pelmora.svg (a window showing a
page, with the reload arrow over it), and writes default_icon.ico beside this script with one
image per size Windows asks for at 100 % to 400 % scaling: 16, 20, 24, 32, 40, 48, 64 and 256
pixels. The small images are 32-bit BMP images, the 256-pixel one is PNG (as Windows' own
icons are, to keep the file small). Needs only Python's standard library; run it again after
a change of the picture and commit both files.

The shapes are the SVG's, in its 64x64 view box; each pixel is the average of a grid of
samples, so the edges are smooth at every size."""
import math
import pathlib
import struct
import zlib

SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
VIEW = 64.0

FRAME_FILL = (0xF6, 0xF5, 0xF4)
DARK = (0x3D, 0x38, 0x46)
PAGE = (0x1F, 0xA3, 0x6B)
WHITE = (0xFF, 0xFF, 0xFF)


def inside_rounded_rect(x, y, left, top, width, height, radius):
    if radius <= 0:
        return left <= x <= left + width and top <= y <= top + height
    # Distance from the rectangle shrunk by the radius.
    dx = max(left + radius - x, 0.0, x - (left + width - radius))
    dy = max(top + radius - y, 0.0, y - (top + height - radius))
    return dx * dx + dy * dy <= radius * radius


def arc_from_endpoints(x1, y1, x2, y2, radius, large_arc, sweep):
    """The centre and the start and swept angles of an SVG elliptical arc with rx = ry."""
    mx, my = (x1 - x2) / 2, (y1 - y2) / 2
    factor = math.sqrt(max(radius * radius - mx * mx - my * my, 0.0) / (mx * mx + my * my))
    if large_arc == sweep:
        factor = -factor
    cx = factor * my + (x1 + x2) / 2
    cy = -factor * mx + (y1 + y2) / 2
    start = math.atan2(y1 - cy, x1 - cx)
    end = math.atan2(y2 - cy, x2 - cx)
    swept = end - start
    if sweep and swept < 0:
        swept += 2 * math.pi
    if not sweep and swept > 0:
        swept -= 2 * math.pi
    return cx, cy, start, swept


ARC = arc_from_endpoints(41, 36, 36.5, 28.2, 9, large_arc=True, sweep=True)
ARC_ENDS = ((41, 36), (36.5, 28.2))
ARC_HALF_WIDTH = 3.5 / 2
HEAD = ((40.5, 30.5), (33.2, 31.6), (38, 23.3))


def on_arc(x, y):
    cx, cy, start, swept = ARC
    if any(math.hypot(x - ex, y - ey) <= ARC_HALF_WIDTH for ex, ey in ARC_ENDS):
        return True  # the round caps
    if abs(math.hypot(x - cx, y - cy) - 9) > ARC_HALF_WIDTH:
        return False
    offset = (math.atan2(y - cy, x - cx) - start) % (2 * math.pi)
    return offset <= swept if swept >= 0 else offset >= 2 * math.pi + swept


def inside_triangle(px, py, corners):
    (ax, ay), (bx, by), (cx, cy) = corners

    def side(x1, y1, x2, y2):
        return (px - x2) * (y1 - y2) - (x1 - x2) * (py - y2)

    d1, d2, d3 = side(ax, ay, bx, by), side(bx, by, cx, cy), side(cx, cy, ax, ay)
    negative = d1 < 0 or d2 < 0 or d3 < 0
    positive = d1 > 0 or d2 > 0 or d3 > 0
    return not (negative and positive)


def colour_at(x, y):
    """The picture's colour at a point of the view box, or None where it is transparent.
    Later shapes are painted over earlier ones, as in the SVG."""
    colour = None
    # The window: a rounded rectangle, its 2-unit outline centred on the edge.
    if inside_rounded_rect(x, y, 3, 7, 58, 50, 5):
        colour = DARK
        if inside_rounded_rect(x, y, 5, 9, 54, 46, 3):
            colour = FRAME_FILL
    if inside_rounded_rect(x, y, 5, 9, 54, 8, 3):
        colour = DARK
    if math.hypot(x - 10, y - 13) <= 1.6 or math.hypot(x - 15, y - 13) <= 1.6:
        colour = FRAME_FILL
    if 9 <= x <= 55 and 21 <= y <= 51:
        colour = PAGE
    if on_arc(x, y) or inside_triangle(x, y, HEAD):
        colour = WHITE
    return colour


def render(size):
    """Rows of (r, g, b, a), top row first."""
    grid = 4 if size <= 64 else 2
    scale = VIEW / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = covered = 0
            for sy in range(grid):
                for sx in range(grid):
                    colour = colour_at((px + (sx + 0.5) / grid) * scale,
                                       (py + (sy + 0.5) / grid) * scale)
                    if colour is not None:
                        r, g, b, covered = r + colour[0], g + colour[1], b + colour[2], covered + 1
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                alpha = round(255 * covered / (grid * grid))
                row.append((round(r / covered), round(g / covered), round(b / covered), alpha))
        rows.append(row)
    return rows


def bmp_image(size, rows):
    # BITMAPINFOHEADER with double height (colour + mask), BGRA rows bottom up, then the 1-bit
    # AND mask (rows padded to 4 bytes; all zero, the alpha channel carries the shape).
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    return header + bytes(colour) + bytes(mask_row * size)


def png_image(size, rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for pixel in row:
            raw += bytes(pixel)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def icon_bytes():
    images = []
    for size in SIZES:
        rows = render(size)
        images.append(png_image(size, rows) if size >= 256 else bmp_image(size, rows))
    directory = struct.pack("<HHH", 0, 1, len(SIZES))
    offset = 6 + 16 * len(SIZES)
    entries = b""
    for size, image in zip(SIZES, images):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + entries + b"".join(images)


if __name__ == "__main__":
    target = pathlib.Path(__file__).with_name("default_icon.ico")
    target.write_bytes(icon_bytes())
    print(f"wrote {target} ({target.stat().st_size} bytes)")
