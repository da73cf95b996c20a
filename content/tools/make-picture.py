#!/usr/bin/python3
"""Draws the left panel's advertising picture and the program's icon.

    /usr/bin/python3 content/tools/make-picture.py [CONTENT_DIR]

Writes picture.jpg (baseline JPEG, 200 x 200, three components) and MAINICON.png
(32 x 32, 16-colour palette) into CONTENT_DIR (default: the folder above this script).
The viewer shows only the top 193 rows of the picture, so nothing important is drawn
below that line. The output is deterministic: the random texture uses a fixed seed.
Needs Pillow (Debian: python3-pil) and the DejaVu fonts (fonts-dejavu-core).
"""
import io
import math
import random
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

SIZE = 200
VISIBLE_ROWS = 193
TARGET_BYTES = 55480
QUALITY = 98
FONT_DIR = Path("/usr/share/fonts/truetype/dejavu")

PANEL = (0x73, 0x87, 0xB0)
HEADER = (0x4E, 0x74, 0xA3)
WHITE = (255, 255, 255)
GOLD = (0xF2, 0xC1, 0x4E)


def font(name, size):
    return ImageFont.truetype(str(FONT_DIR / name), size)


def background(rng):
    img = Image.new("RGB", (SIZE, SIZE))
    px = img.load()
    for y in range(SIZE):
        t = y / (SIZE - 1)
        for x in range(SIZE):
            s = x / (SIZE - 1) * 0.25
            px[x, y] = tuple(int(HEADER[i] * (1 - t) + PANEL[i] * t - 18 * s) for i in range(3))
    draw = ImageDraw.Draw(img)
    # A faint tape of market figures behind everything: the service deals in numbers.
    tiny = font("DejaVuSansMono.ttf", 7)
    for row in range(0, SIZE, 8):
        line = " ".join(f"{rng.randint(10, 999)}.{rng.randint(0, 99):02d}" for _ in range(8))
        shade = 150 + rng.randint(0, 40)
        draw.text((-rng.randint(0, 20), row), line, font=tiny, fill=(shade - 40, shade - 20, shade + 30))
    return img


def globe(draw, cx, cy, r):
    draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(0x2F, 0x56, 0x8C), outline=WHITE, width=2)
    for k in range(-2, 3):  # parallels
        yy = cy + k * r / 3
        half = math.sqrt(max(r * r - (yy - cy) ** 2, 0))
        draw.line((cx - half, yy, cx + half, yy), fill=(0xB8, 0xCC, 0xEA), width=1)
    for k in range(1, 4):  # meridians
        w = r * k / 4
        draw.ellipse((cx - w, cy - r, cx + w, cy + r), outline=(0xB8, 0xCC, 0xEA), width=1)
    draw.line((cx, cy - r, cx, cy + r), fill=(0xB8, 0xCC, 0xEA), width=1)
    # Two continents, drawn freely.
    draw.polygon([(cx - 20, cy - 18), (cx - 6, cy - 24), (cx + 2, cy - 12), (cx - 4, cy + 2),
                  (cx - 14, cy + 6), (cx - 24, cy - 4)], fill=(0x6F, 0xB5, 0x7A))
    draw.polygon([(cx + 8, cy + 4), (cx + 22, cy - 2), (cx + 26, cy + 12), (cx + 14, cy + 24),
                  (cx + 6, cy + 16)], fill=(0x6F, 0xB5, 0x7A))


def bar_chart(draw, left, bottom, rng):
    heights = [22, 30, 26, 38, 46, 58]
    for i, h in enumerate(heights):
        x = left + i * 15
        draw.rectangle((x, bottom - h, x + 10, bottom), fill=(0xE4, 0xE9, 0xF2), outline=(0x2F, 0x56, 0x8C))
        for _ in range(3):  # small highlights on each bar
            yy = bottom - rng.randint(2, h - 2)
            draw.line((x + 2, yy, x + 8, yy), fill=(0xC9, 0xD3, 0xE6))
    draw.line((left - 4, bottom, left + 92, bottom), fill=WHITE, width=2)


def trend_line(draw, points):
    draw.line(points, fill=GOLD, width=3, joint="curve")
    (x1, y1), (x2, y2) = points[-2], points[-1]
    angle = math.atan2(y2 - y1, x2 - x1)
    head = [(x2 + 8 * math.cos(angle), y2 + 8 * math.sin(angle)),
            (x2 + 7 * math.cos(angle + 2.3), y2 + 7 * math.sin(angle + 2.3)),
            (x2 + 7 * math.cos(angle - 2.3), y2 + 7 * math.sin(angle - 2.3))]
    draw.polygon(head, fill=GOLD)


def picture(noise):
    rng = random.Random(1049)
    img = background(rng)
    draw = ImageDraw.Draw(img)
    title = font("DejaVuSans-Bold.ttf", 26)
    small = font("DejaVuSans-Bold.ttf", 11)
    draw.text((SIZE // 2 + 1, 19), "Зорелак", font=title, fill=(0x1E, 0x2A, 0x44), anchor="mm")
    draw.text((SIZE // 2, 18), "Зорелак", font=title, fill=WHITE, anchor="mm")
    draw.text((SIZE // 2, 40), "бизнес-информация", font=small, fill=GOLD, anchor="mm")
    globe(draw, 52, 92, 36)
    bar_chart(draw, 96, 168, rng)
    trend_line(draw, [(98, 140), (118, 128), (136, 134), (156, 108), (176, 98), (188, 78)])
    draw.text((12, 146), "компании", font=small, fill=WHITE)
    draw.text((12, 160), "рынки", font=small, fill=WHITE)
    draw.text((12, 174), "цены", font=small, fill=WHITE)
    # Everything below the visible rows may be cut off by the viewer; keep it plain.
    draw.rectangle((0, VISIBLE_ROWS, SIZE, SIZE), fill=PANEL)
    # Fine grain: sets how much detail the JPEG has to keep, and so its size.
    grain = random.Random(7)
    px = img.load()
    for y in range(VISIBLE_ROWS):
        for x in range(SIZE):
            d = int(grain.gauss(0, noise))
            r, g, b = px[x, y]
            px[x, y] = (min(max(r + d, 0), 255), min(max(g + d, 0), 255), min(max(b + d, 0), 255))
    return img


def encode(img):
    out = io.BytesIO()
    img.save(out, "JPEG", quality=QUALITY, subsampling=0, progressive=False, optimize=False)
    return out.getvalue()


def best_picture():
    # Bisect the grain so the file lands close to the size the layout was designed with.
    low, high = 0.0, 30.0
    best = None
    for _ in range(18):
        mid = (low + high) / 2
        data = encode(picture(mid))
        if best is None or abs(len(data) - TARGET_BYTES) < abs(len(best) - TARGET_BYTES):
            best = data
        if len(data) < TARGET_BYTES:
            low = mid
        else:
            high = mid
    return best


def icon():
    # The classic 16-colour palette, so the icon is a true 16-colour image.
    palette = [0, 0, 0, 128, 0, 0, 0, 128, 0, 128, 128, 0, 0, 0, 128, 128, 0, 128, 0, 128, 128,
               192, 192, 192, 128, 128, 128, 255, 0, 0, 0, 255, 0, 255, 255, 0, 0, 0, 255, 255, 0,
               255, 0, 255, 255, 255, 255, 255]
    img = Image.new("P", (32, 32), 4)  # navy
    img.putpalette(palette)
    draw = ImageDraw.Draw(img)
    draw.rectangle((0, 0, 31, 31), outline=12)
    draw.rectangle((5, 4, 22, 27), fill=15, outline=0)  # a page
    for k, y in enumerate(range(8, 24, 3)):
        draw.line((8, y, 19 - (k % 2) * 4, y), fill=8)
    draw.ellipse((15, 14, 29, 28), fill=6, outline=11)  # a small globe over the page
    draw.line((22, 14, 22, 28), fill=11)
    draw.line((15, 21, 29, 21), fill=11)
    draw.arc((18, 14, 26, 28), 0, 360, fill=11)
    return img


def main():
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    data = best_picture()
    (target / "picture.jpg").write_bytes(data)
    icon().save(target / "MAINICON.png", bits=4, optimize=False)
    print(f"picture.jpg: {len(data)} bytes; MAINICON.png written")


if __name__ == "__main__":
    main()
