#!/usr/bin/env python3
"""Writes the picture files the own-picture import tests read (tests/fixtures/pictures/).

    python3 tools/make_picture_fixtures.py [OUT_DIR]

Everything starts from pictures drawn here. The PNG files come from this script's own writer
(every colour type, depth, transparency and interlace, and an eXIf chunk where wanted); the JPEG,
GIF and BMP files from ImageMagick, the WebP files from Debian's webp tools (cwebp, img2webp,
webpmux); EXIF blocks from this script. The turned pictures are turned by ImageMagick, and each
is checked to stand upright again by ImageMagick's own reading of its orientation, so that the
tests do not rest on the game's reading alone. Needs: imagemagick, webp.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

W, H = 160, 100  # wider than the puzzle's 4:3, so the import cuts from the middle

# Sixteen colours: the palette files keep them exactly.
COLOURS = [
    (0, 0, 0), (255, 255, 255), (200, 30, 40), (30, 160, 60), (40, 60, 200), (240, 200, 20),
    (20, 200, 210), (180, 40, 190), (120, 120, 120), (250, 140, 30), (90, 50, 20), (160, 220, 120),
    (250, 180, 200), (10, 80, 90), (60, 20, 100), (200, 200, 160),
]


def index_at(x, y):
    # Bands, blocks and a diagonal: nothing here looks the same turned or mirrored.
    if y < 12:
        return 2 + (x // 40)
    if x < 14:
        return 8
    if abs(x - 2 * y) < 6:
        return 1
    return (x // 16 + 3 * (y // 11) + (x * y) // 331) % 16


def colour_picture():
    return [[COLOURS[index_at(x, y)] for x in range(W)] for y in range(H)]


def alpha_at(x, y):
    return (x + 2 * y) * 255 // (W - 1 + 2 * (H - 1))


def on_white(c, a):
    return (c * a + 255 * (255 - a) + 127) // 255


def grey_levels(levels):
    """A picture in `levels` evenly spaced greys (2 or 4), as 0..levels-1 and as 8-bit values."""
    step = 255 // (levels - 1)
    idx = [[((x // 12) + (y // 9) + (x > 3 * y)) % levels for x in range(W)] for y in range(H)]
    return idx, [[v * step for v in row] for row in idx]


# --- PNG writing ---------------------------------------------------------------------------------

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def pack_row(samples, depth):
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out = bytearray()
    per = 8 // depth
    for i in range(0, len(samples), per):
        byte = 0
        group = samples[i:i + per]
        for j, s in enumerate(group):
            byte |= s << (8 - depth * (j + 1))
        out.append(byte)
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(rows, colour_type, depth, width=None, height=None, palette=None, trns=None, interlace=False,
        exif=None, exif_after=False):
    """rows: per row, a list of pixels, each a tuple of samples (already at `depth`)."""
    height = len(rows) if height is None else height
    width = len(rows[0]) if width is None else width

    def scan(sub):
        raw = bytearray()
        for row in sub:
            raw.append(0)
            raw += pack_row([s for px in row for s in px], depth)
        return bytes(raw)

    if interlace:
        data = b""
        for x0, y0, dx, dy in ADAM7:
            sub = [row[x0::dx] for row in rows[y0::dy]]
            if sub and sub[0]:
                data += scan(sub)
    else:
        data = scan(rows)
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 1 if interlace else 0))
    if palette is not None:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    if exif is not None and not exif_after:
        out += chunk(b"eXIf", exif)
    out += chunk(b"IDAT", zlib.compress(data, 9))
    if exif is not None and exif_after:
        out += chunk(b"eXIf", exif)
    out += chunk(b"IEND", b"")
    return out


def rgb_png(picture):
    return png([[px for px in row] for row in picture], 2, 8)


# --- EXIF ----------------------------------------------------------------------------------------

def tiff_orientation(orientation, big_endian):
    """A TIFF block whose first directory holds the one entry Orientation (0x0112, SHORT)."""
    e = ">" if big_endian else "<"
    head = (b"MM" if big_endian else b"II") + struct.pack(e + "HI", 42, 8)
    entry = struct.pack(e + "HHIH", 0x0112, 3, 1, orientation) + b"\0\0"
    return head + struct.pack(e + "H", 1) + entry + struct.pack(e + "I", 0)


def jpeg_with_exif(jpeg, tiff):
    body = b"Exif\0\0" + tiff
    return jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body + jpeg[2:]


# --- Tools ---------------------------------------------------------------------------------------

CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"


def run(*args, **kw):
    return subprocess.run(list(args), check=True, capture_output=True, **kw).stdout


def raw_rgb(path):
    return run(CONVERT, path, "-depth", "8", "rgb:-")


# ImageMagick's way to store an upright picture so that the orientation turns it back.
STORED_BY = {1: [], 2: ["-flop"], 3: ["-rotate", "180"], 4: ["-flip"], 5: ["-transpose"], 6: ["-rotate", "270"],
             7: ["-transverse"], 8: ["-rotate", "90"]}
ORIENT_NAMES = {1: "TopLeft", 2: "TopRight", 3: "BottomRight", 4: "BottomLeft", 5: "LeftTop", 6: "RightTop",
                7: "RightBottom", 8: "LeftBottom"}


def stored_rows(upright_png, orientation, tmp):
    """The upright picture as stored under `orientation`, checked by ImageMagick's -auto-orient."""
    stored = os.path.join(tmp, f"stored{orientation}.png")
    run(CONVERT, upright_png, *STORED_BY[orientation], stored)
    back = run(CONVERT, stored, "-orient", ORIENT_NAMES[orientation], "-auto-orient", "-depth", "8", "rgb:-")
    if back != raw_rgb(upright_png):
        sys.exit(f"orientation {orientation} does not turn back")
    w, h = (H, W) if orientation >= 5 else (W, H)
    data = raw_rgb(stored)
    return [[tuple(data[(y * w + x) * 3:(y * w + x) * 3 + 3]) for x in range(w)] for y in range(h)], stored


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "tests", "fixtures",
                                                              "pictures")
    os.makedirs(out, exist_ok=True)
    files = {}
    pic = colour_picture()
    idx = [[index_at(x, y) for x in range(W)] for y in range(H)]

    # PNG: the colour picture in every form that keeps it exactly.
    files["rgb8.png"] = rgb_png(pic)
    files["rgb16.png"] = png([[tuple(c * 257 for c in px) for px in row] for row in pic], 2, 16)
    files["rgb8-interlaced.png"] = png(pic, 2, 8, interlace=True)
    files["rgba8-opaque.png"] = png([[px + (255,) for px in row] for row in pic], 6, 8)
    files["palette8.png"] = png([[(i,) for i in row] for row in idx], 3, 8, palette=COLOURS)
    files["palette4.png"] = png([[(i,) for i in row] for row in idx], 3, 4, palette=COLOURS)
    files["palette4-interlaced.png"] = png([[(i,) for i in row] for row in idx], 3, 4, palette=COLOURS,
                                           interlace=True)
    # Grey in two and four levels at every depth that holds them.
    bw_idx, bw = grey_levels(2)
    g4_idx, g4 = grey_levels(4)
    files["bw-rgb8.png"] = rgb_png([[(v, v, v) for v in row] for row in bw])
    files["grey4-rgb8.png"] = rgb_png([[(v, v, v) for v in row] for row in g4])
    files["grey1.png"] = png([[(v,) for v in row] for row in bw_idx], 0, 1)
    files["grey2.png"] = png([[(v,) for v in row] for row in g4_idx], 0, 2)
    files["grey4.png"] = png([[(v * 5,) for v in row] for row in g4_idx], 0, 4)
    files["grey8.png"] = png([[(v,) for v in row] for row in g4], 0, 8)
    files["grey16.png"] = png([[(v * 257,) for v in row] for row in g4], 0, 16)
    files["grey-alpha8-opaque.png"] = png([[(v, 255) for v in row] for row in g4], 4, 8)
    # Alpha, put on white: against the same put on white here.
    alpha = [[alpha_at(x, y) for x in range(W)] for y in range(H)]
    files["rgba-on-white.png"] = rgb_png([[tuple(on_white(c, alpha[y][x]) for c in pic[y][x]) for x in range(W)]
                                          for y in range(H)])
    files["rgba8.png"] = png([[pic[y][x] + (alpha[y][x],) for x in range(W)] for y in range(H)], 6, 8)
    files["rgba16.png"] = png([[tuple(c * 257 for c in pic[y][x] + (alpha[y][x],)) for x in range(W)]
                               for y in range(H)], 6, 16)
    files["rgba8-interlaced.png"] = png([[pic[y][x] + (alpha[y][x],) for x in range(W)] for y in range(H)], 6, 8,
                                        interlace=True)
    files["grey-alpha-on-white.png"] = rgb_png([[(on_white(g4[y][x], alpha[y][x]),) * 3 for x in range(W)]
                                                for y in range(H)])
    files["grey-alpha8.png"] = png([[(g4[y][x], alpha[y][x]) for x in range(W)] for y in range(H)], 4, 8)
    files["grey-alpha16.png"] = png([[(g4[y][x] * 257, alpha[y][x] * 257) for x in range(W)] for y in range(H)], 4, 16)
    # Transparency by palette entry, by grey level and by colour.
    entry_alpha = [255 - 17 * i for i in range(16)]
    files["palette-trns.png"] = png([[(i,) for i in row] for row in idx], 3, 8, palette=COLOURS,
                                    trns=bytes(entry_alpha))
    files["palette-trns-on-white.png"] = rgb_png([[tuple(on_white(c, entry_alpha[i]) for c in COLOURS[i]) for i in row]
                                                  for row in idx])
    files["grey-trns.png"] = png([[(v,) for v in row] for row in g4_idx], 0, 2, trns=struct.pack(">H", 1))
    files["grey-trns-on-white.png"] = rgb_png([[(255,) * 3 if v == 85 else (v,) * 3 for v in row] for row in g4])
    key = COLOURS[2]
    files["rgb-trns.png"] = png(pic, 2, 8, trns=struct.pack(">HHH", *key))
    files["rgb-trns-on-white.png"] = rgb_png([[(255, 255, 255) if px == key else px for px in row] for row in pic])

    with tempfile.TemporaryDirectory() as tmp:
        def tmp_file(name, data):
            path = os.path.join(tmp, name)
            with open(path, "wb") as f:
                f.write(data)
            return path

        upright = tmp_file("upright.png", files["rgb8.png"])
        rgba = tmp_file("rgba.png", files["rgba8.png"])

        def made(name, *args):
            path = os.path.join(tmp, name)
            run(*args, path)
            with open(path, "rb") as f:
                return f.read()

        # The eight orientations, in PNG (exactly the upright picture once turned), big-endian EXIF;
        # one with its eXIf after the pixels, as the PNG extension allows.
        stored = {}
        for o in range(1, 9):
            rows, stored[o] = stored_rows(upright, o, tmp)
            files[f"orientation{o}.png"] = png(rows, 2, 8, exif=tiff_orientation(o, big_endian=True),
                                               exif_after=(o == 5))

        # JPEG: baseline, progressive, grey and Adobe's inverted CMYK, which ImageMagick writes as YCCK
        # (the tests make plain CMYK themselves with libjpeg).
        q = ["-quality", "92", "-sampling-factor", "2x2"]
        files["baseline.jpg"] = made("baseline.jpg", CONVERT, upright, "-quality", "92", "-sampling-factor", "1x1",
                                     "-interlace", "none")
        files["progressive.jpg"] = made("progressive.jpg", CONVERT, upright, *q, "-interlace", "JPEG")
        files["grey.jpg"] = made("grey.jpg", CONVERT, upright, "-colorspace", "Gray", "-quality", "92")
        # What the grey JPEG shows, as ImageMagick makes the picture grey (before its compression).
        grey = run(CONVERT, upright, "-colorspace", "Gray", "-colorspace", "sRGB", "-depth", "8", "rgb:-")
        files["grey-reference.png"] = rgb_png([[tuple(px) for px in row] for row in _rows_of(grey, W, H)])
        files["ycck.jpg"] = made("ycck.jpg", CONVERT, upright, "-colorspace", "CMYK", "-quality", "92")
        if b"Adobe" not in files["ycck.jpg"] or files["ycck.jpg"][files["ycck.jpg"].index(b"Adobe") + 11] != 2:
            sys.exit("ImageMagick wrote its CMYK JPEG another way than YCCK")
        # Little-endian EXIF in JPEG, a quarter turned.
        turned = made("turned6.jpg", CONVERT, stored[6], "-quality", "92", "-sampling-factor", "1x1")
        files["orientation6.jpg"] = jpeg_with_exif(turned, tiff_orientation(6, big_endian=False))

        # WebP: lossy, lossless, alpha both ways, a quarter turned with an EXIF chunk, an animation.
        files["lossy.webp"] = made("lossy.webp", "cwebp", "-quiet", "-q", "90", upright, "-o")
        files["lossless.webp"] = made("lossless.webp", "cwebp", "-quiet", "-lossless", "-exact", upright, "-o")
        files["alpha-lossless.webp"] = made("alpha-lossless.webp", "cwebp", "-quiet", "-lossless", "-exact", rgba, "-o")
        files["alpha-lossy.webp"] = made("alpha-lossy.webp", "cwebp", "-quiet", "-q", "90", "-alpha_q", "100",
                                         "-exact", rgba, "-o")
        lossless8 = made("turned8.webp", "cwebp", "-quiet", "-lossless", "-exact", stored[8], "-o")
        exif8 = tmp_file("exif8.bin", tiff_orientation(8, big_endian=False))
        files["orientation8.webp"] = made("orientation8.webp", "webpmux", "-set", "exif", exif8,
                                          tmp_file("t8.webp", lossless8), "-o")
        second = tmp_file("second.png", rgb_png([[tuple(255 - c for c in px) for px in row] for row in pic]))
        files["animated.webp"] = made("animated.webp", "img2webp", "-loop", "0", "-lossless", "-d", "100",
                                      upright, second, "-o")

        # Refused: not pictures, formats the game does not read, damaged files.
        files["not-a-picture.txt"] = b"This is not a picture.\n" * 20
        files["picture.gif"] = made("picture.gif", CONVERT, upright)
        files["picture.bmp"] = made("picture.bmp", CONVERT, upright)
        for name in ("baseline.jpg", "rgb8.png", "lossy.webp"):
            stem, ext = name.rsplit(".", 1)
            files[f"truncated.{ext}"] = files[name][:len(files[name]) * 2 // 3]
        files["corrupt.png"] = _flip_middle(files["rgb8.png"], files["rgb8.png"].index(b"IDAT"))
        files["corrupt.jpg"] = _corrupt_jpeg(files["baseline.jpg"])
        files["corrupt.webp"] = _corrupt_webp(files["lossless.webp"])
        files["only-magic.png"] = b"\x89PNG\r\n\x1a\n"

        # Sizes: from the header alone (the pixels after it are cut short or missing).
        files["63px.png"] = png([[(0, 0, 0)] * 63 for _ in range(100)], 2, 8)
        files["0x0.png"] = _png_header(0, 0)
        files["16385px.png"] = _png_header(16385, 64)
        files["64mp-plus.png"] = _png_header(8193, 8192)
        small = made("small.jpg", CONVERT, "-size", "64x64", "xc:#336699", "-quality", "90")
        files["63px.jpg"] = made("63px.jpg", CONVERT, "-size", "63x80", "xc:#336699", "-quality", "90")
        files["0x0.jpg"] = _jpeg_sized(small, 0, 0)
        files["16385px.jpg"] = _jpeg_sized(small, 16385, 64)
        files["64mp-plus.jpg"] = _jpeg_sized(small, 8193, 8192)
        files["63px.webp"] = made("63px.webp", "cwebp", "-quiet", "-lossless",
                                  tmp_file("63.png", png([[(9, 9, 9)] * 80 for _ in range(63)], 2, 8)), "-o")
        files["16385px.webp"] = _webp_canvas(16385, 64)

    for name, data in sorted(files.items()):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    print(f"make_picture_fixtures: {len(files)} files in {os.path.normpath(out)}")


def _rows_of(data, w, h):
    return [[data[(y * w + x) * 3:(y * w + x) * 3 + 3] for x in range(w)] for y in range(h)]


def _flip_middle(data, start):
    b = bytearray(data)
    mid = start + (len(b) - start) // 2
    for i in range(mid, mid + 8):
        b[i] ^= 0x5A
    return bytes(b)


def _corrupt_jpeg(data):
    """Bytes in the middle of the entropy-coded data replaced by a marker that cannot be there."""
    b = bytearray(data)
    sos = b.index(b"\xff\xda")
    mid = sos + (len(b) - sos) // 2
    b[mid:mid + 4] = b"\xff\xc8\xff\x00"
    return bytes(b)


def _png_header(width, height):
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(b"\0" * 16))


def _jpeg_sized(jpeg, width, height):
    """The frame header says width x height; the file stops soon after its scan starts."""
    b = bytearray(jpeg)
    sof = b.index(b"\xff\xc0")
    b[sof + 5:sof + 9] = struct.pack(">HH", height, width)
    sos = b.index(b"\xff\xda")
    return bytes(b[:sos + 40])


def _webp_canvas(width, height):
    """An animation's header naming a canvas of width x height, and no frames."""
    vp8x = struct.pack("<I", 2) + struct.pack("<I", width - 1)[:3] + struct.pack("<I", height - 1)[:3]
    anim = struct.pack("<IH", 0xFFFFFFFF, 0)
    body = b"WEBP" + b"VP8X" + struct.pack("<I", len(vp8x)) + vp8x + b"ANIM" + struct.pack("<I", len(anim)) + anim
    return b"RIFF" + struct.pack("<I", len(body)) + body


def _corrupt_webp(lossless):
    """The lossless stream's signature byte broken."""
    b = bytearray(lossless)
    at = b.index(b"VP8L") + 8
    b[at] ^= 0xFF
    return bytes(b)


if __name__ == "__main__":
    main()
