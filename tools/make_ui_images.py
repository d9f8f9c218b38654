#!/usr/bin/python3
# Draws the game's interface pictures (logo, selection frame, instructions, clear banner) and its icons.
#
# Run with Debian's python3-pil, python3-fonttools and optipng, and fonts-noto-cjk installed:
#   /usr/bin/python3 tools/make_ui_images.py           everything
#   /usr/bin/python3 tools/make_ui_images.py --icons   only the icon (no fonts needed)
# The icon comes as PNGs at the sizes desktops ask for, as SVG drawn from the same shapes, as
# a Windows .ico, and for the browser's installed app at 192 and 512 pixels, one of them maskable
# (full bleed, the hexagon inside the circle every mask keeps).
# Everything is drawn at four times the size and scaled down, so edges are smooth;
# nothing depends on the clock or on randomness, so a rerun writes the same files.
import math
import pathlib
import shutil
import subprocess
import sys

from fontTools.ttLib import TTFont
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = pathlib.Path(__file__).resolve().parent.parent
IMG_DIR = ROOT / "res" / "img"
ICON_DIR = ROOT / "packaging" / "desktop"
ICON_SIZES = (48, 64, 128, 256)
WEB_ICON_DIR = ROOT / "packaging" / "web"
BUNDLED = {
    "Regular": ROOT / "res" / "font" / "NotoSansCJKjp-Regular-subset.otf",
    "Bold": ROOT / "res" / "font" / "NotoSansCJKjp-Bold-subset.otf",
}
SYSTEM = {
    "Regular": pathlib.Path("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"),
    "Bold": pathlib.Path("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"),
}
JP_INDEX = 0  # "Noto Sans CJK JP" inside Debian's collections

SS = 4  # supersampling factor

ORANGE = (255, 160, 0)
ORANGE_LIGHT = (255, 196, 72)
ORANGE_DARK = (222, 118, 0)
BLUE = (48, 128, 192)
BLUE_LIGHT = (104, 170, 222)
BLUE_DARK = (28, 84, 138)
INK = (34, 44, 60)
GREY = (112, 120, 132)
UNDO_GREEN = (0, 224, 0)      # the status bar's undo button
FINISHED_CYAN = (0, 192, 255)  # the status bar's finished-picture button
WHITE = (255, 255, 255)


# ---------------------------------------------------------------- words

# The words drawn into the pictures, per language. Japanese pictures go to res/img/, the others
# to res/img/<language>/ under the same names, where the game looks for them.
WORDS = {
    "ja": {
        "tagline": "三角ピースの回転パズル",
        "left": ("左クリック", "反時計回りに回転"),
        "right": ("右クリック", "時計回りに回転"),
        "tap": ("タップ", "反時計回りに回転"),
        "long": ("長押し", "時計回りに回転"),
        "undo": ("一つ戻す", "直前の一手を一度だけ戻します"),
        "peek": "完成形を見る",
        "peek_mouse": "マウスを乗せている間、完成図を表示します",
        "peek_touch": "指を乗せている間、完成図を表示します",
        "cleared": "クリア!",
    },
    "en": {
        "tagline": "A puzzle of turning triangles",
        "left": ("Left click", "Anticlockwise"),
        "right": ("Right click", "Clockwise"),
        "tap": ("Tap", "Anticlockwise"),
        "long": ("Long press", "Clockwise"),
        "undo": ("Undo", "Takes back your last move, once"),
        "peek": "Peek",
        "peek_mouse": "Shows the finished picture while pointed at",
        "peek_touch": "Shows the finished picture while held",
        "cleared": "Solved!",
    },
}


def picture_path(lang, name):
    return IMG_DIR / name if lang == "ja" else IMG_DIR / lang / name


# ---------------------------------------------------------------- fonts

_cmaps = {}


def _has_all(path, index, text):
    key = (path, index)
    if key not in _cmaps:
        font = TTFont(str(path), fontNumber=index) if path.suffix == ".ttc" else TTFont(str(path))
        _cmaps[key] = set(font.getBestCmap())
    return all(ord(c) in _cmaps[key] for c in text)


def font(weight, size, text):
    """The bundled subset when it covers `text`, else the system's Noto Sans CJK JP."""
    bundled = BUNDLED[weight]
    if bundled.exists() and _has_all(bundled, 0, text):
        return ImageFont.truetype(str(bundled), size * SS, layout_engine=ImageFont.Layout.RAQM)
    return ImageFont.truetype(str(SYSTEM[weight]), size * SS, index=JP_INDEX,
                              layout_engine=ImageFont.Layout.RAQM)


def draw_text(draw, xy, text, weight, size, fill, anchor="ls", tracking=0):
    """Text at (x, y) in final pixels; proportional kana ('palt'); tracking in final pixels."""
    f = font(weight, size, text)
    x, y = xy[0] * SS, xy[1] * SS
    if tracking == 0:
        draw.text((x, y), text, font=f, fill=fill, anchor=anchor, features=["palt"])
        return draw.textlength(text, font=f, features=["palt"]) / SS
    # Letter-spaced: place each character by hand.
    widths = [draw.textlength(c, font=f, features=["palt"]) for c in text]
    total = sum(widths) + tracking * SS * (len(text) - 1)
    if anchor[0] == "m":
        x -= total / 2
    elif anchor[0] == "r":
        x -= total
    for c, w in zip(text, widths):
        draw.text((x, y), c, font=f, fill=fill, anchor="l" + anchor[1], features=["palt"])
        x += w + tracking * SS
    return total / SS


def text_width(text, weight, size):
    f = font(weight, size, text)
    probe = ImageDraw.Draw(Image.new("L", (1, 1)))
    return probe.textlength(text, font=f, features=["palt"]) / SS


def fitted(text, weight, size, width):
    """The size, or the largest smaller one at which `text` fits in `width` pixels."""
    while size > 8 and text_width(text, weight, size) > width:
        size -= 1
    if text_width(text, weight, size) > width:
        sys.exit(f"make_ui_images.py: {text!r} does not fit in {width} pixels")
    return size


# ---------------------------------------------------------------- shapes (final-pixel coordinates)

def canvas(w, h):
    return Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))


def finish(img):
    w, h = img.size
    return img.resize((w // SS, h // SS), Image.Resampling.LANCZOS)


def pts(points):
    return [(x * SS, y * SS) for x, y in points]


def hexagon_points(cx, cy, r, rotation=0.0):
    """Flat-topped hexagon: corners at 0, 60, ... 300 degrees."""
    return [(cx + r * math.cos(math.radians(60 * i + rotation)),
             cy - r * math.sin(math.radians(60 * i + rotation))) for i in range(6)]


def shrink(triangle, gap):
    """Moves each corner towards the centroid so neighbouring pieces show a gap."""
    gx = sum(p[0] for p in triangle) / 3
    gy = sum(p[1] for p in triangle) / 3
    out = []
    for x, y in triangle:
        d = math.hypot(x - gx, y - gy)
        k = (d - gap) / d
        out.append((gx + (x - gx) * k, gy + (y - gy) * k))
    return out


def pinwheel(draw, cx, cy, r, colours, gap):
    """The game's hexagon: six triangle pieces around the centre."""
    corners = hexagon_points(cx, cy, r)
    for i in range(6):
        tri = [(cx, cy), corners[i], corners[(i + 1) % 6]]
        draw.polygon(pts(shrink(tri, gap)), fill=colours[i % len(colours)])


def arc_arrow(draw, cx, cy, r, start, end, width, colour, head):
    """A circular arrow from angle `start` to `end` (degrees, mathematical sense; y up)."""
    steps = max(8, int(abs(end - start) / 2))
    path = []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        path.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    draw.line(pts(path), fill=colour, width=int(width * SS), joint="curve")
    for p in (path[0],):
        draw.ellipse([(p[0] - width / 2) * SS, (p[1] - width / 2) * SS,
                      (p[0] + width / 2) * SS, (p[1] + width / 2) * SS], fill=colour)
    # Arrow head at the end, pointing along the tangent.
    a = math.radians(end)
    sign = 1 if end > start else -1
    tx, ty = -math.sin(a) * sign, -math.cos(a) * sign  # tangent in screen coordinates
    ex, ey = cx + r * math.cos(a), cy - r * math.sin(a)
    nx, ny = -ty, tx
    tip = (ex + tx * head, ey + ty * head)
    left = (ex + nx * head * 0.8, ey + ny * head * 0.8)
    right = (ex - nx * head * 0.8, ey - ny * head * 0.8)
    draw.polygon(pts([tip, left, right]), fill=colour)


def rounded(draw, box, radius, fill=None, outline=None, width=1):
    x1, y1, x2, y2 = box
    draw.rounded_rectangle([x1 * SS, y1 * SS, x2 * SS - 1, y2 * SS - 1], radius=radius * SS,
                           fill=fill, outline=outline, width=int(width * SS))


def shadow(img, blur, offset, opacity):
    """A soft drop shadow of the image's own shape, placed under it."""
    alpha = img.getchannel("A").filter(ImageFilter.GaussianBlur(blur * SS))
    alpha = alpha.point(lambda v: v * opacity // 255)
    sh = Image.new("RGBA", img.size, (20, 30, 45, 0))
    sh.putalpha(alpha)
    moved = Image.new("RGBA", img.size, (0, 0, 0, 0))
    moved.paste(sh, (offset[0] * SS, offset[1] * SS))
    return Image.alpha_composite(moved, img)


def mouse(img, x, y, w, h, pressed, colour):
    """A plain mouse outline with the pressed button (0 left, 1 right) filled."""
    d = ImageDraw.Draw(img)
    r = w / 2
    rounded(d, (x, y, x + w, y + h), r, fill=WHITE)
    split = y + h * 0.42
    half = x + w / 2
    body = Image.new("L", img.size, 0)
    ImageDraw.Draw(body).rounded_rectangle([x * SS, y * SS, (x + w) * SS, (y + h) * SS],
                                           radius=r * SS, fill=255)
    button = Image.new("L", img.size, 0)
    bx1, bx2 = (x, half) if pressed == 0 else (half, x + w)
    ImageDraw.Draw(button).rectangle([bx1 * SS, y * SS, bx2 * SS, split * SS], fill=255)
    img.paste(Image.new("RGBA", img.size, colour + (255,)), (0, 0), ImageChops.multiply(body, button))
    rounded(d, (x, y, x + w, y + h), r, outline=INK, width=2)
    d.line(pts([(x + 1, split), (x + w - 1, split)]), fill=INK, width=2 * SS)
    d.line(pts([(half, y + 1), (half, split)]), fill=INK, width=2 * SS)


# ---------------------------------------------------------------- pictures

def title_logo(lang="ja"):
    W, H = 640, 200
    img = canvas(W, H)
    d = ImageDraw.Draw(img)
    name = "クォレンタ"
    name_size = 84
    name_w = text_width(name, "Bold", name_size)
    hex_r = 66
    gap = 34
    group = 2 * hex_r + gap + name_w
    x0 = (W - group) / 2
    cx, cy = x0 + hex_r, H / 2
    colours = [ORANGE, ORANGE_LIGHT, BLUE, BLUE_LIGHT, ORANGE_DARK, BLUE_DARK]
    pinwheel(d, cx, cy, hex_r, colours, gap=2.6)
    tx = x0 + 2 * hex_r + gap
    draw_text(d, (tx, cy + 18), name, "Bold", name_size, INK, anchor="ls")
    # Rule and the Latin name under the Japanese one.
    rule_y = cy + 40
    d.rectangle([tx * SS, rule_y * SS, (tx + 46) * SS, (rule_y + 4) * SS], fill=ORANGE)
    d.rectangle([(tx + 52) * SS, rule_y * SS, (tx + 70) * SS, (rule_y + 4) * SS], fill=BLUE)
    draw_text(d, (tx + name_w, rule_y + 5), "QUORENTA", "Bold", 18, BLUE, anchor="rm", tracking=6)
    tagline = WORDS[lang]["tagline"]
    draw_text(d, (tx + 2, cy - 62), tagline, "Regular", fitted(tagline, "Regular", 17, W - tx - 20), GREY,
              anchor="ls", tracking=2 if lang == "ja" else 0)
    return finish(shadow(img, 3, (0, 2), 40))


def selected_frame():
    W = H = 128
    img = canvas(W, H)
    d = ImageDraw.Draw(img)
    border = 6
    # Orange border, rounded on the inside so the picture sits in a soft window.
    d.rectangle([0, 0, W * SS - 1, H * SS - 1], fill=ORANGE)
    rounded(d, (border, border, W - border, H - border), 7, fill=(0, 0, 0, 0))
    # A thin white line between border and picture keeps dark pictures readable.
    rounded(d, (border, border, W - border, H - border), 7, outline=(255, 255, 255, 210), width=1.5)
    # Corner tab with a tick.
    tab = 34
    d.polygon(pts([(W - tab - 8, H), (W, H - tab - 8), (W, H)]), fill=ORANGE)
    d.line(pts([(W - 22, H - 12), (W - 15, H - 6), (W - 5, H - 20)]), fill=WHITE,
           width=4 * SS, joint="curve")
    return finish(img)


def rotation_badge(d, cx, cy, clockwise, accent, light):
    """A small hexagon with a circular arrow round it."""
    pinwheel(d, cx, cy, 23, [accent, light] * 3, gap=1.4)
    if clockwise:
        arc_arrow(d, cx, cy, 33, 150, -60, 4, accent, 7)
    else:
        arc_arrow(d, cx, cy, 33, 30, 240, 4, accent, 7)


def finger(img, x, y, w, h, long_press, colour):
    """A fingertip on the screen in the mouse's place: a touch mark with ripples for a tap,
    with a ring that runs round it for a long press."""
    d = ImageDraw.Draw(img)
    cx, cy = x + w / 2, y + h / 2 + 4
    for r, alpha in ((15, 60), (11, 110)):
        d.ellipse([(cx - r) * SS, (cy - r) * SS, (cx + r) * SS, (cy + r) * SS], fill=colour + (alpha,))
    d.ellipse([(cx - 7) * SS, (cy - 7) * SS, (cx + 7) * SS, (cy + 7) * SS], fill=colour, outline=INK,
              width=2 * SS)
    if long_press:
        # Three quarters of the ring drawn, as a press that is being held.
        r = 18
        d.arc([(cx - r) * SS, (cy - r) * SS, (cx + r) * SS, (cy + r) * SS], -90, 180, fill=INK,
              width=2 * SS)


def how_to_play(touch=False, lang="ja"):
    W, H = 640, 208
    img = canvas(W, H)
    d = ImageDraw.Draw(img)
    words = WORDS[lang]
    # Two cards for the mouse buttons, or for a tap and a long press.
    first, second = (words["tap"], words["long"]) if touch else (words["left"], words["right"])
    cards = [
        (40, ORANGE, ORANGE_LIGHT, (255, 243, 222), 0, first[0], first[1], False),
        (328, BLUE, BLUE_LIGHT, (226, 238, 250), 1, second[0], second[1], True),
    ]
    top, bottom = 4, 108
    for x, accent, light, tint, button, head, body, clockwise in cards:
        rounded(d, (x, top, x + 272, bottom), 14, fill=tint)
        rotation_badge(d, x + 58, (top + bottom) / 2, clockwise, accent, light)
        if touch:
            finger(img, x + 112, top + 22, 26, 38, button == 1, accent)
        else:
            mouse(img, x + 112, top + 22, 26, 38, button, accent)
        draw_text(d, (x + 146, top + 50), head, "Bold", fitted(head, "Bold", 22, 272 - 146 - 8),
                  accent if accent == BLUE else ORANGE_DARK)
        draw_text(d, (x + 112, top + 86), body, "Regular", fitted(body, "Regular", 19, 272 - 112 - 8), INK)
    # The two status-bar buttons, drawn as they look in the game.
    resting = words["peek_touch"] if touch else words["peek_mouse"]
    rows = [
        (128, UNDO_GREEN, words["undo"][0], words["undo"][1]),
        (172, FINISHED_CYAN, words["peek"], resting),
    ]
    for y, colour, label, text in rows:
        rounded(d, (56, y, 168, y + 32), 3, fill=colour)
        draw_text(d, (112, y + 16), label, "Bold", fitted(label, "Bold", 15, 112 - 8), WHITE, anchor="mm")
        draw_text(d, (188, y + 23), text, "Regular", fitted(text, "Regular", 19, W - 188 - 8), INK)
    return finish(img)


def cleared_banner(lang="ja"):
    W, H = 324, 124
    img = canvas(W, H)
    d = ImageDraw.Draw(img)
    # Ribbon tails behind the plate.
    for side in (0, 1):
        x_out = 4 if side == 0 else W - 4
        x_in = 48 if side == 0 else W - 48
        notch = 20 if side == 0 else W - 20
        d.polygon(pts([(x_in, 42), (x_out, 42), (notch, 66), (x_out, 90), (x_in, 90)]),
                  fill=BLUE_DARK)
    plate = (26, 22, W - 26, 102)
    rounded(d, plate, 16, fill=ORANGE)
    rounded(d, (plate[0] + 5, plate[1] + 5, plate[2] - 5, plate[3] - 5), 12,
            outline=(255, 255, 255, 170), width=2)
    word = WORDS[lang]["cleared"]
    size = fitted(word, "Bold", 48, W - 2 * 26 - 2 * 40)
    draw_text(d, (W / 2 + 1, 68 + 2), word, "Bold", size, ORANGE_DARK, anchor="ms")
    draw_text(d, (W / 2, 68), word, "Bold", size, WHITE, anchor="ms")
    draw_text(d, (W / 2, 88), "PUZZLE COMPLETE", "Bold", 11, (255, 240, 214), anchor="ms",
              tracking=4)
    # Small hexagons as sparkles on the plate.
    for cx, cy, r, c in ((56, 46, 7, WHITE), (70, 76, 4, (255, 228, 170)),
                         (W - 58, 46, 7, WHITE), (W - 72, 76, 4, (255, 228, 170))):
        d.polygon(pts(hexagon_points(cx, cy, r)), fill=c)
    return finish(shadow(img, 4, (0, 3), 90))


# The icon in a 256-unit square: a rounded blue tile with a soft shadow and the game's hexagon.
ICON_TILE = ((16, 16, 240, 240), 44)
ICON_RIM = ((22, 22, 234, 234), 39, (255, 255, 255, 60), 2)
ICON_HEXAGON = (128, 128, 86, 4)
ICON_COLOURS = [ORANGE, WHITE, ORANGE_LIGHT, WHITE, ORANGE_DARK, (230, 240, 250)]
ICON_SHADOW = (4, (0, 4), 70)


def icon_pieces():
    cx, cy, r, gap = ICON_HEXAGON
    corners = hexagon_points(cx, cy, r)
    return [(shrink([(cx, cy), corners[i], corners[(i + 1) % 6]], gap), ICON_COLOURS[i])
            for i in range(6)]


def icon_canvas():
    """The icon at 256 units, supersampled and not yet scaled down."""
    img = canvas(256, 256)
    d = ImageDraw.Draw(img)
    rounded(d, ICON_TILE[0], ICON_TILE[1], fill=BLUE)
    # The translucent rim is blended over the tile; drawn straight in, it would cut a see-through ring.
    rim = canvas(256, 256)
    box, radius, colour, width = ICON_RIM
    rounded(ImageDraw.Draw(rim), box, radius, outline=colour, width=width)
    img = Image.alpha_composite(img, rim)
    d = ImageDraw.Draw(img)
    for triangle, colour in icon_pieces():
        d.polygon(pts(triangle), fill=colour)
    blur, offset, opacity = ICON_SHADOW
    return shadow(img, blur, offset, opacity)


def icon(size):
    return icon_canvas().resize((size, size), Image.Resampling.LANCZOS)


def icon_svg():
    """The same shapes as vectors; the shadow as a blur filter."""
    def rgb(c):
        return "#%02x%02x%02x" % c[:3]

    (x1, y1, x2, y2), r = ICON_TILE
    (rx1, ry1, rx2, ry2), rr, rim, rw = ICON_RIM
    blur, (dx, dy), opacity = ICON_SHADOW
    shapes = [
        f'<rect x="{x1}" y="{y1}" width="{x2 - x1}" height="{y2 - y1}" rx="{r}" fill="{rgb(BLUE)}"/>',
        # A stroke is centred on its path; PIL draws the outline inside the box.
        f'<rect x="{rx1 + rw / 2:g}" y="{ry1 + rw / 2:g}" width="{rx2 - rx1 - rw:g}" '
        f'height="{ry2 - ry1 - rw:g}" rx="{rr - rw / 2:g}" fill="none" stroke="#ffffff" '
        f'stroke-opacity="{rim[3] / 255:.3f}" stroke-width="{rw}"/>',
    ]
    for triangle, colour in icon_pieces():
        points = " ".join(f"{x:.2f},{y:.2f}" for x, y in triangle)
        shapes.append(f'<polygon points="{points}" fill="{rgb(colour)}"/>')
    body = "\n    ".join(shapes)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- Quorenta's icon, written by tools/make_ui_images.py. -->
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <defs>
    <filter id="shadow" x="-10%" y="-10%" width="120%" height="120%">
      <feGaussianBlur in="SourceAlpha" stdDeviation="{blur}"/>
      <feOffset dx="{dx}" dy="{dy}" result="blurred"/>
      <feFlood flood-color="#141e2d" flood-opacity="{opacity / 255:.3f}"/>
      <feComposite in2="blurred" operator="in"/>
      <feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>
    </filter>
  </defs>
  <g filter="url(#shadow)">
    {body}
  </g>
</svg>
"""


def web_icons():
    """The installed app's icons: the icon as it is at 192 and 512 pixels, and a maskable one
    whose blue fills the square, so that any shape cut from it shows no edge."""
    plain = icon_canvas()
    img = canvas(256, 256)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 256 * SS - 1, 256 * SS - 1], fill=BLUE)
    for triangle, colour in icon_pieces():
        d.polygon(pts(triangle), fill=colour)
    maskable = img.resize((512, 512), Image.Resampling.LANCZOS)
    return {
        "icon-192.png": plain.resize((192, 192), Image.Resampling.LANCZOS),
        "icon-512.png": plain.resize((512, 512), Image.Resampling.LANCZOS),
        "icon-maskable-512.png": maskable,
    }


def save_icons():
    for size in ICON_SIZES:
        # The 256-pixel icon keeps the name it always had.
        name = "quorenta.png" if size == 256 else f"quorenta-{size}.png"
        save(icon(size), ICON_DIR / name)
    svg = ICON_DIR / "quorenta.svg"
    svg.write_text(icon_svg())
    print(f"{svg.relative_to(ROOT)}: scalable")
    ico = ICON_DIR / "quorenta.ico"
    sizes = [16, 24, 32, 48, 64, 128, 256]
    images = [icon(s) for s in sizes]
    images[-1].save(ico, sizes=[(s, s) for s in sizes], append_images=images[:-1])
    print(f"{ico.relative_to(ROOT)}: {', '.join(map(str, sizes))}")
    for name, img in web_icons().items():
        save(img, WEB_ICON_DIR / name)


def save(img, path, colours=None):
    """With `colours`, the picture's colours are first cut to that many (still saved as RGBA, so
    every decoder reads it as before): the other languages' pictures must not push the page's
    first visit over its budget."""
    path.parent.mkdir(parents=True, exist_ok=True)
    if colours:
        img = img.quantize(colours, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE).convert("RGBA")
    img.save(path, optimize=True)
    # Smaller with the same pixels and kind (-nx: still 8-bit RGBA): optipng tries the filters and
    # compression Pillow does not.
    subprocess.run([OPTIPNG, "-quiet", "-o2", "-nx", "-strip", "all", str(path)], check=True)
    print(f"{path.relative_to(ROOT)}: {img.size[0]} x {img.size[1]}")


OPTIPNG = shutil.which("optipng")


def main():
    if not OPTIPNG:
        sys.exit("make_ui_images.py needs optipng (Debian's package optipng)")
    if sys.argv[1:] not in ([], ["--icons"]):
        sys.exit("usage: make_ui_images.py [--icons]")
    if not sys.argv[1:]:
        save(selected_frame(), IMG_DIR / "imgSelected.png")
        for lang in WORDS:
            # Japanese as it always was; the others in 64 colours, which they hardly need more of.
            colours = None if lang == "ja" else 64
            save(title_logo(lang), picture_path(lang, "titleLogo.png"), colours)
            save(how_to_play(lang=lang), picture_path(lang, "howToPlay.png"), colours)
            save(how_to_play(touch=True, lang=lang), picture_path(lang, "howToPlayTouch.png"), colours)
            save(cleared_banner(lang), picture_path(lang, "cleared.png"), colours)
    save_icons()


if __name__ == "__main__":
    main()
